// Processing of 24-bit bitmaps, inside the bitmap's region when one is set (everywhere
// otherwise). Each operation's neutral value leaves every pixel exactly as it was; a value out
// of range fails with kErrorInvalidParameter, a bitmap of another depth with
// kErrorUnsupportedBits.
#pragma once

#include "imaging/bitmap.h"
#include "platform/core/wintypes.h"

namespace kovanta::imaging {

// value = gamma x 100, 1..10000; 100 is neutral. out = 255 (in / 255)^(100 / value), so values
// above 100 brighten the middle tones.
void Gamma(Bitmap& bitmap, int value);
// -1000..1000: adds value x 255 / 1000 to each channel; 0 is neutral.
void Intensity(Bitmap& bitmap, int value);
// -1000..1000: stretches each channel about 128 by (1000 + value) / 1000 below 0 (-1000 gives
// flat grey) and 1000 / (1000 - value) above (1000 gives a threshold); 0 is neutral.
void Contrast(Bitmap& bitmap, int value);
// -180..180 degrees: turns every colour's hue about the grey axis, keeping its luminance;
// 0 is neutral.
void Hue(Bitmap& bitmap, int degrees);
// -1000..1000: moves each pixel away from its grey level by (1000 + value) / 1000 (-1000 gives
// grey, 1000 doubles the saturation); 0 is neutral.
void Saturation(Bitmap& bitmap, int value);
// 1..100: the mean of the (2 x value + 1) square around each pixel.
void Blur(Bitmap& bitmap, int value);
// -1000..1000: unsharp masking with a 3 x 3 mean: out = in + (in - mean) x value / 500;
// negative values soften; 0 is neutral.
void Sharpen(Bitmap& bitmap, int value);
// 1..100: cells of size x size pixels, from the top-left corner of the region's bounds, each
// filled with the mean of its pixels in the region; 1 is neutral.
void Mosaic(Bitmap& bitmap, int cellSize);
// Red-eye removal. A pixel is red when its red exceeds green and blue and
// (red - max(green, blue)) x 255 / red >= 255 - threshold (threshold 0..255: higher takes
// more); a red pixel becomes `colour` lightened by the pixel's own green-blue level, each
// channel min(255, (colour + (green + blue) / 2) x lightness / 100) (lightness 0..200).
void RedEye(Bitmap& bitmap, COLORREF colour, int threshold, int lightness);
// Fills the region (the whole bitmap without one) with a colour; any depth.
void FillRegion(Bitmap& bitmap, COLORREF colour);

// Hue in degrees 0..359, saturation and value 0..255 (value = max(R, G, B), saturation =
// (max - min) x 255 / max, both rounded).
struct Hsv {
    int hue = 0;
    int saturation = 0;
    int value = 0;
};
Hsv RgbToHsv(COLORREF colour);
// The standard six-sector conversion, each channel truncated.
COLORREF HsvToRgb(const Hsv& hsv);

}  // namespace kovanta::imaging
