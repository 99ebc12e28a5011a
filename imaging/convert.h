// Depth conversions and the grey test.
#pragma once

#include "imaging/bitmap.h"

#include <string>

namespace kovanta::imaging {

// A copy of `source` with `bits` per pixel: 24 and 32 give colour; 8 gives 8-bit grey when the
// image is grey (IsGrey) and otherwise an 8-bit palette (a fixed 6 x 7 x 6 colour cube,
// error-diffused); 4 gives the 16 standard colours (error-diffused), or 16 grey levels for a
// grey image; 1 gives black and white (error-diffused). Resolution, orientation, metadata and
// region are kept. kErrorUnsupportedBits for any other depth.
Bitmap ConvertDepth(const Bitmap& source, int bits);
Bitmap ConvertToBgr24(const Bitmap& source);
Bitmap ConvertToGrey8(const Bitmap& source);
// True when every pixel has equal red, green and blue (a palette bitmap: every palette entry
// that is used).
bool IsGrey(const Bitmap& bitmap);
// The palette index of pixel x in a row of a palette layout (packed as the layout packs it).
int PaletteIndex(const std::uint8_t* row, int x, PixelLayout layout);

}  // namespace kovanta::imaging

namespace kovanta::imaging {

// The bitmap as a packed device-independent bitmap: a 40-byte BITMAPINFOHEADER, a colour
// table of biClrUsed entries (palette and grey bitmaps), then the rows bottom-up.
std::string ToPackedDib(const Bitmap& bitmap);

}  // namespace kovanta::imaging
