// Painting bitmaps into device contexts (every layout, scaled, clipped, at two pixel densities)
// and device contexts on bitmaps (drawing lands in the bitmap's own rows).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/error.h"
#include "imaging/paint.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::imaging {
namespace {

using test::Canvas;

constexpr COLORREF kBackground = RGB(9, 99, 199);
constexpr PixelLayout kLayouts[] = {PixelLayout::Palette1, PixelLayout::Palette4,
                                    PixelLayout::Palette8, PixelLayout::Grey8,
                                    PixelLayout::Bgr24,    PixelLayout::Bgra32};

const char* Name(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Palette1:
            return "palette 1";
        case PixelLayout::Palette4:
            return "palette 4";
        case PixelLayout::Palette8:
            return "palette 8";
        case PixelLayout::Grey8:
            return "grey 8";
        case PixelLayout::Bgr24:
            return "24";
        case PixelLayout::Bgra32:
            return "32";
    }
    return "?";
}

// A bitmap whose pixels all differ from their neighbours as far as the layout allows. Five
// pixels across pad every row and split bytes of the 1- and 4-bit layouts; the 32-bit layout's
// fourth byte varies, since painting must ignore it.
Bitmap Pattern(PixelLayout layout, int width = 5, int height = 3) {
    Bitmap b(width, height, layout);
    if (IsPaletteLayout(layout)) {
        const int n = 1 << b.BitsPerPixel();
        b.Palette().resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            b.Palette()[std::size_t(i)] =
                PaletteEntry{std::uint8_t(255 - i), std::uint8_t(i * 7), std::uint8_t(i * 3 + 1)};
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = x + y * width;
            if (IsPaletteLayout(layout)) {
                const PaletteEntry& e = b.Palette()[std::size_t(i % int(b.Palette().size()))];
                b.SetPixel(x, y, RGB(e.r, e.g, e.b));
            } else {
                b.SetPixel(x, y, RGB(i * 17 % 256, i * 41 % 256, i * 73 % 256));
            }
            if (layout == PixelLayout::Bgra32) b.Row(y)[4 * x + 3] = std::uint8_t(i * 31);
        }
    }
    return b;
}

Bitmap Solid(int width, int height, COLORREF colour) {
    Bitmap b(width, height, PixelLayout::Bgr24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, colour);
    return b;
}

// Every unit of the canvas: the bitmap's pixel where `at` says one lands, else the background.
template <class Where>
void ExpectCanvas(Canvas& c, Where at) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const COLORREF want = at(x, y);
            ASSERT_EQ(c.At(x, y), want) << "unit (" << x << ", " << y << ")";
        }
}

TEST(PaintBitmap, EveryLayoutLandsPixelForPixelAtItsOwnSize) {
    for (const int ratio : {1, 2}) {
        for (const PixelLayout layout : kLayouts) {
            SCOPED_TRACE(testing::Message() << Name(layout) << " at ratio " << ratio);
            const Bitmap b = Pattern(layout);
            Canvas c(10, 8, ratio, kBackground);
            PaintBitmap(c.dc(), b, RECT{2, 3, 7, 6}, nullptr);
            ExpectCanvas(c, [&](int x, int y) {
                const bool inside = x >= 2 && x < 7 && y >= 3 && y < 6;
                return inside ? b.GetPixel(x - 2, y - 3) : kBackground;
            });
        }
    }
}

TEST(PaintBitmap, ScaledDrawsFillTheDestinationExactly) {
    const COLORREF red = RGB(200, 10, 20);
    struct Case {
        int width, height;  // of the bitmap
        RECT dst;
    };
    const Case cases[] = {
        {3, 2, {1, 1, 8, 6}},    // enlarged by uneven factors
        {20, 10, {4, 2, 7, 6}},  // reduced
        {4, 4, {0, 0, 12, 3}},   // wider, flatter
        {2, 2, {-3, -2, 5, 4}},  // partly off the surface
        {1, 1, {10, 7, 12, 9}},  // reaching the last unit
    };
    for (const int ratio : {1, 2}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.dst << " at ratio " << ratio);
            Canvas c(12, 9, ratio, kBackground);
            PaintBitmap(c.dc(), Solid(k.width, k.height, red), k.dst, nullptr);
            const RECT want{std::max<LONG>(k.dst.left, 0), std::max<LONG>(k.dst.top, 0),
                            std::min<LONG>(k.dst.right, 12), std::min<LONG>(k.dst.bottom, 9)};
            EXPECT_EQ(c.Ink(kBackground), want) << c.Picture(kBackground);
            EXPECT_EQ(c.Count(red), (want.right - want.left) * (want.bottom - want.top));
        }
    }
}

