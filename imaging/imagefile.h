// Reading and writing image files: file information without decoding, loads at native depth or
// at a chosen depth, the reduced-size load into a box with a stop flag, saves with the
// metadata carried over, and the undo snapshots.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kovanta::imaging {

class MemoryBudget;

struct FileInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // of the file's pixels as stored (a CMYK file: 32)
    int format = 0;        // formats.h
    int xDpi = 0;          // 0 = the file does not say
    int yDpi = 0;
    int orientation = 1;   // 1..8, 1 when the file does not say
    // The file holds further pages after the one read (a multi-page TIFF or DCX); a save of the
    // one page over it would lose them.
    bool morePages = false;
};

// Answers true when the load should end; polled between bands of rows.
using StopCheck = std::function<bool()>;

// Memory a load may take for pixels and decoder buffers, unless the caller gives less.
constexpr std::size_t kDefaultMemoryLimit = std::size_t(kMaxSide) * kMaxSide * 4 + (64u << 20);

struct LoadOptions {
    // 0 keeps the file's own layout; 1, 4, 8, 24 or 32 converts after decoding as ConvertDepth
    // does (8: grey for a grey image, else an 8-bit palette).
    int bitsPerPixel = 0;
    StopCheck stop;
    std::size_t memoryLimit = kDefaultMemoryLimit;
};

// The reduced-size load: the bitmap fits inside width x height with the file's aspect ratio
// and is never larger than the file (small images keep their size). Colour images come out as
// 24 bits, grey ones as 8-bit grey. The pixels keep the file's orientation (the bitmap's
// orientation field says what the file gave); cells apply their own rotation.
//
// All thumbnail loads share one memory budget (memorybudget.h): a load waits while the others
// hold what it needs, and fails with kErrorNoMemory when it needs more than the whole budget.
struct ThumbnailOptions {
    int width = 200;
    int height = 200;
    StopCheck stop;
    std::size_t memoryLimit = kDefaultMemoryLimit;
    // Null: the budget the process's thumbnail loads share.
    MemoryBudget* budget = nullptr;
};

struct SaveOptions {
    int format = 0;  // formats.h
    // 0 saves at the bitmap's own depth; otherwise the depth to write (the bitmap is converted
    // for the write; it is not changed).
    int bitsPerPixel = 0;
    // JPEG quality factor 2..255: 2 is the best quality and the largest file.
    int qualityFactor = 2;
};

FileInfo ReadFileInfo(const std::string& path);
FileInfo ReadFileInfoFromMemory(const void* data, std::size_t size);

Bitmap LoadImageFile(const std::string& path, const LoadOptions& options = {});
Bitmap LoadImageFromMemory(const void* data, std::size_t size, const LoadOptions& options = {});

Bitmap LoadThumbnail(const std::string& path, const ThumbnailOptions& options);
Bitmap LoadThumbnailFromMemory(const void* data, std::size_t size,
                               const ThumbnailOptions& options);

// Writes atomically through kovanta::AtomicFile: a temporary file in the target's folder renamed
// over the target, so a failed save leaves the old file as it was; a symbolic link on the way
// that belongs to another user is not followed (kErrorFileWrite naming it).
void SaveImageFile(const Bitmap& bitmap, const std::string& path, const SaveOptions& options);
std::string SaveImageToMemory(const Bitmap& bitmap, const SaveOptions& options);

// The libjpeg quality (1..100) that a quality factor 2..255 maps to; decreasing in the factor.
int JpegQualityForFactor(int qualityFactor);

}  // namespace kovanta::imaging
