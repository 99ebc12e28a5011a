#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cmath>
#include <memory>

#include "tests/platform/ui/uitest.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

TEST(Window, CreationSendsCreateThenSizeAndMove) {
    Log log;
    LogWnd top(&log, "top", {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    ASSERT_TRUE(top.Make(nullptr, 0, RECT{10, 20, 110, 100}));
    EXPECT_EQ(log, (Log{"top:NCCREATE", "top:CREATE", "top:SIZE", "top:MOVE", "top:SHOWWINDOW"}));
    EXPECT_TRUE(::IsWindow(top.m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(top.m_hWnd), &top);
}

// A window whose WM_CREATE refuses is destroyed at once and creation fails.
class RefusingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RefusingWnd, LogWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(Window, RefusedCreateDestroysTheWindow) {
    Log log;
    RefusingWnd wnd(&log, "w", {WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    EXPECT_FALSE(wnd.Make(nullptr));
    EXPECT_EQ(log, (Log{"w:CREATE", "w:DESTROY", "w:NCDESTROY"}));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST(Window, DestroyReachesParentFirstAndNcDestroyLast) {
    Log log;
    const std::vector<UINT> watched{WM_DESTROY, WM_NCDESTROY};
    LogWnd top(&log, "top", watched);
    LogWnd child(&log, "child", watched);
    LogWnd grandchild(&log, "grand", watched);
    ASSERT_TRUE(top.Make(nullptr));
    ASSERT_TRUE(child.Make(&top, 1));
    ASSERT_TRUE(grandchild.Make(&child, 2));
    const HWND childHwnd = child.m_hWnd;
    ::PostMessage(childHwnd, WM_USER + 1);
    ::SetTimer(childHwnd, 7, 1, nullptr);
    ASSERT_TRUE(top.DestroyWindow());
    EXPECT_EQ(log, (Log{"top:DESTROY", "child:DESTROY", "grand:DESTROY", "grand:NCDESTROY",
                        "child:NCDESTROY", "top:NCDESTROY"}));
    EXPECT_FALSE(::IsWindow(childHwnd));
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(childHwnd), nullptr);
    // Nothing queued for the destroyed window is left to deliver.
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, childHwnd, 0, 0, PM_REMOVE));
    EXPECT_FALSE(::KillTimer(childHwnd, 7));
}

TEST(Window, OwnedWindowsGoBeforeTheirOwner) {
    Log log;
    const std::vector<UINT> watched{WM_NCDESTROY};
    LogWnd owner(&log, "owner", watched);
    LogWnd popup(&log, "popup", watched);
    ASSERT_TRUE(owner.Make(nullptr));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, RECT{0, 0, 10, 10}, &owner, 0));
    EXPECT_EQ(::GetParent(popup.m_hWnd), owner.m_hWnd);  // a popup's parent is its owner
    EXPECT_EQ(::GetWindow(popup.m_hWnd, GW_OWNER), owner.m_hWnd);
    owner.DestroyWindow();
    EXPECT_EQ(log, (Log{"popup:NCDESTROY", "owner:NCDESTROY"}));
}

TEST(Window, DeletingTheObjectDestroysItsWindow) {
    Log log;
    HWND hwnd = nullptr;
    {
        LogWnd wnd(&log, "w");
        ASSERT_TRUE(wnd.Make(nullptr));
        hwnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(Window, TreeIdsStylesAndText) {
    Log log;
    LogWnd top(&log, "top"), a(&log, "a"), b(&log, "b");
    ASSERT_TRUE(top.Make(nullptr));
    ASSERT_TRUE(a.Make(&top, 101));
    ASSERT_TRUE(b.Make(&top, 102, RECT{0, 0, 10, 10}, WS_VISIBLE | WS_TABSTOP | WS_GROUP));
    EXPECT_EQ(::GetDlgItem(top.m_hWnd, 102), b.m_hWnd);
    EXPECT_EQ(::GetDlgItem(top.m_hWnd, 999), nullptr);
    EXPECT_EQ(b.GetDlgCtrlID(), 102);
    EXPECT_EQ(a.GetParent(), &top);
    EXPECT_TRUE(top.IsChild(&b));
    EXPECT_FALSE(a.IsChild(&b));
    // The newest child is on top of the z-order.
    EXPECT_EQ(::GetWindow(top.m_hWnd, GW_CHILD), b.m_hWnd);
    EXPECT_EQ(::GetWindow(b.m_hWnd, GW_HWNDNEXT), a.m_hWnd);
    EXPECT_EQ(b.GetStyle() & (WS_CHILD | WS_TABSTOP | WS_GROUP | WS_VISIBLE),
              WS_CHILD | WS_TABSTOP | WS_GROUP | WS_VISIBLE);
    EXPECT_TRUE(b.ModifyStyle(WS_TABSTOP, WS_BORDER));
    EXPECT_EQ(b.GetStyle() & (WS_TABSTOP | WS_BORDER), WS_BORDER);
    EXPECT_FALSE(b.ModifyStyle(0, WS_BORDER));  // nothing changed

    top.SetWindowText("Grüße");  // 7 bytes of UTF-8
    EXPECT_EQ(top.GetWindowText(), "Grüße");
    EXPECT_EQ(top.GetWindowTextLength(), 7);
    char small[5];
    // A short buffer takes whole characters only: "Gr" and the two bytes of "ü" fit, "ß" not.
    EXPECT_EQ(::GetWindowText(top.m_hWnd, small, sizeof small), 4);
    EXPECT_STREQ(small, "Grü");
}

TEST(Window, VisibilityFollowsParentsAndEnableSendsWmEnable) {
    Log log;
    LogWnd top(&log, "top", {WM_SHOWWINDOW, WM_ENABLE});
    LogWnd child(&log, "child", {WM_SHOWWINDOW, WM_ENABLE});
    ASSERT_TRUE(top.Make(nullptr, 0, RECT{0, 0, 100, 100}, 0));
    ASSERT_TRUE(child.Make(&top, 1));
    EXPECT_EQ(log, (Log{"child:SHOWWINDOW"}));  // created visible
    log.clear();
    EXPECT_FALSE(child.IsWindowVisible());  // its own bit is set, its parent's not
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
    top.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_TRUE(child.ShowWindow(SW_HIDE));  // answers the previous state
    EXPECT_FALSE(child.IsWindowVisible());
    child.EnableWindow(FALSE);
    EXPECT_FALSE(child.IsWindowEnabled());
    EXPECT_FALSE(kovanta::ui::WindowWidget(child.m_hWnd)->isEnabled());
    EXPECT_EQ(log, (Log{"top:SHOWWINDOW", "child:SHOWWINDOW", "child:ENABLE"}));  // hide, disable
}

TEST(Window, GeometryAndCoordinateConversions) {
    Log log;
    LogWnd top(&log, "top", {WM_SIZE, WM_MOVE});
    LogWnd child(&log, "child");
    ASSERT_TRUE(top.Make(nullptr, 0, RECT{100, 50, 400, 250}));
    ASSERT_TRUE(child.Make(&top, 1, RECT{10, 20, 60, 50}));
    RECT r;
    child.GetClientRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{0, 0, 50, 30}));
    child.GetWindowRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{110, 70, 160, 100}));

    struct Case {
        POINT client;
        POINT screen;
    } cases[] = {{{0, 0}, {110, 70}}, {{-5, 3}, {105, 73}}, {{49, 29}, {159, 99}}};
    for (const Case& c : cases) {
        POINT p = c.client;
        child.ClientToScreen(&p);
        EXPECT_EQ(p.x, c.screen.x);
        EXPECT_EQ(p.y, c.screen.y);
        child.ScreenToClient(&p);
        EXPECT_EQ(p.x, c.client.x);
        EXPECT_EQ(p.y, c.client.y);
    }
    POINT inTop{0, 0};
    ::MapWindowPoints(child.m_hWnd, top.m_hWnd, &inTop, 1);
    EXPECT_EQ(inTop.x, 10);
    EXPECT_EQ(inTop.y, 20);

    log.clear();
    top.MoveWindow(100, 50, 200, 100);  // size only
    EXPECT_EQ(log, (Log{"top:SIZE"}));
    log.clear();
    top.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(log, (Log{"top:MOVE"}));
    top.GetWindowRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{5, 6, 205, 106}));
}

