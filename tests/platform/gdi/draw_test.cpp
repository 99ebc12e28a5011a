// Rectangles and shapes in device units: exclusive right and bottom edges, nothing for empty or
// inverted rectangles, pens and brushes, and the same result at device-pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class RatioTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Ratios, RatioTest, ::testing::Values(1, 2));

struct Drawer {
    const char* name;
    std::function<void(CDC&, const RECT&)> draw;
};

// Each of these touches all four edges of its rectangle and nothing outside.
const Drawer kDrawers[] = {
    {"FillRect", [](CDC& dc, const RECT& r) { CBrush b(kRed); dc.FillRect(&r, &b); }},
    {"FillSolidRect", [](CDC& dc, const RECT& r) { dc.FillSolidRect(&r, kRed); }},
    {"FrameRect", [](CDC& dc, const RECT& r) { CBrush b(kRed); dc.FrameRect(&r, &b); }},
    {"Draw3dRect", [](CDC& dc, const RECT& r) { dc.Draw3dRect(&r, kRed, kBlue); }},
    {"InvertRect", [](CDC& dc, const RECT& r) { dc.InvertRect(&r); }},
    {"Rectangle", [](CDC& dc, const RECT& r) { dc.Rectangle(&r); }},
    {"RectangleFilled",
     [](CDC& dc, const RECT& r) {
         CBrush b(kRed);
         CBrush* old = dc.SelectObject(&b);
         dc.Rectangle(&r);
         dc.SelectObject(old);
     }},
    {"Ellipse", [](CDC& dc, const RECT& r) { dc.Ellipse(&r); }},
    {"RoundRect", [](CDC& dc, const RECT& r) { dc.RoundRect(&r, CPoint(4, 4)); }},
    {"PatBlt",
     [](CDC& dc, const RECT& r) {
         CBrush b(kRed);
         CBrush* old = dc.SelectObject(&b);
         dc.PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
         dc.SelectObject(old);
     }},
};

TEST_P(RatioTest, ShapesCoverExactlyTheirRectangle) {
    for (const Drawer& d : kDrawers) {
        SCOPED_TRACE(d.name);
        Canvas c(24, 20, GetParam());
        const RECT r{3, 4, 15, 13};
        d.draw(c.dc(), r);
        EXPECT_EQ(c.Ink(), r) << c.Picture();
    }
}

TEST_P(RatioTest, EmptyAndInvertedRectanglesDrawNothing) {
    const RECT cases[] = {
        {5, 5, 5, 12},   // no width
        {5, 5, 12, 5},   // no height
        {12, 5, 5, 12},  // right left of left
        {5, 12, 12, 5},  // bottom above top
    };
    for (const Drawer& d : kDrawers) {
        if (std::string(d.name) == "PatBlt") continue;  // takes a width and height, not edges
        for (const RECT& r : cases) {
            SCOPED_TRACE(std::string(d.name) + " " + ::testing::PrintToString(r));
            Canvas c(20, 20, GetParam());
            d.draw(c.dc(), r);
            EXPECT_EQ(c.Count(kWhite), 400) << c.Picture();
        }
    }
}

TEST_P(RatioTest, PenOutlinesAndBrushFills) {
    Canvas c(20, 20, GetParam());
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    CPen* oldPen = c.dc().SelectObject(&pen);
    CBrush* oldBrush = c.dc().SelectObject(&brush);
    c.dc().Rectangle(2, 2, 10, 8);
    EXPECT_EQ(c.At(2, 2), kBlue);
    EXPECT_EQ(c.At(9, 7), kBlue);
    EXPECT_EQ(c.At(3, 3), kRed);
    EXPECT_EQ(c.At(8, 6), kRed);
    EXPECT_EQ(c.At(10, 8), kWhite);

    // A null pen leaves the outline out and fills one unit less to the right and down.
    c.dc().SelectStockObject(NULL_PEN);
    c.dc().Rectangle(12, 2, 18, 8);
    EXPECT_EQ(c.Ink(kWhite).right, 17);
    EXPECT_EQ(c.At(12, 2), kRed);
    EXPECT_EQ(c.At(16, 6), kRed);
    EXPECT_EQ(c.At(17, 7), kWhite);
    c.dc().SelectObject(oldPen);
    c.dc().SelectObject(oldBrush);
}

