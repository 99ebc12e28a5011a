/*
 * Checks the pixel operations that change a bitmap in place. Each test builds a small bitmap from
 * a colour formula, runs an operation on it and compares the pixels with a fresh copy, with
 * colours worked out by hand or with an inequality. Ops() feeds the argument checks with neutral
 * and limit values. The region tests set the bitmap's region before the call, because the
 * operations take it from the bitmap and not as an argument. The last test covers the colour
 * conversions on their own.
 */
#include "imaging/error.h"
#include "imaging/process.h"
#include "imaging/region.h"
#include "tests/imaging/testimages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kovanta::imaging {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;

// Red follows x, green follows y and blue mixes both, wrapping past 255 (at x 8, y 6: 336 & 255 =
// 80), so neighbouring pixels differ. Each call gives the same picture, which lets a second call
// stand in for the untouched original.
Bitmap Sample() {
    return MakeBitmap(9, 7, [](int x, int y) { return RGB(BYTE(x * 28), BYTE(y * 36), BYTE((x * y * 7) & 255)); });
}

struct Op {
    const char* name;
    std::function<void(Bitmap&, int)> apply;
    // The limits are inclusive: low - 1 and high + 1 must be refused.
    int neutral, low, high;
};

std::vector<Op> Ops() {
    return {{"gamma", Gamma, 100, 1, 10000},        {"intensity", Intensity, 0, -1000, 1000},
            {"contrast", Contrast, 0, -1000, 1000}, {"hue", Hue, 0, -180, 180},
            {"saturation", Saturation, 0, -1000, 1000}, {"sharpen", Sharpen, 0, -1000, 1000},
            {"mosaic", Mosaic, 1, 1, 100},          {"blur", Blur, 1, 1, 100}};
}

TEST(Process, NeutralValuesAreTheIdentityAndRangesAreChecked) {
    for (const Op& op : Ops()) {
        SCOPED_TRACE(op.name);
        Bitmap b = Sample();
        if (std::string(op.name) != "blur") {  // blur has no neutral value: 1 is its least
            op.apply(b, op.neutral);
            EXPECT_TRUE(SamePixels(b, Sample()));
        }
        // For gamma this tries 0 and 10001. A call that returns normally reaches ADD_FAILURE, so a
        // missing refusal cannot pass silently.
        for (int bad : {op.low - 1, op.high + 1}) {
            try {
                op.apply(b, bad);
                ADD_FAILURE() << bad;
            } catch (const ImagingError& e) {
                EXPECT_EQ(e.Code(), kErrorInvalidParameter);
            }
        }
        // op.low is within range, so the refusal comes from the Grey8 layout and not from the
        // argument.
        Bitmap grey(3, 3, PixelLayout::Grey8);
        EXPECT_THROW(op.apply(grey, op.low), ImagingError);
    }
}

