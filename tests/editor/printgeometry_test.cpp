// Where the image lands on the printed page: Scale and Fit to Page, centred or not, at the
// printer's resolution, with an unknown image resolution taken as 96 pixels per inch.
#include <gtest/gtest.h>

#include "editor/printgeometry.h"

namespace {

using namespace kovanta::editor;

// A Letter page, 8 x 10.5 inches printable, at `dpi`.
kovanta::PrinterPage LetterAt(int dpi) {
    kovanta::PrinterPage page;
    page.dpiX = page.dpiY = dpi;
    // Multiplying before dividing keeps the half inch in integer arithmetic: 300 * 85 / 10 gives
    // 2550 dots, where 85 / 10 first would give 8 and 2400.
    page.paperWidth = dpi * 85 / 10;
    page.paperHeight = dpi * 11;
    // A quarter inch margin on each side closes the sum: at 300 dpi, 75 + 2400 + 75 is the paper's
    // 2550.
    page.printableLeft = dpi / 4;
    page.printableTop = dpi / 4;
    page.printableWidth = dpi * 8;
    page.printableHeight = dpi * 21 / 2;
    return page;
}

// The expected numbers are worked out by hand for the Letter page, so a change to LetterAt
// invalidates them. Scaling goes through inches: 720 pixels at 72 per inch are 10 inches, 3000
// dots at 300 dpi, wider than the printable 2400 and so clipped. Fit takes the tighter side and
// centres even with the flag off: 100 x 1000 grows by 3.15 to 315 x 3150, with left at (2400 -
// 315) / 2, cut to 1042.
TEST(PrintGeometry, ScaleFitAndCentre) {
    const struct {
        const char* what;
        int dpi;
        int w, h, xDpi, yDpi;
        PrintLayout layout;
        // In printer dots from the corner of the printable area, not of the paper; left goes
        // negative when a centred image is too wide, (2400 - 3000) / 2 = -300.
        RECT rect;
        bool clipped;
    } cases[] = {
        {"scale 100 at 300", 300, 600, 300, 300, 300, {kPrintScale, 100, false}, {0, 0, 600, 300}, false},
        {"scale 100 at 600", 600, 600, 300, 300, 300, {kPrintScale, 100, false}, {0, 0, 1200, 600}, false},
        {"scale 50", 300, 600, 300, 300, 300, {kPrintScale, 50, false}, {0, 0, 300, 150}, false},
        {"own resolution 72", 300, 720, 144, 72, 72, {kPrintScale, 100, false}, {0, 0, 3000, 600}, true},
        {"resolution 0 is 96", 300, 960, 480, 0, 0, {kPrintScale, 100, false}, {0, 0, 3000, 1500}, true},
        {"resolution 0 at 600", 600, 96, 96, 0, 0, {kPrintScale, 100, false}, {0, 0, 600, 600}, false},
        {"different axes", 300, 300, 300, 300, 150, {kPrintScale, 100, false}, {0, 0, 300, 600}, false},
        {"scale centred", 300, 600, 300, 300, 300, {kPrintScale, 100, true}, {900, 1425, 1500, 1725}, false},
        {"centred and too large", 300, 3000, 300, 300, 300, {kPrintScale, 100, true}, {-300, 1425, 2700, 1725}, true},
        {"fit wide", 300, 600, 300, 300, 300, {kPrintFit, 100, false}, {0, 975, 2400, 2175}, false},
        {"fit tall", 300, 100, 1000, 72, 72, {kPrintFit, 5, false}, {1042, 0, 1357, 3150}, false},
        {"fit at 600 ignores scale", 600, 600, 300, 0, 0, {kPrintFit, 300, true}, {0, 1950, 4800, 4350}, false},
    };
    for (const auto& c : cases) {
        const PlacedImage placed = PlaceImageOnPage(LetterAt(c.dpi), c.w, c.h, c.xDpi, c.yDpi, c.layout);
        EXPECT_EQ(placed.rect.left, c.rect.left) << c.what;
        EXPECT_EQ(placed.rect.top, c.rect.top) << c.what;
        EXPECT_EQ(placed.rect.right, c.rect.right) << c.what;
        EXPECT_EQ(placed.rect.bottom, c.rect.bottom) << c.what;
        EXPECT_EQ(placed.clipped, c.clipped) << c.what;
    }
}

TEST(PrintGeometry, AnEmptyImagePlacesNothing) {
    // Only the width is zero here, so one empty side must be enough to give an empty width.
    const PlacedImage placed = PlaceImageOnPage(LetterAt(300), 0, 10, 300, 300, {});
    EXPECT_EQ(placed.rect.right - placed.rect.left, 0);
    EXPECT_FALSE(placed.clipped);
}

}  // namespace
