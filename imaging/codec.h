// Inside the library: the decoders and encoders of each format and what they share.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "imaging/imagefile.h"
#include "imaging/memorybudget.h"
#include "imaging/resample.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kovanta::imaging::detail {

// Bytes of a whole file in memory, or a prefix of it.
struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// A file opened for reading, read by offset by the decoders that read only the parts they need
// (TIFF): its size as it was opened.
struct FileSource {
    int fd = -1;
    std::uint64_t size = 0;
};

// What one decode has charged to a memory budget, all given back when it ends. The decode
// starts holding what it was given; charges past that are taken as they come while the budget
// has them free. When it has not, the charge fails with kErrorNoMemory and Shortfall() says how
// much the decode needs in all: the caller gives everything back, waits until that much is free
// at once and starts the decode again. A decode never waits while it holds part of the budget,
// so decodes never wait on each other in a circle.
class BudgetMeter {
public:
    // `taken` has already been taken from `budget` for this decode.
    BudgetMeter(MemoryBudget& budget, std::uint64_t taken) : budget_(budget), held_(taken) {}
    ~BudgetMeter() { budget_.Give(held_); }
    BudgetMeter(const BudgetMeter&) = delete;
    BudgetMeter& operator=(const BudgetMeter&) = delete;

    // Throws ImagingError(kErrorNoMemory) when the charges pass the whole budget, or pass what
    // is held and the rest is not free now (then with a shortfall).
    void Charge(std::uint64_t bytes);
    std::uint64_t Charged() const { return charged_; }
    // 0, or what the decode needs in all when a charge found the budget short.
    std::uint64_t Shortfall() const { return shortfall_; }

private:
    MemoryBudget& budget_;
    std::uint64_t held_;
    std::uint64_t charged_ = 0;
    std::uint64_t shortfall_ = 0;
};

struct DecodeRequest {
    // The whole file, or with `file` its first bytes (enough to tell the format).
    Bytes bytes;
    FileSource file;
    // 0 x 0 decodes at full size; otherwise a decoder that can decode smaller (JPEG) may return
    // any size at least as large as the fitted box; the caller resamples.
    int boxWidth = 0;
    int boxHeight = 0;
    const StopCheck* stop = nullptr;
    std::size_t memoryLimit = kDefaultMemoryLimit;
    // A thumbnail decode's share of the thumbnail budget: every buffer checked below is charged
    // to it as well. Null for a load of the whole picture.
    BudgetMeter* meter = nullptr;
    bool keepMetadata = true;

    bool Reduced() const { return boxWidth > 0 && boxHeight > 0; }

    bool Stopped() const { return stop && *stop && (*stop)(); }
    void PollStop() const {
        if (Stopped()) throw ImagingError(kErrorStopped);
    }
    // Checks the size from a header, and the memory its pixels take, before any is allocated.
    void CheckPixels(long long width, long long height, PixelLayout layout) const;
    // Checks a decoder's working buffer against the memory limit before it is allocated.
    void CheckBuffer(unsigned long long bytes) const {
        if (bytes > memoryLimit) throw ImagingError(kErrorNoMemory, "buffer over the memory limit");
        Charge(bytes);
    }
    // Charges memory that no limit of its own bounds (the file's bytes, a library's buffers).
    void Charge(unsigned long long bytes) const {
        if (meter) meter->Charge(bytes);
    }
};

// The reducer of a thumbnail decode, for the request's box, its sums checked and charged.
ThumbnailReducer MakeReducer(const DecodeRequest& request, int width, int height, PixelLayout layout,
                             std::vector<PaletteEntry> palette = {});

// Where a decoder's rows go: the whole picture, or for a reduced decode (a box) one row at a
// time into the thumbnail's sums, so that the picture is never held whole. The decoder sets the
// palette before the first row, fills Row(y) and hands it over with Done(y), each row once.
class RowSink {
public:
    // Checks the picture's size, and the memory the whole picture or one row takes.
    RowSink(const DecodeRequest& request, long long width, long long height, PixelLayout layout);
    std::vector<PaletteEntry>& Palette() { return target_.Palette(); }
    std::uint8_t* Row(int y) { return target_.Row(reducing_ ? 0 : y); }
    void Done(int y);
    // Row y is all 0 bytes (index 0, or black): cheaper than filling and handing it over.
    void Blank(int y);
    // The picture or its thumbnail, with the given resolution.
    Bitmap Finish(int xDpi, int yDpi);

private:
    const DecodeRequest& request_;
    bool reducing_;
    int height_ = 0;
    Bitmap target_;  // the picture, or one row of it
    std::unique_ptr<ThumbnailReducer> reducer_;

    ThumbnailReducer& Reducer();
};

FileInfo JpegInfo(Bytes bytes);
FileInfo TiffInfo(Bytes bytes);
// The information of a TIFF file read by offset: its directory may lie anywhere in the file,
// and no more than a bounded amount is read to find it.
FileInfo TiffInfoFromFile(FileSource file);
FileInfo PngInfo(Bytes bytes);
FileInfo BmpInfo(Bytes bytes);
FileInfo PcxInfo(Bytes bytes);
FileInfo DcxInfo(Bytes bytes);
FileInfo PsdInfo(Bytes bytes);

Bitmap JpegDecode(const DecodeRequest& request);
Bitmap TiffDecode(const DecodeRequest& request);
Bitmap PngDecode(const DecodeRequest& request);
Bitmap BmpDecode(const DecodeRequest& request);
Bitmap PcxDecode(const DecodeRequest& request);
Bitmap DcxDecode(const DecodeRequest& request);
Bitmap PsdDecode(const DecodeRequest& request);

int JpegQualityForFactorImpl(int qualityFactor);
std::string JpegEncode(const Bitmap& bitmap, int qualityFactor);
std::string TiffEncode(const Bitmap& bitmap, int format);
std::string PngEncode(const Bitmap& bitmap);
// 1-bit, 8-bit palette or grey, and 24-bit colour (three planes); run-length encoded.
std::string PcxEncode(const Bitmap& bitmap);
// bitsPerPixel is the bitmap's own, or 16 for a 24-bit bitmap written as 5-5-5.
std::string BmpEncode(const Bitmap& bitmap, int bitsPerPixel, bool rle);

// The most compressed bytes a TIFF strip or tile of `pieceBytes` decoded bytes in `rows` rows
// can need under a compression (libtiff's numbers): a piece that claims more is not one a
// writer made.
std::uint64_t MostCompressedBytes(std::uint64_t pieceBytes, std::uint64_t rows, int compression);

// Fills dots per inch from a resolution given per unit: unit 1 = none, 2 = inch, 3 = cm.
void ResolutionToDpi(double x, double y, int unit, int& xDpi, int& yDpi);

// PackBits (Macintosh RLE) decoding into exactly `out.size()` bytes; false when the input ends
// first. `used` returns the input consumed.
bool UnpackBits(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                std::size_t outSize, std::size_t& used);

// CMYK (0 = no ink) to blue, green, red.
inline void CmykToBgr(int c, int m, int y, int k, std::uint8_t* bgr) {
    const int w = 255 - k;
    bgr[0] = std::uint8_t(((255 - y) * w + 127) / 255);
    bgr[1] = std::uint8_t(((255 - m) * w + 127) / 255);
    bgr[2] = std::uint8_t(((255 - c) * w + 127) / 255);
}

}  // namespace kovanta::imaging::detail