TEST(Process, KnownResults) {
    // Intensity counts in thousandths of 255: 200 adds 51, so 10 gives 61 and 250 stops at 255.
    // Contrast 500 doubles the distance from 128, so 100 gives 128 - 56 = 72. Gamma 200 is a
    // square root on the 0 to 1 scale, so 64 gives 128. Saturation -1000 leaves the luma, 0.299 *
    // 255 = 76 for pure red.
    const struct { const char* name; std::function<void(Bitmap&)> apply; COLORREF in, out; } cases[] = {
        {"gamma 2 brightens the middle", [](Bitmap& b) { Gamma(b, 200); }, RGB(64, 0, 255), RGB(128, 0, 255)},
        {"gamma 0.5 darkens it", [](Bitmap& b) { Gamma(b, 50); }, RGB(128, 0, 255), RGB(64, 0, 255)},
        {"intensity up", [](Bitmap& b) { Intensity(b, 200); }, RGB(10, 100, 250), RGB(61, 151, 255)},
        {"intensity full down", [](Bitmap& b) { Intensity(b, -1000); }, RGB(10, 100, 250), RGB(0, 0, 0)},
        {"contrast none", [](Bitmap& b) { Contrast(b, -1000); }, RGB(10, 100, 250), RGB(128, 128, 128)},
        {"contrast double", [](Bitmap& b) { Contrast(b, 500); }, RGB(100, 128, 150), RGB(72, 128, 172)},
        {"contrast threshold", [](Bitmap& b) { Contrast(b, 1000); }, RGB(120, 129, 200), RGB(0, 255, 255)},
        {"saturation none", [](Bitmap& b) { Saturation(b, -1000); }, RGB(255, 0, 0), RGB(76, 76, 76)},
        {"saturation keeps grey", [](Bitmap& b) { Saturation(b, 1000); }, RGB(90, 90, 90), RGB(90, 90, 90)},
        {"hue keeps grey", [](Bitmap& b) { Hue(b, 120); }, RGB(90, 90, 90), RGB(90, 90, 90)},
        {"blur keeps flat", [](Bitmap& b) { Blur(b, 7); }, RGB(1, 2, 3), RGB(1, 2, 3)},
        {"sharpen keeps flat", [](Bitmap& b) { Sharpen(b, 1000); }, RGB(1, 2, 3), RGB(1, 2, 3)},
        {"red eye", [](Bitmap& b) { RedEye(b, 0, 140, 120); }, RGB(200, 40, 20), RGB(36, 36, 36)},
        {"red eye leaves skin", [](Bitmap& b) { RedEye(b, 0, 140, 120); }, RGB(220, 170, 140), RGB(220, 170, 140)},
        {"fill", [](Bitmap& b) { FillRegion(b, RGB(1, 2, 3)); }, RGB(200, 40, 20), RGB(1, 2, 3)},
    };
    for (const auto& c : cases) {
        // A flat bitmap with no region set has to change as a whole. Corners count too: a blur
        // that took missing neighbours as black would darken them.
        Bitmap b = MakeBitmap(4, 3, [&](int, int) { return c.in; });
        c.apply(b);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(b.GetPixel(x, y), c.out) << c.name << " at " << x << "," << y;
    }
}

TEST(Process, HueTurnsPrimaries) {
    Bitmap b = MakeBitmap(1, 1, [](int, int) { return RGB(200, 30, 30); });
    // A third of a turn takes red to green. Only the order of the channels is checked, so rounding
    // does not matter.
    Hue(b, 120);
    const COLORREF c = b.GetPixel(0, 0);
    EXPECT_GT(GetGValue(c), GetRValue(c));
    EXPECT_GT(GetGValue(c), GetBValue(c));
}

TEST(Process, MosaicAveragesCellsFromTheRegionCorner) {
    Bitmap b = MakeBitmap(5, 2, [](int x, int) { return RGB(BYTE(x * 10), 0, 0); });
    // Cells of 2 counted from x 1 cover x 1-2 and 3-4: (10 + 20) / 2 = 15 and (30 + 40) / 2 = 35.
    // Counted from the bitmap's corner they would pair x 0 with 1. Pixel 0 is outside and keeps
    // its 0.
    b.region = Region::MakeRectangle(RECT{1, 0, 5, 2}, false);
    Mosaic(b, 2);
    const BYTE want[5] = {0, 15, 15, 35, 35};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetRValue(b.GetPixel(x, 1)), want[x]) << x;
}

