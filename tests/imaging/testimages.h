// Helpers shared by the imaging tests.
#pragma once

#include "imaging/bitmap.h"
#include "tests/support/imagefixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kovanta::imaging::testing {

// Every pixel of `bitmap` within `tolerance` per channel of the fixture's expected colours.
inline ::testing::AssertionResult MatchesFixture(const Bitmap& bitmap, const kovanta::test::ImageFixture& f,
                                                 int tolerance = 0) {
    if (bitmap.Width() != f.width || bitmap.Height() != f.height)
        return ::testing::AssertionFailure() << "size " << bitmap.Width() << "x" << bitmap.Height() << ", want "
                                             << f.width << "x" << f.height;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const COLORREF got = bitmap.GetPixel(x, y), want = f.At(x, y);
            const int d = std::max({std::abs(int(GetRValue(got)) - int(GetRValue(want))),
                                    std::abs(int(GetGValue(got)) - int(GetGValue(want))),
                                    std::abs(int(GetBValue(got)) - int(GetBValue(want)))});
            if (d > tolerance)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                                                     << ", want " << want;
        }
    return ::testing::AssertionSuccess();
}

// A 24-bit bitmap whose pixel (x, y) is colour(x, y).
template <typename F>
Bitmap MakeBitmap(int width, int height, F colour, PixelLayout layout = PixelLayout::Bgr24) {
    Bitmap b(width, height, layout);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, colour(x, y));
    return b;
}

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

// Where the first directory of a little-endian TIFF holds the entry of `tag` (its 12 bytes:
// tag, type, count, value or offset), or std::string::npos.
inline std::size_t TiffEntry(const std::string& tiff, unsigned tag) {
    const auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(tiff[at])) | unsigned(std::uint8_t(tiff[at + 1])) << 8; };
    const std::size_t ifd = u16(4) | std::size_t(u16(6)) << 16;
    for (unsigned i = 0; i < u16(ifd); ++i)
        if (u16(ifd + 2 + 12 * std::size_t(i)) == tag) return ifd + 2 + 12 * std::size_t(i);
    return std::string::npos;
}

}  // namespace kovanta::imaging::testing
