#include "uikit/skinframewnd.h"

#include <gtest/gtest.h>

#include "platform/ui/framewnd.h"
#include "platform/ui/winapi.h"
#include "uikit/base/skinmngr.h"

namespace {

const CSkinFrameWnd::Metrics kMetrics{24, 19, SIZE{16, 14}, 4};

TEST(SkinFrame, ClassifiesWindowPoints) {
    struct Case {
        int x, y, hit;
    } cases[] = {
        {2, 16, HTLEFT},          // inside the left edge, below the top corner zone
        {2, 15, HTTOPLEFT},
        {16, 2, HTTOP},
        {15, 2, HTTOPLEFT},
        {598, 5, HTTOPRIGHT},
        {598, 200, HTRIGHT},
        {598, 399, HTBOTTOMRIGHT},
        {300, 399, HTBOTTOM},
        {2, 399, HTBOTTOMLEFT},
        {300, 200, HTCLIENT},
        {300, 43, HTCLIENT},      // the first row below the menu bar
        {300, 10, HTCAPTION},
        {300, 30, HTCAPTION},     // the menu bar moves the window too
        {25, 10, HTSYSMENU},
        {590, 10, HTSKIN_CLOSE},
        {590, 22, HTSKIN_CLOSE},  // the button columns span the whole caption
        {570, 10, HTSKIN_MAXIMIZE},
        {550, 10, HTSKIN_MINIMIZE},
        {580, 10, HTCAPTION},     // the gap between two buttons
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSkinFrameWnd::Classify(c.x, c.y, 600, 400, kMetrics), c.hit)
            << c.x << "," << c.y;
}

TEST(SkinFrame, ButtonsAndClientArea) {
    RECT close = CSkinFrameWnd::ButtonRect(HTSKIN_CLOSE, 600, kMetrics);
    RECT max = CSkinFrameWnd::ButtonRect(HTSKIN_MAXIMIZE, 600, kMetrics);
    RECT min = CSkinFrameWnd::ButtonRect(HTSKIN_MINIMIZE, 600, kMetrics);
    EXPECT_EQ(close.left, 600 - 16 - 3);
    EXPECT_EQ(max.left, close.left - 19);
    EXPECT_EQ(min.left, max.left - 19);
    EXPECT_EQ(close.top, 5);  // centred in a caption higher than the button
    CSkinFrameWnd::Metrics tall = kMetrics;
    tall.button.cy = 30;
    EXPECT_EQ(CSkinFrameWnd::ButtonRect(HTSKIN_CLOSE, 600, tall).top, 0);
    RECT inset = CSkinFrameWnd::ClientInset(600, 400, kMetrics);
    EXPECT_EQ(inset.left, 4);
    EXPECT_EQ(inset.top, 43);
    EXPECT_EQ(inset.right, 596);
    EXPECT_EQ(inset.bottom, 396);
}

class SkinFrameWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Skinned", WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE,
                                   RECT{100, 100, 700, 500}));
        ASSERT_TRUE(skin_.Attach(frame_));
        m_ = CSkinFrameWnd::GetMetrics();
    }
    void TearDown() override {
        if (frame_) frame_->DestroyWindow();
        g_skinMngr.Release();
    }
    POINT Screen(int hit) {
        RECT w;
        frame_->GetWindowRect(&w);
        RECT b = CSkinFrameWnd::ButtonRect(hit, w.right - w.left, m_);
        return POINT{w.left + (b.left + b.right) / 2, w.top + (b.top + b.bottom) / 2};
    }
    int HitAt(int hit) {
        POINT p = Screen(hit);
        return skin_.OnNcHitTest(p.x, p.y);
    }
    CFrameWnd* frame_ = nullptr;
    CSkinFrameWnd skin_;
    CSkinFrameWnd::Metrics m_{};
};

TEST_F(SkinFrameWindow, TheCaptionFollowsTheSkin) {
    EXPECT_EQ(m_.button.cx, g_skinMngr.GetElementWidth(kSkinMinButton));
    EXPECT_GE(m_.captionHeight, m_.button.cy + 6);
}

TEST_F(SkinFrameWindow, HoverPressAndReleaseOfTheButtons) {
    EXPECT_EQ(HitAt(HTSKIN_CLOSE), HTSKIN_CLOSE);
    EXPECT_STREQ(skin_.CloseFace().GetString(), "IDB_SKIN_CLOSE_BUTTON_OVER");
    EXPECT_STREQ(skin_.MinFace().GetString(), "IDB_SKIN_MIN_BUTTON");
    // Pressed on close, released elsewhere: nothing happens and the faces are plain again.
    EXPECT_TRUE(skin_.OnNcLButtonDown(HTSKIN_CLOSE, 0, 0));
    EXPECT_STREQ(skin_.CloseFace().GetString(), "IDB_SKIN_CLOSE_BUTTON_CLICK");
    skin_.OnNcLButtonUp(HTCAPTION);
    EXPECT_STREQ(skin_.CloseFace().GetString(), "IDB_SKIN_CLOSE_BUTTON");
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    EXPECT_FALSE(frame_->IsZoomed());
    // Maximise swaps the face to restore; restore swaps it back.
    EXPECT_EQ(HitAt(HTSKIN_MAXIMIZE), HTSKIN_MAXIMIZE);
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_MAX_BUTTON_OVER");
    EXPECT_TRUE(skin_.OnNcLButtonDown(HTSKIN_MAXIMIZE, 0, 0));
    skin_.OnNcLButtonUp(HTSKIN_MAXIMIZE);
    EXPECT_TRUE(frame_->IsZoomed());
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_RESTORE_BUTTON");
    EXPECT_EQ(HitAt(HTSKIN_MAXIMIZE), HTSKIN_MAXIMIZE);
    EXPECT_STREQ(skin_.MaxFace().GetString(), "IDB_SKIN_RESTORE_BUTTON_OVER");
    // A press on the caption outside the buttons, or on the menu bar outside its items, is left
    // to the system (it moves the window).
    RECT w;
    frame_->GetWindowRect(&w);
    EXPECT_FALSE(skin_.OnNcLButtonDown(HTCAPTION, w.left + 200, w.top + 5));
    EXPECT_FALSE(skin_.OnNcLButtonDown(HTCAPTION, w.left + 5, w.top + m_.captionHeight + 2));
}

}  // namespace
