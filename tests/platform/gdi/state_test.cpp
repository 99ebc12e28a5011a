// Device context state: clipping, SaveDC and RestoreDC, mapping modes, and the capabilities
// each kind of device reports.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// The parameter is the canvas's ratio; every expected rectangle must hold for both values.
class StateTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Ratios, StateTest, ::testing::Values(1, 2));

// Reaches from -100 to 900 on both axes, far beyond the canvas, so what limits the ink is the
// clip.
void FillAll(CDC& dc, COLORREF colour) { dc.FillSolidRect(-100, -100, 1000, 1000, colour); }

TEST_P(StateTest, ClippingLimitsDrawing) {
    struct Case {
        const char* name;
        std::function<void(CDC&)> clip;
        // What FillAll leaves on the canvas; clipBox is what the DC reports. Both are checked,
        // since one could be right without the other.
        RECT ink;
        RECT clipBox;
    };
    const Case cases[] = {
        {"intersect", [](CDC& dc) { dc.IntersectClipRect(3, 4, 10, 8); }, {3, 4, 10, 8}, {3, 4, 10, 8}},
        {"intersect twice",
         [](CDC& dc) {
             dc.IntersectClipRect(3, 4, 10, 8);
             // Clips only shrink: x 3 to 10 with 5 to 20 leaves 5 to 10, and y 4 to 8 with 0 to 6
             // leaves 4 to 6.
             dc.IntersectClipRect(5, 0, 20, 6);
         },
         {5, 4, 10, 6}, {5, 4, 10, 6}},
        {"exclude",
         [](CDC& dc) {
             dc.IntersectClipRect(0, 0, 10, 10);
             // Removes the whole upper half, so what remains is again one rectangle and its box
             // equals the ink.
             dc.ExcludeClipRect(0, 0, 10, 5);
         },
         {0, 5, 10, 10}, {0, 5, 10, 10}},
        {"region, deleted after selecting",
         [](CDC& dc) {
             CRgn rgn;
             rgn.CreateRectRgn(6, 1, 9, 3);
             // The region is destroyed when the lambda returns, before anything is drawn, so the
             // DC must clip with its own copy.
             dc.SelectClipRgn(&rgn);
         },
         {6, 1, 9, 3}, {6, 1, 9, 3}},
        {"no region", [](CDC& dc) { dc.SelectClipRgn(nullptr); }, {0, 0, 20, 12}, {0, 0, 20, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 12, GetParam());
        c.clip(canvas.dc());
        RECT box{};
        canvas.dc().GetClipBox(&box);
        EXPECT_EQ(box, c.clipBox);
        FillAll(canvas.dc(), kRed);
        EXPECT_EQ(canvas.Ink(), c.ink) << canvas.Picture();
    }
}

TEST_P(StateTest, SaveAndRestoreBringBackEverything) {
    Canvas c(20, 20, GetParam());
    CDC& dc = c.dc();
    CBrush first(RGB(1, 2, 3)), second(RGB(4, 5, 6));
    dc.SelectObject(&first);
    dc.SetTextColor(RGB(10, 20, 30));
    dc.SetBkMode(TRANSPARENT);
    // SaveDC answers the level it saved, counted from 1; RestoreDC takes that number or a negative
    // one relative to the top.
    const int outer = dc.SaveDC();
    EXPECT_EQ(outer, 1);
    dc.SelectObject(&second);
    dc.SetTextColor(RGB(40, 50, 60));
    dc.SetBkMode(OPAQUE);
    dc.IntersectClipRect(0, 0, 5, 5);
    // Moves the origin after the clip was set. The clip stays at device (0, 0)-(5, 5), which now
    // reads as logical (-7, -7)-(-2, -2).
    dc.SetViewportOrg(7, 7);
    EXPECT_EQ(dc.SaveDC(), 2);
    // Changes only the current state, so the next RestoreDC undoes it.
    dc.IntersectClipRect(0, 0, 1, 1);
    EXPECT_TRUE(dc.RestoreDC(-1));  // back to the second level
    RECT box{};
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{-7, -7, -2, -2}));
    // The state saved first predates the second brush, the clip and the moved origin, so all of
    // these have to be undone.
    EXPECT_TRUE(dc.RestoreDC(outer));
    EXPECT_EQ(dc.GetCurrentBrush(), &first);
    EXPECT_EQ(dc.GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
    // Restoring a level removes it from the stack, so the same number can't be used twice.
    EXPECT_FALSE(dc.RestoreDC(1));  // already restored
    // Takes the local brush out of the DC before it is destroyed.
    dc.SelectStockObject(WHITE_BRUSH);
}

