// The focus frame and the 3-D edges that controls draw, at pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include "platform/gdi/syscolor.h"
#include "tests/platform/gdi/canvas.h"

namespace kovanta::test {
namespace {

// The tests draw on a white canvas and read units back, so kWhite also stands for a unit left
// untouched. Focus frames are checked by inversion, which a second identical call must undo; edges
// are checked ring by ring against the current system colours rather than fixed values.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(FocusRect, InvertsEveryOtherUnitOfTheRingAndGoesAwayWhenDrawnAgain) {
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        Canvas canvas(10, 8, ratio);
        const RECT r{1, 1, 9, 7};
        ASSERT_TRUE(::DrawFocusRect(canvas.hdc(), &r));
        EXPECT_EQ(canvas.At(1, 1), kBlack);
        EXPECT_EQ(canvas.At(2, 1), kWhite);
        EXPECT_EQ(canvas.At(3, 1), kBlack);
        EXPECT_EQ(canvas.At(1, 2), kWhite);
        EXPECT_EQ(canvas.At(8, 6), kBlack);  // (8 - 1) + (6 - 1) is even
        EXPECT_EQ(canvas.At(4, 4), kWhite);  // inside
        // Half the ring stays white, yet the box still spans the whole rectangle, because each
        // side has at least one inverted unit. The right edge is exclusive: the last inked column
        // is 8, giving 9.
        EXPECT_EQ(canvas.Ink(), (RECT{1, 1, 9, 7}));
        ::DrawFocusRect(canvas.hdc(), &r);
        // Ink returns all zeros only when no unit differs from white, so this covers the whole
        // canvas.
        EXPECT_EQ(canvas.Ink(), (RECT{0, 0, 0, 0}));
    }
}

struct EdgeCase {
    const char* name;
    UINT edge;
    UINT flags;
    // System colours expected on the outer ring (left, top, right, bottom), then the inner one;
    // -1 where the background stays.
    int outer[4];
    int inner[4];
    // The rectangle after the call. With BF_ADJUST each drawn side moves in by one unit per ring,
    // so two rings turn {0, 0, 20, 16} into {2, 2, 18, 14}; without the flag it is unchanged.
    RECT adjusted;
};

TEST(DrawEdge, RingsTakeTheSystemColoursOfTheirEdge) {
    // Zero is itself a valid system colour index, so the marker has to be negative.
    const int none = -1;
    const EdgeCase cases[] = {
        {"raised", EDGE_RAISED, BF_RECT | BF_ADJUST,
         {COLOR_3DLIGHT, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW},
         {COLOR_3DHILIGHT, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DSHADOW},
         {2, 2, 18, 14}},
        {"sunken", EDGE_SUNKEN, BF_RECT | BF_ADJUST,
         {COLOR_3DSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DHILIGHT},
         {COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_3DLIGHT},
         {2, 2, 18, 14}},
        {"etched", EDGE_ETCHED, BF_RECT,
         {COLOR_3DSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DHILIGHT},
         {COLOR_3DHILIGHT, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DSHADOW},
         {0, 0, 20, 16}},
        {"only the bottom side", BDR_RAISEDOUTER, BF_BOTTOM | BF_ADJUST,
         {none, none, none, COLOR_3DDKSHADOW},
         {none, none, none, none},
         {0, 0, 20, 15}},
        {"flat", EDGE_RAISED, BF_RECT | BF_FLAT,
         {COLOR_3DSHADOW, COLOR_3DSHADOW, COLOR_3DSHADOW, COLOR_3DSHADOW},
         {COLOR_3DFACE, COLOR_3DFACE, COLOR_3DFACE, COLOR_3DFACE},
         {0, 0, 20, 16}},
    };
    for (const int ratio : {1, 2}) {
        for (const EdgeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at ratio " << ratio);
            Canvas canvas(20, 16, ratio);
            // Made afresh for each case, since BF_ADJUST changes it in place.
            RECT r{0, 0, 20, 16};
            ASSERT_TRUE(::DrawEdge(canvas.hdc(), &r, c.edge, c.flags));
            EXPECT_EQ(r, c.adjusted);
            auto expect = [&](int x, int y, int colour) {
                EXPECT_EQ(canvas.At(x, y), colour < 0 ? kWhite : ::GetSysColor(colour))
                    << "at " << x << ", " << y;
            };
            // The middle of each side, on each ring.
            for (int ring = 0; ring < 2; ++ring) {
                const int* colours = ring == 0 ? c.outer : c.inner;
                // Ring 1 is sampled at (1, 8), (10, 1), (18, 8) and (10, 14). Points halfway along
                // the sides avoid the corners, where two colours meet.
                const int d = ring;
                expect(d, 8, colours[0]);
                expect(10, d, colours[1]);
                expect(19 - d, 8, colours[2]);
                expect(10, 15 - d, colours[3]);
            }
            expect(10, 8, -1);  // the middle stays
        }
    }
}

TEST(DrawEdge, MiddleFillsTheInsideWithTheFaceColour) {
    Canvas canvas(20, 16);
    RECT r{0, 0, 20, 16};
    ::DrawEdge(canvas.hdc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    EXPECT_EQ(canvas.At(10, 8), ::GetSysColor(COLOR_3DFACE));
    // A null device context must be reported as failure.
    EXPECT_FALSE(::DrawEdge(nullptr, &r, EDGE_RAISED, BF_RECT));
}

}  // namespace
}  // namespace kovanta::test
