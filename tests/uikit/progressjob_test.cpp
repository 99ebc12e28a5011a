// The status-bar progress: where its bar goes in the pane, and a counted job's bar from Begin to
// End in the status bar of an application's main window.
#include "uikit/progressjob.h"

#include <gtest/gtest.h>

#include "data/ids/toolkit.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/winapp.h"
#include "tests/support/pump.h"
#include "uikit/base/programsettings.h"
#include "uikit/statusbarcustom.h"
#include "uikit/statusprogressctrl.h"

namespace {

TEST(StatusProgressRect, TakesItsShareRightOfTheCaption) {
    struct Case {
        const char* what;
        RECT pane;
        int caption, blank, percent;
        RECT expected;
    } cases[] = {
        {"80 % of what the caption leaves", {0, 0, 300, 20}, 60, 4, 80, {76, 2, 255, 18}},
        {"the whole rest", {10, 5, 110, 25}, 20, 5, 100, {50, 7, 110, 23}},
        {"a caption wider than the pane: no width", {0, 0, 50, 20}, 60, 4, 80, {76, 2, 76, 18}},
        {"heights under ten keep the whole height", {0, 0, 300, 9}, 10, 2, 50, {18, 0, 159, 9}},
    };
    for (const Case& c : cases) {
        const RECT r = kovanta::StatusProgressRect(c.pane, c.caption, c.blank, c.percent);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

TEST(ProgressJob, CountsWithoutAStatusBar) {
    CProgressJob job;
    job.End();  // without Begin: nothing happens
    EXPECT_FALSE(job.IsActive());
    job.Begin();
    EXPECT_TRUE(job.IsActive());
    EXPECT_EQ(job.GetBar()->IsCreated(), FALSE);  // no main window: the bar stays unmade
    job.AddWork(200, TRUE);
    EXPECT_EQ(job.GetPercent(), 0);
    job.AddWork(50, FALSE);
    EXPECT_EQ(job.GetPercent(), 25);
    job.SetAmount(199, FALSE);
    EXPECT_EQ(job.GetPercent(), 99);  // truncated
    job.Reset(FALSE);
    EXPECT_EQ(job.GetDone(), 0.0);
    EXPECT_EQ(job.GetTotal(), 200.0);
    job.Reset(TRUE);
    EXPECT_EQ(job.GetTotal(), 0.0);
    job.AddWork(10, FALSE);
    EXPECT_EQ(job.GetPercent(), 0);  // a total of 0 keeps the bar at its start
}

// An application whose main window has a skinned status bar.
class StatusBarProgress : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_THICKFRAME | WS_VISIBLE,
                                   RECT{0, 0, 600, 200}));
        app_.m_pMainWnd = frame_;
        const UINT ids[] = {0, 0};
        ASSERT_TRUE(bar_.Create(frame_));
        ASSERT_TRUE(bar_.SetIndicators(ids, 2));
        bar_.SetPaneInfo(0, 0, SBPS_NORMAL, 400);
        bar_.SetPaneInfo(1, 0, SBPS_NORMAL, 100);
        bar_.MoveWindow(0, 170, 600, 30);
    }
    void TearDown() override {
        app_.m_pMainWnd = nullptr;
        frame_->DestroyWindow();
    }
    CWinApp app_{"progress"};
    CFrameWnd* frame_ = nullptr;
    CStatusBarCustom bar_;
};

TEST_F(StatusBarProgress, BarFollowsTheWorkAndGoesAtTheEnd) {
    CProgressJob job;
    job.Begin();
    CStatusProgressCtrl* bar = job.GetBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsCreated());
    EXPECT_EQ(bar->GetParent(), &bar_);
    EXPECT_EQ(bar->GetDlgCtrlID(), int(CStatusProgressCtrl::kId));
    EXPECT_EQ(bar->GetStartColor(), CStatusProgressCtrl::kStartColor);
    EXPECT_EQ(bar->GetEndColor(), CStatusProgressCtrl::kEndColor);
    EXPECT_STREQ(bar_.GetPaneText(0).GetString(), LoadStr(IDS_STATUS_LOADING).GetString());
    // The bar stands right of the caption, inside the first pane.
    RECT pane{}, placed{};
    bar_.GetItemRect(0, &pane);
    bar->GetWindowRect(&placed);
    bar_.ScreenToClient(&placed);
    EXPECT_GT(placed.left, pane.left);
    EXPECT_LE(placed.right, pane.right);
    EXPECT_GT(placed.right, placed.left);
    EXPECT_GT(placed.top, pane.top);
    EXPECT_LT(placed.bottom, pane.bottom);

    job.AddWork(400, TRUE);
    job.AddWork(100, FALSE);
    EXPECT_EQ(bar->GetStoredPos(), 25);

    // A second Begin replaces the bar with a fresh one at its start.
    job.Begin();
    ASSERT_NE(job.GetBar(), nullptr);
    EXPECT_EQ(job.GetBar()->GetStoredPos(), 0);
    EXPECT_EQ(job.GetDone(), 0.0);

    job.End();
    EXPECT_FALSE(job.IsActive());
    EXPECT_EQ(job.GetBar(), nullptr);
    EXPECT_EQ(bar_.GetDlgItem(int(CStatusProgressCtrl::kId)), nullptr);
    EXPECT_STREQ(bar_.GetPaneText(0).GetString(), LoadStr(IDS_STATUS_READY).GetString());
}

// The main window's status bar: the prompt and two narrow panes, then the stretched pane whose
// indicator id is 0. The bar and its caption go into that pane, which takes the width left.
TEST_F(StatusBarProgress, BarStandsInTheStretchedPaneOfIndicatorZero) {
    const UINT ids[] = {61217, 61218, 0, 59137};
    ASSERT_TRUE(bar_.SetIndicators(ids, 4));
    bar_.SetPaneInfo(0, 61217, SBPS_NORMAL, 120);
    bar_.SetPaneInfo(1, 61218, SBPS_NORMAL, 60);
    bar_.SetPaneInfo(2, 0, SBPS_NORMAL, 10);
    bar_.SetPaneInfo(3, 59137, SBPS_NORMAL, 40);
    bar_.StretchFirstPane();
    bar_.MoveWindow(0, 170, 600, 30);
    CProgressJob job;
    job.Begin();
    CStatusProgressCtrl* bar = job.GetBar();
    ASSERT_NE(bar, nullptr);
    RECT stretched{}, placed{};
    bar_.GetItemRect(2, &stretched);
    bar->GetWindowRect(&placed);
    bar_.ScreenToClient(&placed);
    EXPECT_GT(stretched.right - stretched.left, 300);
    EXPECT_GT(placed.left, stretched.left);
    EXPECT_LE(placed.right, stretched.right);
    // 80 % of what the caption leaves of a pane over 300 pixels wide.
    EXPECT_GT(placed.right - placed.left, 200);
    EXPECT_STREQ(bar_.GetPaneText(2).GetString(), LoadStr(IDS_STATUS_LOADING).GetString());
    // The window grows while it loads: the bar takes the pane's new width at the next paint.
    bar_.MoveWindow(0, 170, 900, 30);
    bar_.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    bar_.GetItemRect(2, &stretched);
    bar->GetWindowRect(&placed);
    bar_.ScreenToClient(&placed);
    EXPECT_GT(stretched.right - stretched.left, 600);
    EXPECT_GT(placed.right - placed.left, 450);
    EXPECT_LE(placed.right, stretched.right);
    job.End();
    EXPECT_STREQ(bar_.GetPaneText(2).GetString(), LoadStr(IDS_STATUS_READY).GetString());
}

}  // namespace
