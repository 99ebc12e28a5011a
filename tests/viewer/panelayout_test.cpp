#include "viewer/panelayout.h"

#include <gtest/gtest.h>

#include "viewer/windowlayout.h"

namespace kovanta::viewer {
namespace {

void ExpectRect(const RECT& r, int l, int t, int rr, int b, const char* what) {
    EXPECT_EQ(r.left, l) << what;
    EXPECT_EQ(r.top, t) << what;
    EXPECT_EQ(r.right, rr) << what;
    EXPECT_EQ(r.bottom, b) << what;
}

PaneLayout Sized(int w, int h) {
    PaneLayout layout;
    layout.ComputeDefault(w, h, kDefaultToolBarSize);
    layout.LayoutTopButtons(w, h, kDefaultToolBarSize);
    layout.PlaceBars();
    return layout;
}

TEST(PaneLayout, DefaultLayoutOf800By600) {
    PaneLayout l;
    l.ComputeDefault(800, 600, kDefaultToolBarSize);
    ExpectRect(l.folderBox, 5, 10, 480, 30, "folder box");
    ExpectRect(l.refreshButton, 725, 7, 749, 31, "refresh");
    ExpectRect(l.viewSwitch, 754, 7, 795, 31, "view switch");
    ExpectRect(l.tree, 18, 53, 263, 203, "tree");
    ExpectRect(l.thumbnails, 270, 53, 782, 203, "thumbnails");
    ExpectRect(l.ThumbnailInner(), 275, 61, 777, 195, "thumbnail inner");
    ExpectRect(l.albumName, 5, 226, 240, 246, "album name");
    ExpectRect(l.toolBar, 18, 269, 200, 347, "tool bar");
    ExpectRect(l.info, 18, 383, 238, 577, "information");
    ExpectRect(l.albumContainer, 269, 239, 782, 577, "album container");
    ExpectRect(l.albumView, 0, 8, 508, 330, "album view");
    l.PlaceBars();
    ExpectRect(l.bar1, 263, 53, 270, 203, "bar 1");
    ExpectRect(l.bar2, 251, 383, 256, 577, "bar 2");
    ExpectRect(l.bar3, 256, 216, 782, 226, "bar 3");
    l.UpdateMinTrack();
    EXPECT_EQ(l.minTrack.cx, 408);  // album container left + 138
    EXPECT_EQ(l.minTrack.cy, 556);  // information top + 173
}

TEST(PaneLayout, ResizingKeepsTheBarsAndGrowsTheRightAndLowerPanes) {
    PaneLayout l = Sized(800, 600);
    l.LayoutTopButtons(1000, 700, kDefaultToolBarSize);
    ExpectRect(l.tree, 18, 53, 263, 203, "tree");
    ExpectRect(l.thumbnails, 270, 53, 982, 203, "thumbnails");
    ExpectRect(l.info, 18, 383, 238, 677, "information");
    ExpectRect(l.albumContainer, 269, 239, 982, 677, "album container");
    ExpectRect(l.albumView, 0, 8, 708, 430, "album view");
}

TEST(PaneLayout, StoredPercentagesLandWithinTheDragBounds) {
    struct Case {
        float p1, p2, p3;
        int treeRight, infoRight, treeBottom;
    } cases[] = {
        // Tree-thumbnail 10 % of 1000 pixels: the tree keeps 250 pixels from its left edge.
        {10, 30, 40, 268, 287, 267},
        // A horizontal percentage below the floor: the upper panes end at tree top + 110 - 13.
        {40, 30, 5.5f, 400, 287, 150},
        // Percentages past the far bounds stop where a drag stops.
        {99, 99, 99, 862, 849, 424},
        // The information column keeps the tool bar and 13 pixels.
        {40, 6, 40, 400, 200, 267},
    };
    for (const Case& c : cases) {
        PaneLayout l = Sized(800, 600);
        const float p[3] = {c.p1, c.p2, c.p3};
        l.PlaceFromPercents(p, SIZE{1000, 700}, 700, kDefaultToolBarSize);
        SCOPED_TRACE(testing::Message() << c.p1 << " " << c.p2 << " " << c.p3);
        EXPECT_EQ(l.tree.right, c.treeRight);
        EXPECT_EQ(l.thumbnails.left, c.treeRight + 7);
        EXPECT_EQ(l.info.right, c.infoRight);
        EXPECT_EQ(l.albumName.right, c.infoRight);
        EXPECT_EQ(l.tree.bottom, c.treeBottom);
        EXPECT_EQ(l.thumbnails.bottom, c.treeBottom);
        EXPECT_EQ(l.albumContainer.left, c.infoRight + 31);
        EXPECT_EQ(l.bar1.left, c.treeRight);
        EXPECT_EQ(l.bar2.left, c.infoRight + 13);
        EXPECT_EQ(l.bar3.top, c.treeBottom + 13);
    }
}

TEST(PaneLayout, DragsStopAtTheirBounds) {
    struct Case {
        int bar, edge, expected;
    } cases[] = {
        {1, 0, 268},      // the tree keeps its floor (the same floor as at start-up)
        {1, 500, 500},    // inside
        {1, 2000, 862},   // 120 pixels before the thumbnail pane's right edge
        {2, 0, 213},      // 13 pixels right of the album tool bar
        {2, 2000, 862},   // 120 pixels before the album container's right edge
        {3, 0, 163},      // 110 pixels below the tree's top
        {3, 2000, 437},   // 240 pixels above the album container's bottom
    };
    for (const Case& c : cases) {
        PaneLayout l = Sized(1000, 700);
        l.ApplyDrag(c.bar, c.edge, 8, 1000, 700, kDefaultToolBarSize);
        SCOPED_TRACE(testing::Message() << "bar " << c.bar << " to " << c.edge);
        int got = c.bar == 1 ? l.bar1.left : c.bar == 2 ? l.bar2.left : l.bar3.top;
        EXPECT_EQ(got, c.expected);
    }
}

TEST(PaneLayout, DraggedPercentagesReproduceTheLayoutAtTheNextStart) {
    const int w = 1000, h = 700;
    PaneLayout dragged = Sized(w, h);
    dragged.ApplyDrag(1, 230, 7, w, h, kDefaultToolBarSize);  // below the floor: stops at it
    dragged.ApplyDrag(2, 321, 0, w, h, kDefaultToolBarSize);
    dragged.ApplyDrag(3, 301, 0, w, h, kDefaultToolBarSize);
    CWindowLayout stored;
    RECT client{0, 0, w, h};
    stored.SetPanePercent(client, dragged.bar1, 1);
    stored.SetPanePercent(client, dragged.bar2, 2);
    stored.SetPanePercent(client, dragged.bar3, 3);
    // What the settings keep: whole percentages.
    float kept[3];
    for (int i = 0; i < 3; ++i) kept[i] = float(CWindowLayout::StoredPercent(stored.m_percents[i]));
    PaneLayout restarted = Sized(w, h);
    restarted.PlaceFromPercents(kept, SIZE{w, h}, h, kDefaultToolBarSize);
    // Whole percentages of 1000 and 700 pixels are 10 and 7 pixels apart: the nearest one is
    // at most half of that away.
    EXPECT_NEAR(restarted.bar1.left, dragged.bar1.left, 5);
    EXPECT_GE(restarted.bar1.left, 268);
    EXPECT_NEAR(restarted.bar2.left, dragged.bar2.left, 5);
    EXPECT_NEAR(restarted.bar3.top, dragged.bar3.top, 4);
}

}  // namespace
}  // namespace kovanta::viewer
