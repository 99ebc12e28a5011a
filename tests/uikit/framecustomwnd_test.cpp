#include "uikit/framecustomwnd.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

#include "platform/gdi/dc.h"
#include "tests/support/render.h"
#include "uikit/base/skinmngr.h"

namespace {

using E = CFrameCustomWnd::Element;

// Corners 6 x 8 reach 2 pixels beyond the 6 x 6 top and bottom pieces and the 4 x 8 side
// pieces; the edges are 10 pixels long.
constexpr SIZE kSizes[CFrameCustomWnd::kElementCount] = {
    {10, 6}, {10, 6}, {4, 10}, {4, 10}, {6, 8}, {6, 8}, {6, 8}, {6, 8}};

struct Piece {
    E element;
    int x, y, cx, cy;
    bool operator==(const Piece& o) const {
        return element == o.element && x == o.x && y == o.y && cx == o.cx && cy == o.cy;
    }
};

// Records the pieces instead of drawing them.
class RecordingFrame : public CFrameCustomWnd {
public:
    RecordingFrame() : CFrameCustomWnd(kSizes) {}
    std::vector<Piece> pieces;
    std::vector<Piece> Of(E element) const {
        std::vector<Piece> out;
        std::copy_if(pieces.begin(), pieces.end(), std::back_inserter(out),
                     [&](const Piece& p) { return p.element == element; });
        return out;
    }
    void Draw() {
        RECT client{0, 0, 400, 300};
        kovanta::test::DrawToImage(400, 300, [&](CDC* dc) { DrawFrame(&client, dc); });
    }

protected:
    void DrawPiece(CDC*, Element element, int x, int y, int cx, int cy) override {
        pieces.push_back(Piece{element, x, y, cx, cy});
    }
};

TEST(FrameBorder, AFreeBoundIsFramedOnAllSides) {
    RecordingFrame frame;
    const RECT pane{50, 40, 75, 60};  // 25 wide, 20 high
    frame.AddBound(&pane, 0, nullptr);
    frame.Draw();
    // dy = 8 - 6 = 2, dx = 6 - 4 = 2; a 25-pixel edge is 10 + 10 + a 5-pixel cut.
    const std::vector<Piece> top{{E::kTop, 50, 32, 0, 0}, {E::kTop, 60, 32, 0, 0},
                                 {E::kTop, 70, 32, 5, 6}};
    EXPECT_EQ(frame.Of(E::kTop), top);
    const std::vector<Piece> bottom{{E::kBottom, 50, 62, 0, 0}, {E::kBottom, 60, 62, 0, 0},
                                    {E::kBottom, 70, 62, 5, 6}};
    EXPECT_EQ(frame.Of(E::kBottom), bottom);
    const std::vector<Piece> left{{E::kLeft, 44, 40, 0, 0}, {E::kLeft, 44, 50, 0, 0}};
    EXPECT_EQ(frame.Of(E::kLeft), left);
    const std::vector<Piece> right{{E::kRight, 77, 40, 0, 0}, {E::kRight, 77, 50, 0, 0}};
    EXPECT_EQ(frame.Of(E::kRight), right);
    struct Corner {
        E element;
        int x, y;
    } corners[] = {{E::kTopLeft, 44, 32}, {E::kTopRight, 75, 32}, {E::kBottomLeft, 44, 60},
                   {E::kBottomRight, 75, 60}};
    for (const Corner& c : corners) {
        const std::vector<Piece> expected{{c.element, c.x, c.y, 0, 0}};
        EXPECT_EQ(frame.Of(c.element), expected) << c.element;
    }
}

TEST(FrameBorder, JoinedSidesAndTheirNeighbours) {
    struct Case {
        const char* what;
        UINT joined;
        int part;        // which part rectangle is given, -1 for none
        RECT neighbour;
        int left, right, top, bottom, corners;  // piece counts
    } cases[] = {
        {"left joined, no neighbour", CFrameCustomWnd::kJoinLeft, -1, {}, 0, 2, 3, 3, 2},
        {"top joined, no neighbour", CFrameCustomWnd::kJoinTop, -1, {}, 2, 2, 0, 3, 2},
        {"top joined along a 40-pixel neighbour", CFrameCustomWnd::kJoinTop, 3,
         RECT{10, 10, 50, 20}, 2, 2, 4, 3, 2},
        {"bottom joined along a 5-pixel neighbour", CFrameCustomWnd::kJoinBottom, 2,
         RECT{0, 0, 5, 5}, 2, 2, 3, 1, 2},
        {"all sides joined, no neighbours",
         CFrameCustomWnd::kJoinLeft | CFrameCustomWnd::kJoinRight | CFrameCustomWnd::kJoinTop |
             CFrameCustomWnd::kJoinBottom,
         -1, {}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingFrame frame;
        const RECT pane{50, 40, 75, 60};
        SkinBoundParts parts;
        if (c.part >= 0) parts.parts[c.part] = c.neighbour;
        frame.AddBound(&pane, c.joined, &parts);
        frame.Draw();
        EXPECT_EQ(frame.Of(E::kLeft).size(), size_t(c.left)) << c.what;
        EXPECT_EQ(frame.Of(E::kRight).size(), size_t(c.right)) << c.what;
        EXPECT_EQ(frame.Of(E::kTop).size(), size_t(c.top)) << c.what;
        EXPECT_EQ(frame.Of(E::kBottom).size(), size_t(c.bottom)) << c.what;
        const size_t corners = frame.Of(E::kTopLeft).size() + frame.Of(E::kTopRight).size() +
                               frame.Of(E::kBottomLeft).size() + frame.Of(E::kBottomRight).size();
        EXPECT_EQ(corners, size_t(c.corners)) << c.what;
    }
}

TEST(FrameBorder, TwoPanesSideBySideShareASeam) {
    // The tree on the left, the thumbnails joined to it on their left.
    const RECT tree{20, 40, 120, 140};
    struct Case {
        const char* what;
        RECT thumbs;
        std::vector<Piece> seam;  // the joint pieces at the seam
    } cases[] = {
        {"equal tops and bottoms: straight bridges",
         RECT{130, 40, 300, 140},
         {{E::kTop, 120, 32, 0, 0}, {E::kBottom, 120, 142, 0, 0}}},
        {"different tops and bottoms: corner pieces at the seam",
         RECT{130, 50, 300, 130},
         {{E::kBottomLeft, 124, 40, 0, 0}, {E::kTopLeft, 124, 132, 0, 0}}},
    };
    for (const Case& c : cases) {
        RecordingFrame frame;
        frame.AddBound(&tree, CFrameCustomWnd::kJoinRight, nullptr);
        SkinBoundParts parts;
        parts.parts[0] = tree;
        frame.AddBound(&c.thumbs, CFrameCustomWnd::kJoinLeft, &parts);
        frame.Draw();
        // The tree has no right side and no right corners; the thumbnails no left ones.
        for (const Piece& p : frame.Of(E::kRight)) EXPECT_NE(p.x, tree.right + 2) << c.what;
        EXPECT_TRUE(frame.Of(E::kLeft).size() == 10) << c.what;  // the tree's left side only
        EXPECT_EQ(frame.Of(E::kTopRight).size(), 1u) << c.what;      // the thumbnails'
        EXPECT_EQ(frame.Of(E::kBottomRight).size(), 1u) << c.what;
        // The bridge runs from past the tree's right edge piece (120 + 4 + 2) to the thumbnails;
        // the joint pieces sit at 120 + 2 + 4 / 2 where the tops differ.
        const int bridgeY = c.thumbs.top - 6 - 2;
        std::vector<Piece> bridge;
        for (const Piece& p : frame.Of(E::kTop))
            if (p.y == bridgeY && p.x >= 126 && p.x < c.thumbs.left) bridge.push_back(p);
        const std::vector<Piece> expected{{E::kTop, 126, bridgeY, 4, 6}};
        EXPECT_EQ(bridge, expected) << c.what;
        for (const Piece& joint : c.seam)
            EXPECT_NE(std::find(frame.pieces.begin(), frame.pieces.end(), joint),
                      frame.pieces.end())
                << c.what << ": element " << joint.element << " at " << joint.x << ","
                << joint.y;
    }
}

TEST(FrameBorder, ARightJunctionEndsItsBridgeWithAJoint) {
    // The tool bar joined on its right to the album container with the same top.
    RecordingFrame frame;
    const RECT toolBar{18, 100, 200, 178};
    const RECT container{231, 100, 400, 250};
    SkinBoundParts parts;
    parts.parts[1] = container;
    frame.AddBound(&toolBar, CFrameCustomWnd::kJoinRight, &parts);
    frame.Draw();
    // The bridge runs from 200 to 231 - 2 - 4 = 225: 25 pixels, two pieces and a 5-pixel cut;
    // the top joint follows at the bridge's end; the bottoms differ, so a top-right corner
    // closes the seam below.
    const int topY = 100 - 6 - 2;
    std::vector<Piece> top;
    for (const Piece& p : frame.Of(E::kTop))
        if (p.x >= 200) top.push_back(p);
    const std::vector<Piece> expected{{E::kTop, 200, topY, 0, 0},
                                      {E::kTop, 210, topY, 0, 0},
                                      {E::kTop, 220, topY, 5, 6},
                                      {E::kTop, 225, topY, 0, 0}};
    EXPECT_EQ(top, expected);
    const std::vector<Piece> corner{{E::kTopRight, 231 - 2 - 2 - 6, 180, 0, 0}};
    EXPECT_EQ(frame.Of(E::kTopRight), corner);
}

TEST(FrameBorder, WithoutBoundsOnlyTheBackgroundIsPainted) {
    CFrameCustomWnd frame(kSizes);
    RECT client{0, 0, 40, 30};
    const QImage image = kovanta::test::DrawToImage(
        40, 30, [&](CDC* dc) { frame.DrawFrame(&client, dc); }, 0xFF000000);
    for (QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)})
        EXPECT_EQ(image.pixel(p) & 0xFFFFFF, 0x96B1DCu) << p.x() << "," << p.y();
}

