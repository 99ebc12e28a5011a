// Resizing.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovanta::imaging {

// The two resize flags the callers pass. 2 (smooth) filters: a reduction by an integer
// factor averages blocks of pixels, and what remains is filtered with a cubic widened to the
// reduction (a cubic interpolation when enlarging). 0 (nearest) picks the nearest pixel and is
// the only one that keeps a palette.
enum ResizeFlags : int {
    kResizeNearest = 0,
    kResizeSmooth = 2,
};

// A copy of `source` at width x height (each 1..kMaxSide, else kErrorInvalidSize). Smooth
// resizing of a palette image gives 24 bits (8-bit grey for a grey palette).
Bitmap Resize(const Bitmap& source, int width, int height, int flags);

// The mean of every kx x ky block of pixels (the last blocks of a row or column may be
// smaller): an exact, cheap reduction to ceil(width / kx) x ceil(height / ky). Palette images
// give 24 bits (8-bit grey for a grey palette), as smooth resizing does; kErrorInvalidParameter
// for a block side below 1.
Bitmap ShrinkByBlocks(const Bitmap& source, int kx, int ky);

// The size of a width x height image fitted inside a box with its aspect ratio kept, never
// larger than the image itself and at least 1 x 1.
void FitInBox(int width, int height, int boxWidth, int boxHeight, int& outWidth, int& outHeight);

// Makes the thumbnail of a picture whose rows arrive one at a time (or, from an interlaced file,
// in parts), in memory in proportion to the thumbnail rather than the picture: the mean of each
// block of the first reduction step is summed as the pixels come. The result is the picture a
// thumbnail of the whole decoded picture is: fitted into the box (FitInBox) and resized smoothly,
// palette and 32-bit pictures as 8-bit grey when every pixel is grey and else as 24 bits (alpha
// dropped), grey and 24-bit pictures in their own layout.
class ThumbnailReducer {
public:
    // `palette` serves the palette layouts. kErrorNoMemory when the sums would take more than
    // `memoryLimit`.
    ThumbnailReducer(int width, int height, PixelLayout layout, std::vector<PaletteEntry> palette,
                     int boxWidth, int boxHeight, std::size_t memoryLimit);
    // Adds `count` pixels of row y given in the picture's layout, the i-th of them at column
    // x0 + i * dx. Pixels outside the picture are ignored.
    void AddPixels(int y, int x0, int dx, int count, const std::uint8_t* pixels);
    void AddRow(int y, const std::uint8_t* row) { AddPixels(y, 0, 1, width_, row); }
    // Adds row y as all 0 bytes (index 0, or black), in time for the thumbnail's width only.
    void AddZeroRow(int y);
    // The thumbnail; every pixel must have been added once.
    Bitmap Finish() const;
    // The memory the sums of such a reducer take.
    static std::uint64_t SumBytes(int width, int height, PixelLayout layout, int boxWidth,
                                  int boxHeight);

private:
    struct Plan {
        int outWidth, outHeight, kx, ky, blocksX, blocksY, channels;
    };
    static Plan PlanFor(int width, int height, PixelLayout layout, int boxWidth, int boxHeight);

    int width_, height_;
    PixelLayout layout_;
    std::vector<PaletteEntry> palette_;
    std::vector<bool> greyEntry_;  // per palette entry
    int channels_;                 // summed per pixel: 1 (grey) or 3 (blue, green, red)
    bool mayTurnGrey_;             // palette and 32-bit pictures: grey when every pixel is
    bool allGrey_ = true;
    int outWidth_ = 0, outHeight_ = 0;  // the fitted size
    int kx_ = 1, ky_ = 1;               // the block of the first reduction step
    int blocksX_ = 0, blocksY_ = 0;
    std::vector<std::uint64_t> sums_;  // blocksX_ x blocksY_ x channels_
};

}  // namespace kovanta::imaging