TEST_P(RatioTest, LinesLeaveOutTheirEndPoint) {
    Canvas c(20, 20, GetParam());
    CPen pen(PS_SOLID, 0, kBlue);
    c.dc().SelectObject(&pen);
    c.dc().MoveTo(2, 3);
    c.dc().LineTo(10, 3);
    EXPECT_EQ(c.At(2, 3), kBlue);
    EXPECT_EQ(c.At(9, 3), kBlue);
    EXPECT_EQ(c.At(10, 3), kWhite);
    EXPECT_EQ(c.dc().GetCurrentPosition(), CPoint(10, 3));
    c.dc().LineTo(10, 10);
    EXPECT_EQ(c.At(10, 3), kBlue);
    EXPECT_EQ(c.At(10, 9), kBlue);
    EXPECT_EQ(c.At(10, 10), kWhite);
    c.dc().SelectStockObject(BLACK_PEN);
}

TEST_P(RatioTest, NotPenDrawnTwiceRestoresTheImage) {
    Canvas c(30, 30, GetParam());
    CBrush background(RGB(10, 200, 30));
    const RECT all{0, 0, 30, 30};
    c.dc().FillRect(&all, &background);
    const QImage before = c.image().copy();
    // A rubber band: four edges with a white pen under R2_NOT, drawn twice.
    CPen pen(PS_SOLID, 0, kWhite);
    CPen* old = c.dc().SelectObject(&pen);
    c.dc().SelectStockObject(NULL_BRUSH);
    const int oldRop = c.dc().SetROP2(R2_NOT);
    for (int pass = 0; pass < 2; ++pass) {
        c.dc().MoveTo(5, 5);
        c.dc().LineTo(20, 5);
        c.dc().LineTo(20, 18);
        c.dc().MoveTo(5, 18);
        c.dc().LineTo(20, 18);
        c.dc().MoveTo(5, 18);
        c.dc().LineTo(5, 5);
        c.dc().Ellipse(8, 8, 16, 14);
        if (pass == 0) {
            EXPECT_EQ(c.At(10, 5), RGB(245, 55, 225));
            EXPECT_NE(c.image(), before);
        }
    }
    EXPECT_EQ(c.image(), before);
    EXPECT_EQ(c.dc().SetROP2(oldRop), R2_NOT);
    c.dc().SelectObject(old);
}

TEST_P(RatioTest, StyledAndWidePens) {
    // A dotted thin line: three units on, three off, the gaps in the background colour when
    // the background mode is opaque.
    for (const int mode : {TRANSPARENT, OPAQUE}) {
        Canvas c(20, 10, GetParam());
        CPen dots(PS_DOT, 0, kRed);
        c.dc().SelectObject(&dots);
        c.dc().SetBkMode(mode);
        c.dc().SetBkColor(kBlue);
        c.dc().MoveTo(0, 2);
        c.dc().LineTo(12, 2);
        const COLORREF expected[] = {kRed, kRed, kRed, mode == OPAQUE ? kBlue : kWhite};
        for (int x = 0; x < 12; ++x) EXPECT_EQ(c.At(x, 2), expected[std::min(3, x % 6)]) << x;
        c.dc().SelectStockObject(BLACK_PEN);
    }
    // A pen five units wide covers about its width across the line.
    Canvas c(30, 20, GetParam());
    CPen wide(PS_SOLID, 5, kRed);
    c.dc().SelectObject(&wide);
    c.dc().MoveTo(5, 10);
    c.dc().LineTo(25, 10);
    EXPECT_EQ(c.At(15, 8), kRed);
    EXPECT_EQ(c.At(15, 12), kRed);
    EXPECT_EQ(c.At(15, 6), kWhite);
    EXPECT_EQ(c.At(15, 14), kWhite);
    c.dc().SelectStockObject(BLACK_PEN);
}

TEST(Draw, XorPenTogglesColours) {
    Canvas c(10, 10, 1, RGB(0x0F, 0xF0, 0x33));
    CPen pen(PS_SOLID, 0, RGB(0xFF, 0x0F, 0x30));
    c.dc().SelectObject(&pen);
    c.dc().SetROP2(R2_XORPEN);
    c.dc().MoveTo(0, 1);
    c.dc().LineTo(5, 1);
    EXPECT_EQ(c.At(2, 1), RGB(0xF0, 0xFF, 0x03));
    c.dc().SelectStockObject(BLACK_PEN);
}

