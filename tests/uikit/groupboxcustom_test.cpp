// The group boxes: the rounded frame's caption box (cut where the caption is too wide), the
// window's shape of frame ring and caption only, its painting in its colours, and the plain
// frame that never shows its caption.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/groupbox.h"
#include "uikit/groupboxcustom.h"

namespace {

using kovanta::test::PixelAt;
using kovanta::test::RgbOf;

TEST(GroupBoxRegions, CaptionBox) {
    struct Case {
        int width;
        SIZE extent;
        RECT expected;
    } cases[] = {
        {200, {60, 16}, {15, 2, 85, 18}},
        {200, {159, 16}, {15, 2, 184, 18}},   // cx + 10 < w - 30: still fits
        {200, {160, 16}, {15, 2, 185, 18}},   // wider than w - 40: cut at w - 15
        {200, {500, 15}, {15, 3, 185, 17}},   // halves round toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extent.cx);
        const RECT r = kovanta::GroupBoxCaptionRect(c.width, c.extent);
        EXPECT_EQ(CRect(r), CRect(c.expected));
    }
    EXPECT_EQ(CRect(kovanta::GroupBoxOuterRect(200, 100)), CRect(0, 10, 200, 90));
    EXPECT_EQ(CRect(kovanta::GroupBoxInnerRect(200, 100, 1)), CRect(1, 11, 199, 89));
}

class GroupBoxCustomTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent_.Make(300, 200)); }
    void Make(LPCSTR caption) {
        box_ = std::make_unique<CGroupBoxCustom>(caption);
        ASSERT_TRUE(box_->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 110},
                                   &parent_, 4));
    }
    bool InShape(int x, int y) { return box_->GetShapeRegion().PtInRegion(x, y) != FALSE; }

    kovanta::test::RecorderWnd parent_{{}};
    std::unique_ptr<CGroupBoxCustom> box_;
};

TEST_F(GroupBoxCustomTest, TheShapeIsTheRingAndTheCaption) {
    Make(nullptr);
    const struct {
        int x, y;
        bool in;
    } points[] = {
        {100, 10, true},  {100, 89, true}, {0, 50, true}, {199, 50, true},  // the one-pixel ring
        {100, 11, false}, {100, 50, false}, {1, 50, false},                // the inside
        {100, 9, false},  {100, 90, false},                                // outside the frame
        {0, 10, false},   // a rounded corner
    };
    for (const auto& p : points) EXPECT_EQ(InShape(p.x, p.y), p.in) << p.x << "," << p.y;
    EXPECT_EQ(box_->GetCaption(), CString(""));

    // A caption adds its box at once.
    box_->SetCaption("Options");
    EXPECT_TRUE(InShape(20, 10));
    EXPECT_TRUE(InShape(20, 14));
    EXPECT_FALSE(InShape(20, 30));
    RECT box{};
    ::GetRgnBox(box_->GetCaptionRegion(), &box);
    EXPECT_EQ(box.left, 15);
    EXPECT_LT(box.right, 185);
}

TEST_F(GroupBoxCustomTest, PaintsFrameAndCaptionInItsColours) {
    Make("Size");
    box_->SetFrameColor(0x0000FF);
    box_->SetCaptionBkColor(0x00FF00);
    box_->SetCaptionColor(0xFF0000);
    const QImage image = kovanta::test::RepaintedImage(*box_);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(PixelAt(image, 100, 89), RgbOf(0x0000FF));
    EXPECT_EQ(PixelAt(image, 16, 3), RgbOf(0x00FF00));
    bool text = false;
    for (int x = 20; x < 60; ++x)
        for (int y = 3; y < 17; ++y) text |= PixelAt(image, x, y) != RgbOf(0x00FF00) &&
                                             PixelAt(image, x, y) != RgbOf(0x0000FF);
    EXPECT_TRUE(text);
}

TEST(GroupBox, AGreyFrameAroundWhiteAndNoCaption) {
    kovanta::test::RecorderWnd parent{{}};
    ASSERT_TRUE(parent.Make(200, 200));
    CGroupBox box;
    ASSERT_TRUE(box.Create("Caption", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, RECT{10, 10, 110, 70},
                           &parent, 6));
    box.Invalidate();
    box.UpdateWindow();
    const QImage image = kovanta::test::ShownImageAfterPainting(box.m_hWnd);
    ASSERT_FALSE(image.isNull());
    const int s = image.width() / 100;  // the screen's pixel ratio
    EXPECT_EQ(PixelAt(image, 0, 30 * s), RgbOf(CGroupBox::kFrameColor));
    EXPECT_EQ(PixelAt(image, 50 * s, 59 * s), RgbOf(CGroupBox::kFrameColor));
    // The caption is never drawn: the inside is all white.
    for (int x = 2; x < 98; x += 3)
        for (int y = 2; y < 58; y += 3)
            ASSERT_EQ(PixelAt(image, x * s, y * s), 0xFFFFFFu) << x << "," << y;
}

}  // namespace
