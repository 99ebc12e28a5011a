// The album container's rectangles and its four layout cases.
#include <gtest/gtest.h>

#include "uikit/albumcontainer.h"

namespace kovanta {
namespace {

// Comparing edge by edge makes a failure name the edge that is off, and `what` tells which
// rectangle it belongs to.
void ExpectRect(const RECT& got, const RECT& want, const char* what) {
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST(AlbumContainerLayout, RectanglesInsideTheMargin) {
    // The margin leaves 390 x 290 inside. The larger rectangles add 16, a bar's thickness, to the
    // right, the bottom or both: 395 + 16 = 411 and 295 + 16 = 311. The bars stop at 379 and 279,
    // which leaves a 16 x 16 corner free.
    const ContainerRects r = ComputeContainerRects(RECT{0, 0, 400, 300}, 5);
    ExpectRect(r.r0, RECT{5, 5, 395, 295}, "R0");
    ExpectRect(r.r1, RECT{5, 5, 395, 311}, "R1");
    ExpectRect(r.r2, RECT{5, 5, 411, 295}, "R2");
    ExpectRect(r.r3, RECT{5, 5, 411, 311}, "R3");
    ExpectRect(r.rh, RECT{5, 279, 379, 295}, "RH");
    ExpectRect(r.rv, RECT{379, 5, 395, 279}, "RV");
}

TEST(AlbumContainerLayout, FourCasesClipTheViewsOwnBars) {
    const ContainerRects r = ComputeContainerRects(RECT{0, 0, 400, 300}, 5);
    // Regions start at 0, 0, while the bars keep the container's coordinates. With both bars the
    // region is 390 - 16 = 374 by 290 - 16 = 274; with 20-pixel system bars it is 370 x 270. With
    // only one bar needed, that bar also takes the corner: the horizontal one ends at 395 instead
    // of 379, the vertical one at 295 instead of 279.
    struct Case {
        const char* what;
        bool horz, vert;
        int w, h;
        RECT region, rh, rv;
        bool vertEnabled, horzEnabled;
    } cases[] = {
        {"both", true, true, 16, 16, {0, 0, 374, 274}, {5, 279, 379, 295}, {379, 5, 395, 279},
         true, true},
        // Fits: both bars stay shown but disabled; the region cuts the bars off R3.
        {"none", false, false, 16, 16, {0, 0, 390, 290}, {5, 279, 379, 295}, {379, 5, 395, 279},
         false, false},
        {"horizontal only", true, false, 16, 16, {0, 0, 406, 274}, {5, 279, 395, 295},
         {379, 5, 395, 279}, false, true},
        {"vertical only: its bar runs the full height", false, true, 16, 16, {0, 0, 374, 306},
         {5, 279, 379, 295}, {379, 5, 395, 295}, true, false},
        // A system bar 20 pixels wide clips 20 pixels while the skinned bar stays 16 wide.
        {"both, wide system bars", true, true, 20, 20, {0, 0, 370, 270}, {5, 279, 379, 295},
         {379, 5, 395, 279}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContainerCase got = ComputeContainerCase(r, c.horz, c.vert, c.w, c.h);
        ExpectRect(got.region, c.region, "view region");
        ExpectRect(got.rh, c.rh, "horizontal bar");
        ExpectRect(got.rv, c.rv, "vertical bar");
        EXPECT_EQ(got.vertEnabled, c.vertEnabled);
        EXPECT_EQ(got.horzEnabled, c.horzEnabled);
    }
}

}  // namespace
}  // namespace kovanta