TEST(FrameBorder, ElementsTheSkinLacksDrawNothing) {
    // Without a loaded skin every element measures 0 x 0: no edge or bridge is tiled (the
    // corners are asked for, and draw nothing).
    g_skinMngr.Release();
    class Counting : public CFrameCustomWnd {
    public:
        int edges = 0;

    protected:
        void DrawPiece(CDC*, Element element, int, int, int, int) override {
            if (element < kTopLeft) ++edges;
        }
    } frame;
    const RECT pane{10, 10, 100, 100};
    frame.AddBound(&pane, 0, nullptr);
    const RECT joined{110, 20, 118, 90};
    SkinBoundParts parts;
    parts.parts[0] = pane;
    frame.AddBound(&joined, CFrameCustomWnd::kJoinLeft, &parts);
    RECT client{0, 0, 120, 120};
    kovanta::test::DrawToImage(120, 120, [&](CDC* dc) { frame.DrawFrame(&client, dc); });
    EXPECT_EQ(frame.edges, 0);
}

TEST(FrameBorder, SetBoundMovesAndKeepsTheJoinedSides) {
    CFrameCustomWnd frame(kSizes);
    const RECT a{0, 0, 10, 10}, b{5, 5, 50, 50}, n{60, 5, 90, 50};
    const int index = frame.AddBound(&a, CFrameCustomWnd::kJoinRight, nullptr);
    frame.SetBound(index, &b, nullptr);
    EXPECT_EQ(frame.GetBound(index).rc.right, 50);
    EXPECT_EQ(frame.GetBound(index).joined, CFrameCustomWnd::kJoinRight);
    EXPECT_EQ(frame.GetBound(index).parts[1].right, 0);
    SkinBoundParts parts;
    parts.parts[1] = n;
    frame.SetBound(index, &b, &parts);
    EXPECT_EQ(frame.GetBound(index).parts[1].left, 60);
    frame.SetBound(7, &a, nullptr);  // no such bound: nothing
    EXPECT_EQ(frame.GetBoundCount(), 1);
}

}  // namespace
