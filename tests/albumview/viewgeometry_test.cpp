// The album view's arithmetic as tables: page cell sizes per zoom mode, the grid, insert
// positions, drop markers, scrolling into view, wheel steps and auto-scroll.
#include <gtest/gtest.h>

#include "albumview/viewgeometry.h"

namespace kovanta {
namespace {

// SIZE and RECT are plain structs without an equality operator, so these overloads compare them
// field by field.
bool Same(const SIZE& a, const SIZE& b) {
    return a.cx == b.cx && a.cy == b.cy;
}
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The margin of 5 comes off once, then the tighter side decides. 600 - 5 = 595 high gives 595 * 13
// / 14 = 552.5 wide, cut to 552. For two side by side, (800 - 5) / 2 = 397.5 gives a height of
// 428.07; working from the cut value 397 would give 427.
TEST(ViewGeometry, FitSizeKeepsTheAspectInsideTheMargin) {
    struct Case {
        SIZE available;
        double w, h;
        int n;
        SIZE expected;
    } cases[] = {
        {{800, 600}, 13, 14, 1, {552, 595}},  // the height limits
        {{300, 600}, 13, 14, 1, {295, 317}},  // the width limits
        {{800, 600}, 13, 14, 2, {397, 428}},  // two side by side share the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.cx << "x" << c.available.cy << " n=" << c.n);
        const SIZE got = FitSize(c.available, c.w, c.h, c.n, 5);
        EXPECT_TRUE(Same(got, c.expected)) << got.cx << " x " << got.cy;
    }
}

TEST(ViewGeometry, PageCellSizePerZoomMode) {
    // The copies below are taken after the fields they share are set, so each differs from `base`
    // in one field. At 1/96 inch per pixel the page is 960 x 1200 pixels at full size.
    PageCellInput base;
    base.client = {800, 600};
    base.margin = 5;
    base.pageWidth = 10;
    base.pageHeight = 12.5;
    base.inchX = base.inchY = 1.0 / 96;
    PageCellInput tiny = base;
    tiny.client = {20, 20};
    PageCellInput narrow = base;
    narrow.client = {30, 600};
    PageCellInput tallPixels = base;
    // Pixels twice as tall, so the same height in inches takes half as many of them.
    tallPixels.inchY = 1.0 / 48;
    struct Case {
        const char* what;
        int mode;
        // A reference to one of the inputs above, which have to outlive the table.
        const PageCellInput& in;
        SIZE expected;
    } cases[] = {
        {"fit width", 0, base, {795, 993}},
        {"fit page", 1, base, {476, 595}},
        {"two pages", 2, base, {397, 496}},
        {"10%", 3, base, {96, 120}},
        {"25%", 4, base, {240, 300}},
        {"50%", 5, base, {480, 600}},
        {"100%", 6, base, {960, 1200}},
        {"fit height (stored mode 12)", 12, base, {476, 595}},
        {"an unknown stored mode is Fit Page", 9, base, {476, 595}},
        {"a negative stored mode is Fit Page", -1, base, {476, 595}},
        {"a tiny window still gets 32 x 32", 1, tiny, {32, 32}},
        {"a narrow fit width is raised on both sides", 0, narrow, {32, 32}},
        {"fit width follows the pixel aspect", 0, tallPixels, {795, 496}},
    };
    // Fit width gives 795 * 12.5 / 10 = 993.75, cut to 993, and 496 with the tall pixels. The
    // narrow pane comes to 25 x 31, below the minimum on both sides, so both become 32 and the
    // page's aspect is given up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SIZE got = ComputePageSize(c.mode, c.in);
        EXPECT_TRUE(Same(got, c.expected)) << got.cx << " x " << got.cy;
    }
}

TEST(ViewGeometry, ColumnsAreAtLeastOneAndTwoInTwoPageMode) {
    struct Case {
        int width, cell, mode, expected;
    } cases[] = {
        {800, 397, 2, 2}, {300, 397, 2, 2},  // two pages keep two columns even when narrower
        {300, 960, 6, 1},                    // 100 % in a narrow pane: one column, never 0
        {1000, 240, 4, 4}, {0, 100, 1, 1}, {200, 100, 1, 2},
    };
    // Whole cells that fit are counted: 1000 / 240 gives 4. A pane of width 0 still gives 1, which
    // keeps later divisions by the column count valid.
    for (const Case& c : cases)
        EXPECT_EQ(ColumnCount(c.width, c.cell, c.mode), c.expected)
            << c.width << "/" << c.cell << " mode " << c.mode;
}

TEST(ViewGeometry, ExtentHasOneCellAtLeastAndWholeRows) {
    struct Case {
        int count, columns;
        SIZE expected;
    } cases[] = {
        {0, 2, {200, 150}}, {1, 1, {100, 150}}, {4, 2, {200, 300}},
        {5, 2, {200, 450}}, {7, 3, {300, 450}},
    };
    // The width is the full column count even when the last row is not full, and a started row
    // counts whole: 5 pages in 2 columns take 3 rows, 450 high. An empty album keeps the room of
    // one row.
    for (const Case& c : cases) {
        const SIZE got = ItemsExtent(c.count, c.columns, SIZE{100, 150});
        EXPECT_TRUE(Same(got, c.expected)) << c.count << " pages in " << c.columns;
    }
}

TEST(ViewGeometry, GridIndexClampsTheColumnAndTheCount) {
    struct Case {
        POINT doc;
        int expected;
    } cases[] = {
        {{10, 10}, 0},   {{150, 10}, 1},
        {{250, 10}, 1},  // right of the last column: the last column
        {{10, 160}, 2},  {{150, 310}, 5},  // the empty cell after the last page: the count
        {{10, 1000}, 5},                   // below the last row: the count
        {{-5, -5}, 0},
    };
    // Cells are 100 x 150 with 2 columns and 5 pages. The point (10, 160) lies in row 1, column 0,
    // so the index is 1 * 2 + 0 = 2. An index equal to the count means no page is there, so a
    // caller must check before using it.
    for (const Case& c : cases)
        EXPECT_EQ(GridIndex(c.doc, SIZE{100, 150}, 2, 5), c.expected) << c.doc.x << "," << c.doc.y;
}

// With several columns the horizontal centre decides the side; with one column the vertical centre
// does. The item from 150 to 300 has its centre at 225, so y = 260 is after and y = 160 before,
// although x = 90 lies far right. Past the end, the result is after the last item, index 4 of 5,
// and the item's rectangle is left empty.
TEST(ViewGeometry, InsertPositionSidesAndThePlacePastTheEnd) {
    struct Case {
        POINT doc;
        int grid, columns;
        RECT item;
        int index;
        bool after;
    } cases[] = {
        {{60, 10}, 0, 2, {0, 0, 100, 150}, 0, true},    // right of the centre, in a row
        {{40, 10}, 0, 2, {0, 0, 100, 150}, 0, false},
        {{10, 500}, 5, 2, {0, 0, 0, 0}, 4, true},       // past the last item
        {{10, 260}, 1, 1, {0, 150, 100, 300}, 1, true},  // one column: below the centre
        {{90, 160}, 1, 1, {0, 150, 100, 300}, 1, false},
    };
    for (const Case& c : cases) {
        const InsertPosition p = ComputeInsertPosition(c.doc, c.grid, 5, c.columns, c.item);
        EXPECT_EQ(p.index, c.index) << c.doc.x << "," << c.doc.y;
        EXPECT_EQ(p.after, c.after) << c.doc.x << "," << c.doc.y;
    }
}

// The bar lies inside the item, on its side edge when pages stand in a row and on its top or
// bottom edge in a single column. It matches the side that ComputeInsertPosition picks.
TEST(ViewGeometry, DropMarkersAreFourPixelBarsAtTheEdges) {
    const RECT item{100, 0, 200, 150};
    struct Case {
        bool after;
        int columns;
        RECT expected;
    } cases[] = {
        {true, 2, {196, 0, 200, 150}},
        {false, 2, {100, 0, 104, 150}},
        {true, 1, {100, 146, 200, 150}},
        {false, 1, {100, 0, 200, 4}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(DropMarkerRect(item, c.after, c.columns), c.expected))
            << c.after << " " << c.columns;
}

// The shift is the smallest that brings the rectangle in: a bottom at 350 against 300 gives 50. A
// rectangle longer than the view cannot fit, so its start is lined up instead: 150 - 100 = 50, not
// 500 - 300 = 200.
TEST(ViewGeometry, EnsureVisibleShiftsByTheNearerEdge) {
    const RECT visible{0, 100, 200, 300};
    struct Case {
        const char* what;
        RECT wanted;
        SIZE shift;
    } cases[] = {
        {"inside", {10, 120, 50, 200}, {0, 0}},
        {"above", {10, 50, 50, 90}, {0, -50}},
        {"below", {10, 280, 50, 350}, {0, 50}},
        {"longer than the view: its start", {10, 50, 50, 400}, {0, -50}},
        {"longer, starting inside: its start", {10, 150, 50, 500}, {0, 50}},
        {"left", {-30, 120, 20, 200}, {-30, 0}},
        {"right", {180, 120, 260, 200}, {60, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SIZE got = EnsureVisibleShift(visible, c.wanted);
        EXPECT_TRUE(Same(got, c.shift)) << got.cx << "," << got.cy;
    }
}

TEST(ViewGeometry, WheelStepFollowsTheZoomMode) {
    // Indexed by zoom mode, 0 to 6. The second argument, 42, is the step in use so far and must
    // not show through for these modes.
    const int expected[] = {100, 75, 75, 25, 50, 75, 100};
    for (int mode = 0; mode < 7; ++mode) EXPECT_EQ(WheelStep(mode, 42), expected[mode]) << mode;
    EXPECT_EQ(WheelStep(kZoomFitHeight, 42), 42) << "a mode without a step keeps the last";
}

TEST(ViewGeometry, AutoScrollZonesAndLimits) {
    const RECT client{0, 0, 200, 100};
    // The zones reach 15 pixels in from the edges, and the boundary counts: 15 and 185 hit, 16 and
    // 184 do not. In a corner both directions apply.
    struct Zone {
        POINT point;
        bool hit;
        double dx, dy;
    } zones[] = {
        {{100, 50}, false, 0, 0},     {{5, 50}, true, -0.05, 0},   {{195, 50}, true, 0.05, 0},
        {{100, 5}, true, 0, -0.05},   {{100, 95}, true, 0, 0.05},  {{5, 95}, true, -0.05, 0.05},
        {{16, 50}, false, 0, 0},      {{15, 50}, true, -0.05, 0},  {{184, 50}, false, 0, 0},
        {{185, 50}, true, 0.05, 0},
    };
    for (const Zone& z : zones) {
        // Started at 9 so that a miss must write zeros too, and a caller never scrolls by a
        // leftover value.
        double dx = 9, dy = 9;
        EXPECT_EQ(AutoScrollStep(z.point, client, &dx, &dy), z.hit) << z.point.x << "," << z.point.y;
        EXPECT_DOUBLE_EQ(dx, z.dx);
        EXPECT_DOUBLE_EQ(dy, z.dy);
    }
    // The step is a share of the item size: 0.05 * 300 = 15 down, 0.05 * 200 = 10 across. From 695
    // that would be 710, but the limit is 1000 - 300 = 700. With a total smaller than the client
    // the limit would be negative, so the result stays at 0.
    struct Move {
        POINT from;
        double dx, dy;
        SIZE total;
        POINT to;
    } moves[] = {
        {{0, 100}, 0, 0.05, {400, 1000}, {0, 115}},   // 5 % of an item
        {{0, 695}, 0, 0.05, {400, 1000}, {0, 700}},   // not past the total less the client
        {{0, 10}, 0, -0.05, {400, 1000}, {0, 0}},     // not above 0
        {{195, 0}, 0.05, 0, {400, 1000}, {200, 0}},
        {{0, 0}, 0.05, 0.05, {100, 100}, {0, 0}},     // a total smaller than the client
    };
    for (const Move& m : moves) {
        const POINT to = AutoScrollTarget(m.from, SIZE{200, 300}, m.dx, m.dy, m.total, {200, 300});
        EXPECT_EQ(to.x, m.to.x) << m.from.x << "," << m.from.y;
        EXPECT_EQ(to.y, m.to.y) << m.from.x << "," << m.from.y;
    }
}

}  // namespace
}  // namespace kovanta