TEST(Process, BlurAndSharpenAverageNeighbours) {
    Bitmap dot = MakeBitmap(5, 5, [](int x, int y) { return x == 2 && y == 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    Blur(dot, 1);
    EXPECT_EQ(GetRValue(dot.GetPixel(2, 2)), 28);  // 255 / 9, rounded
    // (1,1) touches the dot diagonally, so its 3 by 3 square holds it; the square around (0,0)
    // does not reach that far.
    EXPECT_EQ(GetRValue(dot.GetPixel(1, 1)), 28);
    EXPECT_EQ(GetRValue(dot.GetPixel(0, 0)), 0);
    Bitmap edge = MakeBitmap(4, 3, [](int x, int) { return x < 2 ? RGB(100, 100, 100) : RGB(200, 200, 200); });
    // The average around x 1 takes in a column of 200 and is about 133, so 100 is pushed further
    // down. Around x 2 it is about 167, so 200 is pushed up.
    Sharpen(edge, 500);
    EXPECT_LT(GetRValue(edge.GetPixel(1, 1)), 100);
    EXPECT_GT(GetRValue(edge.GetPixel(2, 1)), 200);
}

TEST(Process, PixelsOutsideTheRegionAreUntouched) {
    // The first and last regions share a rectangle and differ only in the flag; Contains decides
    // below which pixels may change.
    const Region regions[] = {Region::MakeRectangle(RECT{2, 1, 6, 5}, false),
                              Region::MakeEllipse(RECT{1, 1, 8, 6}, false),
                              Region::MakeRectangle(RECT{2, 1, 6, 5}, true)};
    const std::function<void(Bitmap&)> ops[] = {
        [](Bitmap& b) { Intensity(b, 500); }, [](Bitmap& b) { Blur(b, 2); },
        [](Bitmap& b) { Mosaic(b, 3); },      [](Bitmap& b) { Hue(b, 90); },
        [](Bitmap& b) { FillRegion(b, RGB(9, 9, 9)); }};
    for (const Region& region : regions)
        for (const auto& op : ops) {
            Bitmap b = Sample();
            b.region = region;
            op(b);
            const Bitmap before = Sample();
            int changed = 0;
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x) {
                    if (!region.Contains(x, y)) ASSERT_EQ(b.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
                    else changed += b.GetPixel(x, y) != before.GetPixel(x, y);
                }
            // Without this, an operation that did nothing would pass the check above.
            EXPECT_GT(changed, 0);
        }
}

TEST(Process, FillWorksAtEveryDepth) {
    Bitmap b(6, 2, PixelLayout::Palette1);
    b.Palette() = {PaletteEntry{0, 0, 0}, PaletteEntry{255, 255, 255}};
    std::memset(b.Data(), 0, b.ByteSize());
    b.region = Region::MakeRectangle(RECT{3, 0, 6, 1}, false);
    // The fill colour is not in the palette, so the pixels get the nearest entry: 250 grey becomes
    // white.
    FillRegion(b, RGB(250, 250, 250));
    EXPECT_EQ(b.GetPixel(2, 0), RGB(0, 0, 0));
    EXPECT_EQ(b.GetPixel(3, 0), RGB(255, 255, 255));
    EXPECT_EQ(b.GetPixel(3, 1), RGB(0, 0, 0));
}

TEST(Hsv, ConversionsBothWays) {
    // Hue is in degrees, saturation and value run to 255. Greys have no hue of their own and must
    // report 0.
    const struct { COLORREF rgb; int h, s, v; } cases[] = {
        {RGB(255, 0, 0), 0, 255, 255},   {RGB(0, 255, 0), 120, 255, 255}, {RGB(0, 0, 255), 240, 255, 255},
        {RGB(128, 128, 128), 0, 0, 128}, {RGB(0, 0, 0), 0, 0, 0},         {RGB(255, 255, 0), 60, 255, 255},
        {RGB(255, 0, 255), 300, 255, 255}};
    for (const auto& c : cases) {
        const Hsv hsv = RgbToHsv(c.rgb);
        EXPECT_EQ(hsv.hue, c.h);
        EXPECT_EQ(hsv.saturation, c.s);
        EXPECT_EQ(hsv.value, c.v);
        EXPECT_EQ(HsvToRgb(hsv), c.rgb);
    }
    // The sepia tone: hue 40, saturation 0.3 of 255, value kept, gives (V, 0.9 V, 0.7 V).
    EXPECT_EQ(HsvToRgb(Hsv{40, 76, 200}), RGB(200, 180, 140));
}

}  // namespace
}  // namespace kovanta::imaging