TEST(PaintBitmap, ScaledCornersKeepTheirPixels) {
    // A 2 x 2 bitmap of four colours, each enlarged to a 4 x 3 block: the outer unit of each
    // block is its own colour, whatever the smoothing does between blocks.
    Bitmap b(2, 2, PixelLayout::Bgr24);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(250, 250, 0)};
    for (int i = 0; i < 4; ++i) b.SetPixel(i % 2, i / 2, colours[i]);
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        Canvas c(10, 8, ratio, kBackground);
        PaintBitmap(c.dc(), b, RECT{1, 1, 9, 7}, nullptr);
        EXPECT_EQ(c.At(1, 1), colours[0]);
        EXPECT_EQ(c.At(8, 1), colours[1]);
        EXPECT_EQ(c.At(1, 6), colours[2]);
        EXPECT_EQ(c.At(8, 6), colours[3]);
        EXPECT_EQ(c.Ink(kBackground), (RECT{1, 1, 9, 7}));
    }
}

TEST(PaintBitmap, StrongReductionsAverageFineDetail) {
    // One white line in every four, reduced eight times each way: every unit is a quarter
    // white (sampling between neighbours only would give stripes of other greys instead).
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical lines" : "horizontal lines");
        Bitmap b(96, 64, PixelLayout::Grey8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) b.Row(y)[x] = (vertical ? x : y) % 4 == 0 ? 255 : 0;
        for (const int ratio : {1, 2}) {
            Canvas c(14, 10, ratio, kBackground);
            PaintBitmap(c.dc(), b, RECT{1, 1, 13, 9}, nullptr);
            const QImage& got = c.image();
            for (int iy = ratio; iy < 9 * ratio; ++iy)
                for (int ix = ratio; ix < 13 * ratio; ++ix) {
                    const QRgb v = got.pixel(ix, iy);
                    ASSERT_NEAR(qGreen(v), 64, 3) << "image pixel (" << ix << ", " << iy << ")";
                    ASSERT_EQ(qRed(v), qGreen(v));
                }
            EXPECT_EQ(c.Ink(kBackground), (RECT{1, 1, 13, 9}));
        }
    }
}

TEST(PaintBitmap, ClipsLeaveEverythingOutsideUntouched) {
    // A tall bitmap with a different colour on every row, smoothly enlarged or reduced: inside
    // the clip the drawing is exactly the unclipped one (the rows left out are never missed),
    // outside it nothing changes. The clip comes as the argument or as the DC's own clip.
    Bitmap b(7, 40, PixelLayout::Bgr24);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 7; ++x) b.SetPixel(x, y, RGB(y * 6, x * 30, 255 - y * 6));
    struct Case {
        RECT dst;
        RECT clip;
        bool onDc;
    };
    const Case cases[] = {
        {{0, 0, 13, 90}, {0, 50, 13, 60}, false}, {{0, 0, 13, 90}, {0, 0, 13, 3}, false},
        {{0, 0, 13, 90}, {2, 87, 5, 90}, false},  {{0, 0, 13, 90}, {3, 20, 9, 71}, true},
        {{0, 0, 13, 90}, {-5, 89, 20, 95}, true}, {{1, 2, 6, 10}, {0, 5, 13, 7}, false},
        {{1, 2, 6, 10}, {2, 3, 4, 4}, true},      {{1, 2, 6, 4}, {0, 3, 13, 4}, false},
    };
    const QRgb background =
        qRgb(GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground));
    for (const int ratio : {1, 2}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message()
                         << k.dst << " clipped to " << k.clip << (k.onDc ? " on the DC" : "")
                         << " at ratio " << ratio);
            Canvas whole(13, 90, ratio, kBackground);
            PaintBitmap(whole.dc(), b, k.dst, nullptr);
            Canvas c(13, 90, ratio, kBackground);
            if (k.onDc) c.dc().IntersectClipRect(&k.clip);
            PaintBitmap(c.dc(), b, k.dst, k.onDc ? nullptr : &k.clip);
            // Image pixel by image pixel: at ratio 2 the smoothing works on the finer grid.
            const QImage& got = c.image();
            for (int iy = 0; iy < got.height(); ++iy)
                for (int ix = 0; ix < got.width(); ++ix) {
                    const int x = ix / ratio, y = iy / ratio;
                    const bool inside = x >= k.clip.left && x < k.clip.right && y >= k.clip.top &&
                                        y < k.clip.bottom;
                    const QRgb want = inside ? whole.image().pixel(ix, iy) : background;
                    ASSERT_EQ(got.pixel(ix, iy), want)
                        << "image pixel (" << ix << ", " << iy << ")";
                }
        }
    }
}

