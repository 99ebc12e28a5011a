// Resizing.
#pragma once

#include "imaging/bitmap.h"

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

}  // namespace kovanta::imaging