TEST_P(RatioTest, EllipseAndRoundRectLeaveCornersOut) {
    Canvas c(40, 20, GetParam());
    CBrush brush(kRed);
    c.dc().SelectObject(&brush);
    c.dc().SelectStockObject(NULL_PEN);
    c.dc().Ellipse(0, 0, 17, 17);
    c.dc().RoundRect(20, 0, 40, 20, 10, 10);
    EXPECT_EQ(c.At(8, 8), kRed);
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(0, 8), kRed);  // the middle of each side is inside
    EXPECT_EQ(c.At(8, 0), kRed);
    EXPECT_EQ(c.At(20, 0), kWhite);
    EXPECT_EQ(c.At(30, 0), kRed);
    EXPECT_EQ(c.At(20, 10), kRed);
    EXPECT_EQ(c.At(38, 18), kWhite);  // the null pen's shorter corner
    c.dc().SelectStockObject(WHITE_BRUSH);
    c.dc().SelectStockObject(BLACK_PEN);
}

TEST_P(RatioTest, PolygonFillModes) {
    // A five-pointed star drawn in one stroke: its centre is inside for winding, outside for
    // alternate filling.
    const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (const int mode : {ALTERNATE, WINDING}) {
        Canvas c(40, 40, GetParam());
        CBrush brush(kRed);
        c.dc().SelectObject(&brush);
        c.dc().SelectStockObject(NULL_PEN);
        c.dc().SetPolyFillMode(mode);
        c.dc().Polygon(star, 5);
        EXPECT_EQ(c.At(20, 20), mode == WINDING ? kRed : kWhite) << c.Picture();
        EXPECT_EQ(c.At(20, 8), kRed);  // the upper point
        c.dc().SelectStockObject(WHITE_BRUSH);
    }
}

TEST_P(RatioTest, HatchedBrushKeepsGapsInTransparentMode) {
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        Canvas c(16, 16, GetParam(), RGB(0, 255, 0));
        CBrush brush(HS_HORIZONTAL, kRed);
        c.dc().SetBkColor(kBlue);
        c.dc().SetBkMode(mode);
        const RECT r{0, 0, 16, 16};
        c.dc().FillRect(&r, &brush);
        EXPECT_EQ(c.At(3, 7), kRed);
        EXPECT_EQ(c.At(3, 15), kRed);
        EXPECT_EQ(c.At(3, 3), mode == OPAQUE ? kBlue : RGB(0, 255, 0));
    }
}

TEST_P(RatioTest, MonochromePatternBrushTakesTextAndBackgroundColours) {
    // Diagonal stripes four units wide, most significant bit leftmost, rows padded to 16 bits.
    const WORD rows[8] = {0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78, 0xF0};
    CBitmap pattern;
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, rows));
    CBrush brush(&pattern);
    Canvas c(16, 8, GetParam());
    c.dc().SetTextColor(kBlue);
    c.dc().SetBkColor(kRed);
    const RECT r{0, 0, 16, 8};
    c.dc().FillRect(&r, &brush);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool set = (rows[y] >> (7 - x % 8)) & 1;
            EXPECT_EQ(c.At(x, y), set ? kRed : kBlue) << x << ", " << y;
        }
    }
}

TEST(Draw, DeletedSelectedObjectsLiveUntilDeselected) {
    Canvas c(10, 10);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.hdc(), brush);
    EXPECT_TRUE(DeleteObject(brush));
    // Still drawable while selected; no longer a valid handle for anyone else.
    EXPECT_TRUE(Rectangle(c.hdc(), 0, 0, 5, 5));
    EXPECT_EQ(c.At(2, 2), kRed);
    EXPECT_EQ(GetObjectType(brush), 0u);
    SelectObject(c.hdc(), old);
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
}

TEST(Draw, SystemColourBrushesAndFillRectColourIndexes) {
    Canvas c(4, 4);
    const RECT r{0, 0, 2, 2};
    FillRect(c.hdc(), &r, reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_HIGHLIGHT));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof(lb), &lb), int(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
}

}  // namespace
}  // namespace kovanta::test