TEST(Window, FocusAndCaptureTellBothWindows) {
    Log log;
    const std::vector<UINT> watched{WM_SETFOCUS, WM_KILLFOCUS, WM_CAPTURECHANGED};
    LogWnd top(&log, "top", watched), a(&log, "a", watched), b(&log, "b", watched);
    ASSERT_TRUE(top.Make(nullptr));
    ASSERT_TRUE(a.Make(&top, 1));
    ASSERT_TRUE(b.Make(&top, 2));
    a.SetFocus();
    log.clear();
    EXPECT_EQ(b.SetFocus(), &a);
    EXPECT_EQ(CWnd::GetFocus(), &b);
    a.SetCapture();
    b.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &b);
    ::ReleaseCapture();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(log, (Log{"a:KILLFOCUS", "b:SETFOCUS", "a:CAPTURECHANGED", "b:CAPTURECHANGED"}));
    // A destroyed window holds neither.
    b.DestroyWindow();
    EXPECT_EQ(::GetFocus(), nullptr);
}

TEST(Window, TemporaryObjectsWrapForeignWindowsUntilIdle) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = "PlainTestClass";
    ASSERT_TRUE(::RegisterClass(&wc));
    EXPECT_FALSE(::RegisterClass(&wc));  // a name is registered once
    const HWND plain = ::CreateWindowEx(0, "plaintestclass", "plain", 0, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(temp->GetWindowText(), "plain");
    CWnd::DeleteTempMap();
    ::DestroyWindow(plain);
    EXPECT_EQ(CWnd::FromHandle(plain), nullptr);
}