TEST_P(StateTest, ObjectsDeletedWhileSavedStayUsable) {
    Canvas c(10, 10, GetParam());
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.hdc(), brush);
    const int saved = SaveDC(c.hdc());
    // Takes the brush out of the current state, so only the saved level still refers to it.
    SelectObject(c.hdc(), old);
    EXPECT_TRUE(DeleteObject(brush));  // still held by the saved state
    // Selects the deleted brush again; Rectangle must still be able to fill with it.
    RestoreDC(c.hdc(), saved);
    Rectangle(c.hdc(), 0, 0, 4, 4);
    EXPECT_EQ(c.At(2, 2), kRed);
    SelectObject(c.hdc(), old);
}

TEST_P(StateTest, AnisotropicMapping) {
    Canvas c(80, 60, GetParam());
    CDC& dc = c.dc();
    // Comes before the extents, which text mode would not let change.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(200, 100);
    dc.SetViewportOrg(10, 5);
    // 50 over 200 and 25 over 100 both give a factor of 1/4.
    dc.SetViewportExt(50, 25);
    // Logical (0, 0)-(200, 100) is device (10, 5)-(60, 30).
    CBrush brush(kRed);
    const RECT all{0, 0, 200, 100};
    dc.FillRect(&all, &brush);
    EXPECT_EQ(c.Ink(), (RECT{10, 5, 60, 30})) << c.Picture();
    POINT p[2] = {{40, 20}, {200, 100}};
    // (40, 20) becomes (10 + 40 / 4, 5 + 20 / 4) = (20, 10), and (200, 100) becomes (60, 30).
    // DPtoLP below takes the same points back.
    dc.LPtoDP(p, 2);
    EXPECT_EQ(p[0].x, 20);
    EXPECT_EQ(p[0].y, 10);
    EXPECT_EQ(p[1].x, 60);
    dc.DPtoLP(p, 2);
    EXPECT_EQ(p[0].x, 40);
    EXPECT_EQ(p[1].y, 100);
    RECT box{};
    dc.GetClipBox(&box);
    // The clip box comes back in logical units: the canvas's 80 x 60 device rectangle gives (0 -
    // 10) * 4 = -40, (0 - 5) * 4 = -20, (80 - 10) * 4 = 280 and (60 - 5) * 4 = 220.
    EXPECT_EQ(box, (RECT{-40, -20, 280, 220}));
    // Text mode fixes the extents again.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    // Has no effect in text mode.
    dc.SetWindowExt(5, 5);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
}

TEST_P(StateTest, WindowOriginMovesDrawing) {
    Canvas c(20, 20, GetParam());
    // Logical (-1, -1) is now device (0, 0), so the 5 x 5 fill starts in the corner.
    c.dc().SetWindowOrg(-1, -1);
    c.dc().FillSolidRect(-1, -1, 5, 5, kRed);
    EXPECT_EQ(c.Ink(), (RECT{0, 0, 5, 5}));
}

