// Regions: shapes against their edges, combinations, and filling and framing them.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

struct Probe {
    int x, y;
    bool inside;
};

struct ShapeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    HRGN (*make)();
    // Right and bottom are exclusive. An empty box means the bounds are not checked.
    RECT box;
    std::vector<Probe> probes;
};

TEST(Region, ShapesAgainstTheirEdges) {
    // Static so that the capture-free lambdas can use the points. The slanted side runs along x +
    // y = 10: (4, 4) lies inside it, while (5, 5) lies on it and counts as outside.
    static const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // The points go from tip to tip, so the outline winds twice around the centre. ALTERNATE
    // leaves (20, 20) out, WINDING keeps it in, and the tips belong to both.
    static const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    const ShapeCase cases[] = {
        {"rectangle", [] { return CreateRectRgn(2, 3, 8, 9); }, {2, 3, 8, 9},
         {{2, 3, true}, {7, 8, true}, {8, 8, false}, {7, 9, false}, {1, 3, false}}},
        {"inverted rectangle", [] { return CreateRectRgn(8, 9, 2, 3); }, {2, 3, 8, 9},
         {{2, 3, true}, {8, 9, false}}},
        {"round rectangle", [] { return CreateRoundRectRgn(0, 0, 20, 10, 8, 8); }, {0, 0, 20, 10},
         {{0, 0, false}, {19, 0, false}, {0, 9, false}, {19, 9, false},
          {10, 0, true}, {10, 9, true}, {0, 5, true}, {19, 5, true}, {20, 5, false}, {10, 10, false}}},
        {"ellipse", [] { return CreateEllipticRgn(0, 0, 21, 11); }, {0, 0, 21, 11},
         {{10, 5, true}, {0, 5, true}, {20, 5, true}, {10, 0, true}, {10, 10, true},
          {1, 1, false}, {19, 9, false}, {21, 5, false}}},
        {"triangle", [] { return CreatePolygonRgn(triangle, 3, ALTERNATE); }, {0, 0, 9, 9},
         {{0, 0, true}, {8, 0, true}, {0, 8, true}, {4, 4, true}, {5, 5, false}, {9, 9, false}}},
        {"star alternate", [] { return CreatePolygonRgn(star, 5, ALTERNATE); }, {},
         {{20, 20, false}, {20, 8, true}, {5, 14, true}}},
        {"star winding", [] { return CreatePolygonRgn(star, 5, WINDING); }, {},
         {{20, 20, true}, {20, 8, true}, {5, 14, true}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRgn rgn;
        // Attach takes ownership, so each shape is deleted with rgn at the end of its round.
        ASSERT_TRUE(rgn.Attach(c.make()));
        RECT box{};
        EXPECT_NE(rgn.GetRgnBox(&box), ERROR);
        if (c.box.right > 0) {  // the stars' boxes depend on rounding at their tips
            EXPECT_EQ(box, c.box);
        }
        for (const Probe& p : c.probes)
            EXPECT_EQ(bool(rgn.PtInRegion(p.x, p.y)), p.inside) << p.x << ", " << p.y;
    }
}

TEST(Region, CombineModes) {
    struct Case {
        int mode;
        // The kind of region CombineRgn answers, which tells one rectangle from several.
        int result;
        std::vector<Probe> probes;
    };
    // a = (0, 0, 10, 10), b = (5, 0, 15, 10)
    const Case cases[] = {
        {RGN_OR, SIMPLEREGION, {{0, 0, true}, {14, 9, true}, {15, 0, false}}},
        {RGN_AND, SIMPLEREGION, {{5, 0, true}, {9, 9, true}, {4, 0, false}, {10, 0, false}}},
        {RGN_DIFF, SIMPLEREGION, {{4, 0, true}, {5, 0, false}}},
        {RGN_XOR, COMPLEXREGION, {{4, 0, true}, {5, 0, false}, {10, 0, true}, {9, 5, false}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0, true}, {10, 0, false}}},
    };
    // XOR leaves two separate strips, x 0 to 4 and x 10 to 14, hence COMPLEXREGION; the other
    // results are single rectangles. DIFF takes b away from a, so the order of the sources
    // matters, and COPY uses a alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CRgn a, b, out;
        a.CreateRectRgn(0, 0, 10, 10);
        b.CreateRectRgn(5, 0, 15, 10);
        // CombineRgn writes into an existing region, so the destination must be created first,
        // even if empty.
        out.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(out.CombineRgn(&a, &b, c.mode), c.result);
        for (const Probe& p : c.probes)
            EXPECT_EQ(bool(out.PtInRegion(p.x, p.y)), p.inside) << p.x << ", " << p.y;
    }
    CRgn a, empty;
    a.CreateRectRgn(0, 0, 4, 4);
    empty.CreateRectRgn(0, 0, 0, 0);
    // An empty result is a valid region and is reported differently from a failure.
    EXPECT_EQ(empty.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
    // OR needs both sources, so a null second one is an error.
    EXPECT_EQ(CombineRgn(empty, a, nullptr, RGN_OR), ERROR);
}

TEST(Region, FillAndFrame) {
    Canvas c(20, 20);
    CRgn rgn;
    rgn.CreateRectRgn(2, 2, 12, 10);
    CBrush red(RGB(255, 0, 0)), blue(RGB(0, 0, 255));
    // Filled before it is framed; the other way round the red would cover the border.
    c.dc().FillRgn(&rgn, &red);
    // The border lies inside the region: columns 2, 3, 10 and 11 at the sides, rows 2 and 9 at top
    // and bottom. The ink therefore keeps the region's own box.
    c.dc().FrameRgn(&rgn, &blue, 2, 1);
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 12, 10})) << c.Picture();
    EXPECT_EQ(c.At(2, 5), RGB(0, 0, 255));   // two units wide at the sides
    EXPECT_EQ(c.At(3, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.At(4, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(11, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.At(10, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.At(9, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(6, 2), RGB(0, 0, 255));   // one unit high at top and bottom
    EXPECT_EQ(c.At(6, 3), RGB(255, 0, 0));
    EXPECT_EQ(c.At(6, 9), RGB(0, 0, 255));
    EXPECT_EQ(c.At(6, 8), RGB(255, 0, 0));
}

TEST(Region, FrameOfAnEllipseFollowsItsEdge) {
    Canvas c(30, 20);
    CRgn rgn;
    rgn.CreateEllipticRgn(0, 0, 30, 20);
    CBrush blue(RGB(0, 0, 255));
    c.dc().FrameRgn(&rgn, &blue, 1, 1);
    // The ellipse touches its box at the middle of each side, so the frame must show there, while
    // the corner (0, 0) stays empty.
    EXPECT_EQ(c.At(15, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(0, 10), RGB(0, 0, 255));
    EXPECT_EQ(c.At(15, 10), RGB(255, 255, 255));  // hollow inside
    EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
    // The frame reaches all four sides of the box, and nothing is drawn beyond it.
    EXPECT_EQ(c.Ink(), (RECT{0, 0, 30, 20}));
}

}  // namespace
}  // namespace kovanta::test