// Paints a solid colour through BeginPaint and records what it was asked to paint.
class PaintWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    std::vector<RECT> painted;
    std::vector<BOOL> erased;
    LRESULT erasing = 1;
    QColor colour = Qt::red;

    void OnPaint() {
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        painted.push_back(ps.rcPaint);
        erased.push_back(ps.fErase);
        QPainter p(kovanta::ui::BackingImage(m_hWnd));
        p.setClipRegion(kovanta::ui::PaintRegion(m_hWnd));
        p.fillRect(QRect(0, 0, 1000, 1000), colour);
        ::EndPaint(m_hWnd, &ps);
    }
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return erasing; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaintWnd, LogWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

TEST(Painting, InvalidRectsCollectIntoOnePaintThatValidates) {
    Log log;
    PaintWnd wnd(&log, "w", {WM_PAINT, WM_ERASEBKGND});
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 100, 80}));
    PumpPending();  // the first paint of the new window
    ASSERT_EQ(wnd.painted.size(), 1u);
    log.clear();
    wnd.painted.clear();
    wnd.erased.clear();

    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    wnd.InvalidateRect(&a, FALSE);
    wnd.InvalidateRect(&b, TRUE);
    RECT outside{200, 200, 300, 300};
    wnd.InvalidateRect(&outside, TRUE);  // beyond the client area: nothing
    RECT update;
    EXPECT_TRUE(::GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
              (std::vector<LONG>{10, 5, 40, 20}));
    PumpPending();
    EXPECT_EQ(log, (Log{"w:PAINT", "w:ERASEBKGND"}));
    ASSERT_EQ(wnd.painted.size(), 1u);
    EXPECT_EQ(wnd.painted[0].left, 10);
    EXPECT_EQ(wnd.painted[0].bottom, 20);
    EXPECT_EQ(wnd.erased[0], FALSE);  // the erase handler answered that it erased
    EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, nullptr, FALSE));
    EXPECT_EQ(PumpPending(), 0);  // validated: no second paint

    wnd.erasing = 0;
    wnd.Invalidate(TRUE);
    PumpPending();
    ASSERT_EQ(wnd.erased.size(), 2u);
    EXPECT_EQ(wnd.erased[1], TRUE);  // not erased by the handler: the painter must

    // A hidden window is not painted until it is shown.
    wnd.ShowWindow(SW_HIDE);
    wnd.Invalidate();
    EXPECT_EQ(PumpPending(), 0);
}

TEST(Painting, PaintGoesThroughTheBackingImageToTheScreen) {
    Log log;
    PaintWnd wnd(&log, "w");
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 60, 40}));
    wnd.colour = QColor(0, 128, 255);
    PumpPending();
    QImage* backing = kovanta::ui::BackingImage(wnd.m_hWnd);
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->devicePixelRatio(), std::round(backing->devicePixelRatio()));
    EXPECT_EQ(backing->size(), QSize(60, 40) * backing->devicePixelRatio());
    const QImage shown = kovanta::ui::WindowWidget(wnd.m_hWnd)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 128, 255));

    // A change painted outside WM_PAINT shows once its rectangle is invalidated and painted.
    wnd.colour = QColor(255, 255, 0);
    RECT corner{0, 0, 10, 10};
    wnd.InvalidateRect(&corner, FALSE);
    PumpPending();
    const QImage after = kovanta::ui::WindowWidget(wnd.m_hWnd)->grab().toImage();
    EXPECT_EQ(after.pixelColor(2, 2), QColor(255, 255, 0));
    EXPECT_EQ(after.pixelColor(30, 30), QColor(0, 128, 255));
}

TEST(Painting, GrowingExposesOnlyTheNewArea) {
    Log log;
    PaintWnd wnd(&log, "w");
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 50, 50}));
    PumpPending();
    wnd.painted.clear();
    wnd.MoveWindow(0, 0, 80, 50);
    PumpPending();
    ASSERT_EQ(wnd.painted.size(), 1u);
    EXPECT_EQ(wnd.painted[0].left, 50);
    EXPECT_EQ(wnd.painted[0].right, 80);
}

}  // namespace
}  // namespace kovanta::test