TEST(State, DeviceCapabilities) {
    // Declared before the DC that draws on it, so it is destroyed after it.
    QImage page(850, 1100, QImage::Format_RGB32);
    DeviceDescription printer;
    printer.technology = DT_RASPRINTER;
    printer.dpiX = printer.dpiY = 100;
    // The physical sheet is larger than the 850 x 1100 printable image; the offsets place that
    // image on it.
    printer.physicalWidth = 900;
    printer.physicalHeight = 1150;
    printer.physicalOffsetX = 25;
    printer.physicalOffsetY = 30;
    CDC printerDc, screenDc, memDc;
    ASSERT_TRUE(printerDc.Attach(CreateImageDC(&page, printer)));
    ASSERT_TRUE(screenDc.Attach(CreateScreenDC()));
    // Takes its resolution from the printer, so it reports 100 and not the screen's 96.
    ASSERT_TRUE(memDc.CreateCompatibleDC(&printerDc));
    struct Case {
        const char* name;
        CDC* dc;
        int index;
        int expected;
    };
    // HORZSIZE and VERTSIZE are the image size in whole millimetres: 850 / 100 * 25.4 = 215.9
    // gives 216, and 1100 / 100 * 25.4 = 279.4 gives 279.
    const Case cases[] = {
        {"printer", &printerDc, TECHNOLOGY, DT_RASPRINTER},
        {"printer", &printerDc, LOGPIXELSX, 100},
        {"printer", &printerDc, LOGPIXELSY, 100},
        {"printer", &printerDc, HORZRES, 850},
        {"printer", &printerDc, VERTRES, 1100},
        {"printer", &printerDc, HORZSIZE, 216},
        {"printer", &printerDc, VERTSIZE, 279},
        {"printer", &printerDc, PHYSICALWIDTH, 900},
        {"printer", &printerDc, PHYSICALOFFSETX, 25},
        {"printer", &printerDc, PHYSICALOFFSETY, 30},
        {"memory like printer", &memDc, LOGPIXELSY, 100},
        {"screen", &screenDc, TECHNOLOGY, DT_RASDISPLAY},
        {"screen", &screenDc, LOGPIXELSX, 96},
        {"screen", &screenDc, LOGPIXELSY, 96},
        {"screen", &screenDc, BITSPIXEL, DisplayDepth()},
        {"screen", &screenDc, HORZRES, GetSystemMetrics(SM_CXSCREEN)},
        {"screen", &screenDc, PHYSICALOFFSETX, 0},
        {"screen", &screenDc, PLANES, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dc->GetDeviceCaps(c.index), c.expected) << c.name << " " << c.index;
    }
    EXPECT_GT(DisplayDepth(), 0);
    EXPECT_NE(GetDeviceCaps(screenDc, RASTERCAPS) & RC_STRETCHDIB, 0);
}

TEST(State, ImagesWithARatioKeepDeviceUnits) {
    QImage image(40, 20, QImage::Format_RGB32);
    // With ratio 2 the 40 x 20 pixels count as 20 x 10 device units, and GetDeviceCaps must report
    // those.
    image.setDevicePixelRatio(2);
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreateImageDC(&image)));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 20);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 10);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 7, 3));
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    // The bitmap describes itself in device units, though its image below has twice as many pixels
    // across.
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(BitmapImage(bitmap)->width(), 14);  // sharp on the dense screen
}

TEST(State, SystemColoursAndMetrics) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // Indexes below the first colour and past the last answer 0.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(COLOR_MENUBAR + 1), 0u);
    EXPECT_GE(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    RECT work{};
    EXPECT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
    NONCLIENTMETRICS m{};
    // The caller must state the structure's size in cbSize; with the zero left by the initializer
    // the call fails.
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0));  // no cbSize
    m.cbSize = sizeof(m);
    EXPECT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0));
    // A negative height gives the character height rather than the cell height.
    EXPECT_LT(m.lfCaptionFont.lfHeight, 0);
    EXPECT_STRNE(m.lfMenuFont.lfFaceName, "");
}

}  // namespace
}  // namespace kovanta::test