TEST(PaintBitmap, FollowsTheCallersMappingAndLeavesTheStateAsItWas) {
    const Bitmap b = Pattern(PixelLayout::Bgr24);
    Canvas c(10, 8, 1, kBackground);
    c.dc().SetViewportOrg(-3, -2);  // a view scrolled by (3, 2)
    c.dc().SetStretchBltMode(BLACKONWHITE);
    RECT before;
    c.dc().GetClipBox(&before);
    const RECT clip{4, 0, 100, 100};
    PaintBitmap(c.dc(), b, RECT{5, 5, 10, 8}, &clip);
    ExpectCanvas(c, [&](int x, int y) {
        const bool inside = x >= 2 && x < 7 && y >= 3 && y < 6 && x + 3 >= 4;
        return inside ? b.GetPixel(x - 2, y - 3) : kBackground;
    });
    RECT after;
    c.dc().GetClipBox(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(c.dc().GetMapMode(), MM_TEXT);
    EXPECT_EQ(c.dc().GetViewportOrg(), CPoint(-3, -2));
    EXPECT_EQ(c.dc().GetStretchBltMode(), BLACKONWHITE);
}

TEST(PaintBitmap, ADestinationBeyondTheDrawingCallsLimitsIsDrawn) {
    // A 6000-pixel-wide bitmap zoomed six times is 36000 units wide, more than a drawing call
    // takes; the part on the surface still shows the right columns. Columns come in blocks of
    // ten pixels of one colour, so the smoothing inside a block changes nothing.
    Bitmap b(6000, 2, PixelLayout::Bgr24);
    auto block = [](int x) { return RGB(x / 10 % 256, x / 10 / 256, 77); };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6000; ++x) b.SetPixel(x, y, block(x));
    Canvas c(120, 12, 1, kBackground);
    PaintBitmap(c.dc(), b, RECT{-18000, 0, 18000, 12}, nullptr);
    EXPECT_EQ(c.At(30, 5), block(3005));
    EXPECT_EQ(c.At(90, 5), block(3015));
    EXPECT_EQ(c.Count(kBackground), 0);
}

TEST(PaintBitmap, EmptyDestinationsDrawNothingAndBadArgumentsThrow) {
    const Bitmap b = Pattern(PixelLayout::Bgr24);
    Canvas c(10, 8, 1, kBackground);
    for (const RECT dst : {RECT{3, 3, 3, 6}, RECT{3, 3, 8, 3}, RECT{8, 6, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << dst);
        PaintBitmap(c.dc(), b, dst, nullptr);
        EXPECT_EQ(c.Count(kBackground), 80);
    }
    const RECT emptyClip{1, 1, 1, 1};
    PaintBitmap(c.dc(), b, RECT{0, 0, 10, 8}, &emptyClip);
    EXPECT_EQ(c.Count(kBackground), 80);

    try {
        PaintBitmap(c.dc(), Bitmap(), RECT{0, 0, 5, 5}, nullptr);
        ADD_FAILURE() << "an empty bitmap was painted";
    } catch (const ImagingError& e) {
        EXPECT_EQ(e.Code(), kErrorInvalidBitmap);
    }
    CDC none;
    try {
        PaintBitmap(none, b, RECT{0, 0, 5, 5}, nullptr);
        ADD_FAILURE() << "painted without a device context";
    } catch (const ImagingError& e) {
        EXPECT_EQ(e.Code(), kErrorInvalidParameter);
    }
}

// Every byte of the bitmap's rows outside `rect` is as in `before`.
void ExpectUntouchedOutside(const Bitmap& before, const Bitmap& after, const RECT& rect) {
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) continue;
            ASSERT_EQ(after.GetPixel(x, y), before.GetPixel(x, y)) << "(" << x << ", " << y << ")";
        }
    // The stored bytes too: palette indices and the 32-bit layout's fourth byte.
    for (int y = 0; y < after.Height(); ++y) {
        if (y >= rect.top && y < rect.bottom) continue;
        ASSERT_EQ(std::memcmp(after.Row(y), before.Row(y), after.Stride()), 0) << "row " << y;
    }
}

