#include "uikit/statusbarcustom.h"

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/paintdc.h"

namespace {

constexpr UINT kIds[] = {0, 0, 0};

class StatusBar : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Status", WS_THICKFRAME | WS_VISIBLE,
                                   RECT{0, 0, 400, 200}));
        ASSERT_TRUE(bar_.Create(frame_));
        ASSERT_TRUE(bar_.SetIndicators(kIds, 3));
        bar_.MoveWindow(0, 170, 400, 30);
        for (int i = 0; i < 3; ++i) bar_.SetPaneInfo(i, 0, SBPS_NORMAL, 100);
    }
    void TearDown() override {
        if (frame_) frame_->DestroyWindow();
    }
    // Paints the bar into a bitmap and answers the colour at (x, y).
    COLORREF PixelAfterPaint(int x, int y) {
        CClientDC window(frame_);
        CDC screen;
        screen.CreateCompatibleDC(&window);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&window, 400, 30);
        CBitmap* old = screen.SelectObject(&bitmap);
        bar_.DrawBar(&screen);
        COLORREF c = screen.GetPixel(x, y);
        screen.SelectObject(old);
        return c;
    }
    CFrameWnd* frame_ = nullptr;
    CStatusBarCustom bar_;
};

TEST_F(StatusBar, PaintsFlatPanesWithLightAndDarkLines) {
    RECT part;
    bar_.GetItemRect(0, &part);
    const int separator = part.right + 4;
    struct Case {
        int x, y;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {50, 0, CStatusBarCustom::kDarkLine, "top edge"},
        {0, 15, CStatusBarCustom::kDarkLine, "left edge"},
        {50, 1, CStatusBarCustom::kLightLine, "second row"},
        {1, 15, CStatusBarCustom::kLightLine, "second column"},
        {separator, 15, CStatusBarCustom::kDarkLine, "separator, dark side"},
        {separator + 1, 15, CStatusBarCustom::kLightLine, "separator, light side"},
        {separator + 3, 25, CStatusBarCustom::kBackground, "background"},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelAfterPaint(c.x, c.y), c.colour) << c.what;
}

TEST_F(StatusBar, TheSeparatorPaneStretches) {
    const UINT ids[] = {61217, 0, 61218};
    CStatusBarCustom bar;
    ASSERT_TRUE(bar.Create(frame_));
    bar.SetIndicators(ids, 3);
    bar.StretchFirstPane();
    EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_STRETCH);
    EXPECT_FALSE(bar.GetPaneStyle(0) & SBPS_STRETCH);
}

}  // namespace