TEST(BitmapDC, DrawingLandsInTheBitmapsOwnRows) {
    const COLORREF colour = RGB(10, 20, 30);
    const RECT rect{1, 1, 4, 3};
    for (const PixelLayout layout : kLayouts) {
        SCOPED_TRACE(Name(layout));
        Bitmap b = Pattern(layout);
        const Bitmap before = b;
        {
            BitmapDC dc(b);
            ASSERT_NE(dc.GetDC(), nullptr);
            EXPECT_EQ(dc.GetDC()->GetDeviceCaps(LOGPIXELSY), 96);
            dc.GetDC()->FillSolidRect(&rect, colour);
        }
        // What each layout keeps of the colour.
        COLORREF stored = colour;
        if (IsPaletteLayout(layout)) {
            const PaletteEntry& e =
                b.Palette()[std::size_t(NearestPaletteIndex(b.Palette(), 10, 20, 30))];
            stored = RGB(e.r, e.g, e.b);
        } else if (layout == PixelLayout::Grey8) {
            const std::uint8_t v = Luma(10, 20, 30);
            stored = RGB(v, v, v);
        }
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) EXPECT_EQ(b.GetPixel(x, y), stored);
        ExpectUntouchedOutside(before, b, rect);
    }
    // Top-down rows, blue first.
    Bitmap b = Pattern(PixelLayout::Bgr24);
    BitmapDC(b).GetDC()->SetPixel(2, 1, RGB(1, 2, 3));
    const std::uint8_t bgr[3] = {3, 2, 1};
    EXPECT_EQ(std::memcmp(b.Row(1) + 6, bgr, 3), 0);
}

TEST(BitmapDC, ThirtyTwoBitDrawingShowsAtOnceAndTheRestWhenReleased) {
    Bitmap wide = Pattern(PixelLayout::Bgra32);
    Bitmap narrow = Pattern(PixelLayout::Bgr24);
    BitmapDC wideDc(wide), narrowDc(narrow);
    wideDc.GetDC()->SetPixel(0, 0, RGB(1, 2, 3));
    narrowDc.GetDC()->SetPixel(0, 0, RGB(1, 2, 3));
    EXPECT_EQ(wide.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_NE(narrow.GetPixel(0, 0), RGB(1, 2, 3));
    narrowDc.Release();
    EXPECT_EQ(narrow.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(narrowDc.GetDC(), nullptr);
    narrowDc.Release();  // a second release does nothing
    EXPECT_EQ(narrow.GetPixel(0, 0), RGB(1, 2, 3));
}

TEST(BitmapDC, UntouchedPixelsKeepTheirPaletteIndex) {
    // Entries 5 and 6 hold the same colour: a pixel of index 6 must not become 5 because the
    // context drew somewhere else.
    Bitmap b(4, 1, PixelLayout::Palette8);
    b.Palette().assign(256, PaletteEntry{1, 1, 1});
    b.Palette()[6] = b.Palette()[5] = PaletteEntry{40, 50, 60};
    b.Palette()[200] = PaletteEntry{255, 255, 255};
    std::memset(b.Row(0), 6, 4);
    { BitmapDC(b).GetDC()->SetPixel(0, 0, RGB(255, 255, 255)); }
    EXPECT_EQ(b.Row(0)[0], 200);
    EXPECT_EQ(b.Row(0)[1], 6);
    EXPECT_EQ(b.Row(0)[3], 6);
}

TEST(BitmapDC, TextChangesOnlyThePixelsInsideItsBox) {
    Bitmap b = Solid(80, 30, RGB(255, 255, 255));
    const Bitmap before = b;
    RECT box{6, 4, 80, 30};
    {
        BitmapDC dc(b);
        CDC& d = *dc.GetDC();
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, "Arial");
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* old = d.SelectObject(&font);
        d.SetBkMode(TRANSPARENT);
        d.SetTextColor(RGB(200, 0, 0));
        d.DrawText("Kovanta", &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        d.DrawText("Kovanta", &box, DT_SINGLELINE | DT_NOPREFIX);
        d.SelectObject(old);
    }
    ASSERT_GT(box.right - box.left, 20);
    ASSERT_LT(box.right, 80);
    int changed = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            if (b.GetPixel(x, y) == before.GetPixel(x, y)) continue;
            ++changed;
            EXPECT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                << "(" << x << ", " << y << ") outside " << box;
        }
    EXPECT_GT(changed, 30);
}

TEST(BitmapDC, AnEmptyBitmapHasNoContext) {
    Bitmap empty;
    try {
        BitmapDC dc(empty);
        ADD_FAILURE() << "a context on an empty bitmap";
    } catch (const ImagingError& e) {
        EXPECT_EQ(e.Code(), kErrorInvalidBitmap);
    }
}

}  // namespace
}  // namespace kovanta::imaging
