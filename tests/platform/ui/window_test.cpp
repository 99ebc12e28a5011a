/*
 * Checks the window core through its public calls: creation and destruction, the window tree,
 * geometry, focus, subclassing, painting and cursors. Tests make LogWnd windows, or subclasses
 * that add handlers through a message map, act on them and compare the ordered log, the recorded
 * paints or the pixels shown. Painting waits in the thread's queue, so a test runs PumpPending to
 * let the first paint happen and clears the records before the step it is about. The log is
 * declared before the windows that write to it, because their destructors destroy the windows and
 * those messages are still logged.
 */
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

TEST(Window, CreationSendsCreateThenSizeAndMove) {
    Log log;
    LogWnd top(&log, "top", {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    ASSERT_TRUE(top.Make(nullptr, 0, RECT{10, 20, 110, 100}));
    // SHOWWINDOW belongs here because Make's default style is WS_VISIBLE. Messages outside the
    // watched list may come in between without showing in the log.
    EXPECT_EQ(log, (Log{"top:NCCREATE", "top:CREATE", "top:SIZE", "top:MOVE", "top:SHOWWINDOW"}));
    EXPECT_TRUE(::IsWindow(top.m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(top.m_hWnd), &top);
}

// A window whose WM_CREATE refuses is destroyed at once and creation fails.
class RefusingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    // -1 is the answer to WM_CREATE that makes the creation fail.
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
    // LogWnd writes its line before the message map runs, so CREATE is there although the handler
    // refuses it. The two destroy messages reach the object before its handle is cleared.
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
    // Kept in a variable because destruction clears `child.m_hWnd`, and the checks below still
    // have to ask about the old handle.
    const HWND childHwnd = child.m_hWnd;
    ::PostMessage(childHwnd, WM_USER + 1);
    ::SetTimer(childHwnd, 7, 1, nullptr);
    ASSERT_TRUE(top.DestroyWindow());
    // WM_DESTROY travels down the tree and WM_NCDESTROY comes back up. A parent that handles
    // WM_DESTROY therefore still has its children, and by its WM_NCDESTROY they are gone.
    EXPECT_EQ(log, (Log{"top:DESTROY", "child:DESTROY", "grand:DESTROY", "grand:NCDESTROY",
                        "child:NCDESTROY", "top:NCDESTROY"}));
    EXPECT_FALSE(::IsWindow(childHwnd));
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(childHwnd), nullptr);
    // Nothing queued for the destroyed window is left to deliver.
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, childHwnd, 0, 0, PM_REMOVE));
    // Timer 7 went with its window, so there is nothing left to stop.
    EXPECT_FALSE(::KillTimer(childHwnd, 7));
}

TEST(Window, OwnedWindowsGoBeforeTheirOwner) {
    Log log;
    const std::vector<UINT> watched{WM_NCDESTROY};
    LogWnd owner(&log, "owner", watched);
    LogWnd popup(&log, "popup", watched);
    ASSERT_TRUE(owner.Make(nullptr));
    // Made with CreateEx because Make adds WS_CHILD whenever it gets a parent. With WS_POPUP the
    // window passed here becomes the owner instead.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, RECT{0, 0, 10, 10}, &owner, 0));
    EXPECT_EQ(::GetParent(popup.m_hWnd), owner.m_hWnd);  // a popup's parent is its owner
    EXPECT_EQ(::GetWindow(popup.m_hWnd, GW_OWNER), owner.m_hWnd);
    owner.DestroyWindow();
    // The popup is no child of the owner, yet destroying the owner takes it along, and its last
    // message comes before the owner's.
    EXPECT_EQ(log, (Log{"popup:NCDESTROY", "owner:NCDESTROY"}));
}

TEST(Window, DeletingTheObjectDestroysItsWindow) {
    Log log;
    // Declared outside the block, so the handle can still be asked about after the object has
    // gone.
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
    // The style given replaces Make's default, so WS_VISIBLE has to be named again. WS_CHILD is
    // added by Make because there is a parent.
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
    // The first argument is the style to remove and the second the style to add. The answer tells
    // whether the style changed, so adding the border a second time gives FALSE below.
    EXPECT_TRUE(b.ModifyStyle(WS_TABSTOP, WS_BORDER));
    EXPECT_EQ(b.GetStyle() & (WS_TABSTOP | WS_BORDER), WS_BORDER);
    EXPECT_FALSE(b.ModifyStyle(0, WS_BORDER));  // nothing changed

    top.SetWindowText("Grüße");  // 7 bytes of UTF-8
    EXPECT_EQ(top.GetWindowText(), "Grüße");
    // The length counts bytes: five characters, two of which take two bytes each, make 1 + 1 + 2 +
    // 2 + 1.
    EXPECT_EQ(top.GetWindowTextLength(), 7);
    // Five bytes leave room for four of text and the closing null.
    char small[5];
    // A short buffer takes whole characters only: "Gr" and the two bytes of "ü" fit, "ß" not.
    EXPECT_EQ(::GetWindowText(top.m_hWnd, small, sizeof small), 4);
    EXPECT_STREQ(small, "Grü");
}

TEST(Window, VisibilityFollowsParentsAndEnableSendsWmEnable) {
    Log log;
    LogWnd top(&log, "top", {WM_SHOWWINDOW, WM_ENABLE});
    LogWnd child(&log, "child", {WM_SHOWWINDOW, WM_ENABLE});
    // A style of 0 creates the top window hidden, while the child below gets Make's WS_VISIBLE.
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
    // The Qt widget has to be disabled along with the window.
    EXPECT_FALSE(kovanta::ui::WindowWidget(child.m_hWnd)->isEnabled());
    // Showing the top window sent the child nothing, since the child's own bit did not change. Its
    // one SHOWWINDOW comes from hiding it.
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
    // The client rectangle starts at 0, 0 whatever the position: {10, 20, 60, 50} is 50 wide and
    // 30 high.
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{0, 0, 50, 30}));
    child.GetWindowRect(&r);
    // The child's place is relative to the parent's client area: 100 + 10 across and 50 + 20 down.
    // The parent has no frame here, so its client area starts at its window's corner.
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{110, 70, 160, 100}));

    struct Case {
        POINT client;
        // Points outside the client area convert like any other, without clipping: (-5, 3) from
        // the origin (110, 70) gives (105, 73).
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
    // The child's origin, seen from the parent, is the position it was created at.
    POINT inTop{0, 0};
    ::MapWindowPoints(child.m_hWnd, top.m_hWnd, &inTop, 1);
    EXPECT_EQ(inTop.x, 10);
    EXPECT_EQ(inTop.y, 20);

    log.clear();
    // The window already stands at 100, 50, and the last two arguments are width and height. Only
    // the size changes, from 300 x 200 to 200 x 100, and no WM_MOVE is sent.
    top.MoveWindow(100, 50, 200, 100);  // size only
    EXPECT_EQ(log, (Log{"top:SIZE"}));
    log.clear();
    // With SWP_NOSIZE the two zeros are ignored, so the size stays 200 x 100 and the far corner
    // lands at 205, 106.
    top.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(log, (Log{"top:MOVE"}));
    top.GetWindowRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{5, 6, 205, 106}));
}

TEST(Window, CenteringUsesOwnerParentOrWorkArea) {
    Log log;
    LogWnd owner(&log, "owner"), child(&log, "child"), popup(&log, "popup"), lone(&log, "lone");
    ASSERT_TRUE(owner.Make(nullptr, 0, RECT{100, 100, 500, 400}));
    ASSERT_TRUE(child.Make(&owner, 1, RECT{0, 0, 100, 50}));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, RECT{0, 0, 200, 100}, &owner, 0));
    ASSERT_TRUE(lone.Make(nullptr, 0, RECT{0, 0, 100, 100}));
    child.CenterWindow();
    popup.CenterWindow();
    lone.CenterWindow();
    RECT r;
    child.GetWindowRect(&r);  // over the parent's client area (400 x 300)
    // A child 100 x 50 in 400 x 300 leaves (400 - 100) / 2 = 150 at the left and (300 - 50) / 2 =
    // 125 at the top, counted from the parent's corner at 100, 100.
    EXPECT_EQ(r.left, 100 + 150);
    EXPECT_EQ(r.top, 100 + 125);
    popup.GetWindowRect(&r);  // over the owner's window
    // The owner covers 100 to 500 across and 100 to 400 down, so its centre is (300, 250). Half of
    // the popup's 200 x 100 taken off gives (200, 200).
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 200);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    lone.GetWindowRect(&r);  // on the work area
    // Twice the left edge plus the width is left plus right, so this halves the sum of the edges,
    // then takes off half of the window's 100 pixels.
    EXPECT_EQ(r.left, (2 * work.left() + work.width()) / 2 - 50);
    EXPECT_EQ(r.top, (2 * work.top() + work.height()) / 2 - 50);
}

TEST(Window, FocusAndCaptureTellBothWindows) {
    Log log;
    const std::vector<UINT> watched{WM_SETFOCUS, WM_KILLFOCUS, WM_CAPTURECHANGED};
    LogWnd top(&log, "top", watched), a(&log, "a", watched), b(&log, "b", watched);
    ASSERT_TRUE(top.Make(nullptr));
    ASSERT_TRUE(a.Make(&top, 1));
    ASSERT_TRUE(b.Make(&top, 2));
    // Focus starts at a known window, and the log is cleared so that what led up to it does not
    // count.
    a.SetFocus();
    log.clear();
    // SetFocus answers the window that had the focus before.
    EXPECT_EQ(b.SetFocus(), &a);
    EXPECT_EQ(CWnd::GetFocus(), &b);
    a.SetCapture();
    b.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &b);
    ::ReleaseCapture();
    EXPECT_EQ(::GetCapture(), nullptr);
    // Each CAPTURECHANGED goes to the window that loses the capture: `a` when `b` takes it over,
    // then `b` at the release.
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
    // The class is found although the name is written in another case.
    const HWND plain = ::CreateWindowEx(0, "plaintestclass", "plain", 0, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    // No object is bound to this window, so FromHandle makes a temporary one. Asked again it
    // answers the same object, while the permanent map does not know the window.
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(temp->GetWindowText(), "plain");
    // The temporary object is gone after this, so `temp` must not be used any more.
    CWnd::DeleteTempMap();
    ::DestroyWindow(plain);
    EXPECT_EQ(CWnd::FromHandle(plain), nullptr);
}

// Notes PreSubclassWindow (and whether the window's messages already come to it then) and the
// messages it hears after.
class SubclassingWnd : public CWnd {
public:
    std::vector<std::string> heard;
    void PreSubclassWindow() override {
        // Compares the procedure installed at this moment with the framework's own, which shows
        // whether the takeover was complete when the hook ran.
        const auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
        heard.push_back(proc == AfxWndProc ? "pre-subclass" : "pre-subclass before the procedure");
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CREATE) heard.push_back("WM_CREATE");
        if (message == WM_USER) heard.push_back("WM_USER");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(Window, PreSubclassWindowRunsWhenAnObjectTakesOverAWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = "SubclassTestClass";
    ::RegisterClass(&wc);
    Log log;
    // Watching WM_NULL alone keeps the log quiet, because an empty list would record every
    // message.
    LogWnd parent(&log, "parent", {WM_NULL});
    ASSERT_TRUE(parent.Make(nullptr));
    enum How { BySubclassWindow, ByDlgItem, ByDlgItemOfNone, ByCreate, OfABoundWindow };
    struct Case {
        const char* name;
        How how;
        BOOL result;
        std::vector<std::string> heard;
    };
    // `heard` tells the two ways apart: an object that takes over an existing window comes too
    // late for its WM_CREATE, and one that creates its window hears WM_CREATE but no pre-subclass
    // call. WM_USER then proves that messages arrive.
    const Case cases[] = {
        {"SubclassWindow", BySubclassWindow, TRUE, {"pre-subclass", "WM_USER"}},
        {"SubclassDlgItem", ByDlgItem, TRUE, {"pre-subclass", "WM_USER"}},
        {"SubclassDlgItem of an id nobody has", ByDlgItemOfNone, FALSE, {}},
        {"a window made by the object hears WM_CREATE instead", ByCreate, TRUE,
         {"WM_CREATE", "WM_USER"}},
        {"a window that has an object already", OfABoundWindow, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For a child window the menu argument is its id, here 7, which SubclassDlgItem looks up
        // below. No window has the id 8.
        const HWND plain = ::CreateWindowEx(0, "SubclassTestClass", "", WS_CHILD, 0, 0, 10, 10,
                                            parent.m_hWnd, reinterpret_cast<HMENU>(7), nullptr,
                                            nullptr);
        ASSERT_NE(plain, nullptr);
        // `first` is needed only in the last case, where it takes the window before `wnd` tries
        // to.
        SubclassingWnd wnd, first;
        BOOL result = FALSE;
        switch (c.how) {
            case BySubclassWindow: result = wnd.SubclassWindow(plain); break;
            case ByDlgItem: result = wnd.SubclassDlgItem(7, &parent); break;
            case ByDlgItemOfNone: result = wnd.SubclassDlgItem(8, &parent); break;
            case ByCreate:
                result = wnd.Create(nullptr, "", 0, RECT{0, 0, 5, 5}, &parent, 9);
                break;
            case OfABoundWindow:
                ASSERT_TRUE(first.SubclassWindow(plain));
                result = wnd.SubclassWindow(plain);
                break;
        }
        EXPECT_EQ(result, c.result);
        // After a refused takeover `wnd` has no window, so nothing is sent and `heard` must be
        // empty.
        if (wnd.m_hWnd) wnd.SendMessage(WM_USER);
        EXPECT_EQ(wnd.heard, c.heard);
        // Only the Create case has a second window to destroy. Otherwise `wnd` holds `plain`
        // itself, which goes in the next line.
        if (wnd.m_hWnd && wnd.m_hWnd != plain) wnd.DestroyWindow();
        ::DestroyWindow(plain);
    }
}

// Paints a solid colour through BeginPaint and records what it was asked to paint.
class PaintWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    std::vector<RECT> painted;
    std::vector<BOOL> erased;
    // The answer to WM_ERASEBKGND. Nonzero says the background is done, and `fErase` then reads
    // FALSE in OnPaint. Zero leaves the erasing to the painter, and it reads TRUE.
    LRESULT erasing = 1;
    COLORREF colour = RGB(255, 0, 0);

    void OnPaint() {
        // The constructor calls BeginPaint, which validates the window, sends WM_ERASEBKGND when
        // an erase is due and clips the drawing to the update region.
        CPaintDC dc(this);
        painted.push_back(dc.m_ps.rcPaint);
        erased.push_back(dc.m_ps.fErase);
        // Everything: only the update region may change.
        const RECT all{0, 0, 1000, 1000};
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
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
    // The update rectangle encloses both parts: left 10 and bottom 20 come from `a`, top 5 and
    // right 40 from `b`.
    EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
              (std::vector<LONG>{10, 5, 40, 20}));
    PumpPending();
    // Two invalidations give a single paint. ERASEBKGND follows PAINT because BeginPaint sends it
    // from inside the handler.
    EXPECT_EQ(log, (Log{"w:PAINT", "w:ERASEBKGND"}));
    ASSERT_EQ(wnd.painted.size(), 1u);
    EXPECT_EQ(wnd.painted[0].left, 10);
    EXPECT_EQ(wnd.painted[0].bottom, 20);
    EXPECT_EQ(wnd.erased[0], FALSE);  // the erase handler answered that it erased
    EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, nullptr, FALSE));
    EXPECT_EQ(PumpPending(), 0);  // validated: no second paint

    wnd.erasing = 0;
    // Invalid again with an erase wanted, but now the handler answers that it did not erase.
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
    // The first paint is still waiting in the queue, so it already uses this colour.
    wnd.colour = RGB(0, 128, 255);
    PumpPending();
    QImage* backing = kovanta::ui::BackingImage(wnd.m_hWnd);
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->devicePixelRatio(), std::round(backing->devicePixelRatio()));
    // The image is kept in device pixels: at a ratio of 2 the 60 x 40 window has 120 x 80 of them.
    EXPECT_EQ(backing->size(), QSize(60, 40) * backing->devicePixelRatio());
    const QImage shown = ShownImage(wnd.m_hWnd);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 128, 255));

    // A change painted outside WM_PAINT shows once its rectangle is invalidated and painted.
    wnd.colour = RGB(255, 255, 0);
    RECT corner{0, 0, 10, 10};
    // OnPaint fills far beyond this rectangle, yet only these 10 x 10 pixels may change. That is
    // why (2, 2) turns yellow and (30, 30) keeps its blue.
    wnd.InvalidateRect(&corner, FALSE);
    PumpPending();
    const QImage after = ShownImage(wnd.m_hWnd);
    EXPECT_EQ(after.pixelColor(2, 2), QColor(255, 255, 0));
    EXPECT_EQ(after.pixelColor(30, 30), QColor(0, 128, 255));
}

TEST(Painting, GrowingExposesOnlyTheNewArea) {
    Log log;
    PaintWnd wnd(&log, "w");
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 50, 50}));
    PumpPending();
    wnd.painted.clear();
    // Same place and height, 30 pixels wider: only the strip from 50 to 80 is new, and what was
    // shown before needs no paint.
    wnd.MoveWindow(0, 0, 80, 50);
    PumpPending();
    ASSERT_EQ(wnd.painted.size(), 1u);
    EXPECT_EQ(wnd.painted[0].left, 50);
    EXPECT_EQ(wnd.painted[0].right, 80);
}

// A child that moves or shrinks uncovers part of its parent, which repaints exactly that part;
// what the child shows moves with it. SWP_NOREDRAW repaints nothing.
TEST(Painting, AMovedChildUncoversItsParent) {
    struct Case {
        const char* name;
        RECT to;
        UINT flags;
        // The child starts at {10, 10, 40, 40}. Moved 20 to the right it still covers 30 to 40, so
        // the parent repaints only 10 to 30. Grown in place it uncovers nothing.
        std::vector<RECT> repainted;  // the parent's paints
    } cases[] = {
        {"moved right", {30, 10, 60, 40}, 0, {{10, 10, 30, 40}}},
        {"shrunk", {10, 10, 25, 40}, 0, {{25, 10, 40, 40}}},
        {"moved away", {60, 50, 90, 80}, 0, {{10, 10, 40, 40}}},
        {"grown in place", {10, 10, 50, 50}, 0, {}},
        {"moved without redrawing", {60, 50, 90, 80}, SWP_NOREDRAW, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        PaintWnd parent(&log, "p");
        PaintWnd child(&log, "c");
        ASSERT_TRUE(parent.Make(nullptr, 0, RECT{0, 0, 100, 100}));
        ASSERT_TRUE(child.Make(&parent, 1, RECT{10, 10, 40, 40}, WS_CHILD | WS_VISIBLE));
        // Set before the first paint, so the child shows blue wherever its picture ends up.
        child.colour = RGB(0, 0, 255);
        PumpPending();
        parent.painted.clear();
        // The parent's picture changed meanwhile: only what it repaints shows the new one.
        parent.colour = RGB(0, 255, 0);
        // SetWindowPos takes a width and a height, so the target's edges are subtracted: {30, 10,
        // 60, 40} becomes 30 x 30 at 30, 10.
        child.SetWindowPos(nullptr, c.to.left, c.to.top, c.to.right - c.to.left,
                           c.to.bottom - c.to.top, SWP_NOZORDER | SWP_NOACTIVATE | c.flags);
        PumpPending();
        ASSERT_EQ(parent.painted.size(), c.repainted.size());
        for (size_t i = 0; i < c.repainted.size(); ++i) {
            const RECT& got = parent.painted[i];
            const RECT& want = c.repainted[i];
            EXPECT_EQ((std::vector<LONG>{got.left, got.top, got.right, got.bottom}),
                      (std::vector<LONG>{want.left, want.top, want.right, want.bottom}));
        }
        const QImage shown = ShownImage(parent.m_hWnd);
        // Just inside the child's new place. Its blue must be there even with SWP_NOREDRAW.
        EXPECT_EQ(shown.pixelColor(c.to.left + 2, c.to.top + 2), QColor(0, 0, 255));
        EXPECT_EQ(shown.pixelColor(95, 5), QColor(255, 0, 0));  // never uncovered: as it was
        if (!c.repainted.empty()) {
            const RECT& r = c.repainted[0];
            // Just inside the uncovered part, green proves that the parent painted again with its
            // new colour.
            EXPECT_EQ(shown.pixelColor(r.left + 1, r.top + 1), QColor(0, 255, 0));
        }
    }
}

// Destroys itself while painting.
class SelfDestroyingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    bool destroyOnPaint = false;
    void OnPaint() {
        // The default handling comes first, while there is still a window to validate. After
        // DestroyWindow the handler touches nothing more.
        Default();
        if (destroyOnPaint) DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfDestroyingWnd, LogWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Window, AWindowMayGoAwayInsideAnyOfItsHandlers) {
    struct Case {
        const char* name;
        std::function<void(SelfDestroyingWnd&)> trigger;
    } cases[] = {
        {"a queued close", [](SelfDestroyingWnd& w) { w.PostMessage(WM_CLOSE); }},
        {"a close from the window system",
         [](SelfDestroyingWnd& w) { kovanta::ui::WindowWidget(w.m_hWnd)->close(); }},
        {"its paint inside a Qt paint event",
         [](SelfDestroyingWnd& w) {
             w.destroyOnPaint = true;
             w.Invalidate();
             // repaint() paints at once instead of through the queue, so the window is destroyed
             // while Qt is still inside its paint event.
             kovanta::ui::WindowWidget(w.m_hWnd)->repaint();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        SelfDestroyingWnd wnd(&log, "w", {WM_DESTROY, WM_NCDESTROY});
        ASSERT_TRUE(wnd.Make(nullptr));
        LogWnd child(&log, "child", {WM_NCDESTROY});
        ASSERT_TRUE(child.Make(&wnd, 1));
        PumpPending();  // the first paint
        // The object's own handle is cleared by the destruction, so the wait below needs a copy.
        const HWND hwnd = wnd.m_hWnd;
        c.trigger(wnd);
        // The posted close is handled only when the queue runs. If the window has already gone,
        // the condition holds from the start.
        PumpUntil([&] { return !::IsWindow(hwnd); });
        EXPECT_FALSE(::IsWindow(hwnd));
        // Whichever way it goes, each message comes exactly once, and the child goes between its
        // parent's two.
        EXPECT_EQ(log, (Log{"w:DESTROY", "child:NCDESTROY", "w:NCDESTROY"}));
        PumpPending();  // widgets deleted later go now
    }
}

// Shows the hand over its client area.
class HandWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    BOOL OnSetCursor(CWnd*, UINT hit, UINT) {
        // FALSE leaves the cursor outside the client area to others, and TRUE says that it has
        // been set.
        if (hit != HTCLIENT) return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HandWnd, LogWnd)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TEST(Window, TheCursorFollowsWmSetCursor) {
    Log log;
    LogWnd plain(&log, "plain");
    HandWnd hand(&log, "hand");
    ASSERT_TRUE(plain.Make(nullptr, 0, RECT{0, 0, 50, 50}));
    ASSERT_TRUE(hand.Make(nullptr, 0, RECT{100, 0, 150, 50}));
    // A plain move, with no button held, is enough to make the window ask for its cursor.
    SendMouse(hand.m_hWnd, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(kovanta::ui::WindowWidget(hand.m_hWnd)->cursor().shape(), Qt::PointingHandCursor);
    SendMouse(plain.m_hWnd, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
    // The default answer sets the class cursor, the arrow.
    EXPECT_EQ(kovanta::ui::WindowWidget(plain.m_hWnd)->cursor().shape(), Qt::ArrowCursor);
    // Loading a system cursor again gives the same handle, so the two can be compared directly.
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);  // no such cursor
}

TEST(Painting, TheClassBackgroundErasesWhatNobodyPaints) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    // A class may name a system colour instead of a brush. The index is raised by 1 so that colour
    // 0 is not taken for a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = "ErasedTestClass";
    ASSERT_TRUE(::RegisterClass(&wc));
    const HWND hwnd = ::CreateWindowEx(0, "ErasedTestClass", "", WS_VISIBLE, 0, 0, 30, 20, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    PumpPending();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // DefWindowProc is the window's whole procedure, so the class background is the only thing
    // that can have coloured this pixel.
    EXPECT_EQ(ShownImage(hwnd).pixelColor(10, 10), QColor(RgbOf(face)));
    ::DestroyWindow(hwnd);
}

TEST(Painting, DrawingOutsidePaintShowsOnRelease) {
    Log log;
    PaintWnd wnd(&log, "w");
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 60, 40}));
    PumpPending();
    {
        // Lives only inside this block: its destructor releases the DC, and the drawing must be
        // visible from then on.
        CClientDC dc(&wnd);
        const RECT band{5, 5, 15, 15};
        HBRUSH brush = ::CreateSolidBrush(RGB(0, 255, 0));
        ::FillRect(dc, &band, brush);
        ::DeleteObject(brush);
    }
    EXPECT_EQ(PumpPending(), 0);  // no paint message: the drawing is shown as it is
    EXPECT_EQ(ShownImage(wnd.m_hWnd).pixelColor(10, 10), QColor(0, 255, 0));
    // Outside the band the red of the first paint is untouched.
    EXPECT_EQ(ShownImage(wnd.m_hWnd).pixelColor(30, 30), QColor(255, 0, 0));
}

TEST(Painting, AWindowRegionShapesTheWindow) {
    Log log;
    LogWnd wnd(&log, "w");
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 40, 40}));
    // The window owns the region once it is set, so the test does not delete it.
    EXPECT_TRUE(wnd.SetWindowRgn(::CreateEllipticRgn(0, 0, 40, 40), TRUE));
    const QRegion mask = kovanta::ui::WindowWidget(wnd.m_hWnd)->mask();
    EXPECT_TRUE(mask.contains(QPoint(20, 20)));
    // The ellipse is a circle of radius 20 around (20, 20). This point lies 19 from the centre and
    // is inside, while (1, 1) is about 27 away and (38, 38) about 25.
    EXPECT_TRUE(mask.contains(QPoint(1, 20)));
    EXPECT_FALSE(mask.contains(QPoint(1, 1)));  // the corner lies outside the ellipse
    EXPECT_FALSE(mask.contains(QPoint(38, 38)));
    wnd.SetWindowRgn(nullptr, TRUE);
    // An empty mask is how a Qt widget reports that it has no shape of its own, so the window is a
    // full rectangle again.
    EXPECT_TRUE(kovanta::ui::WindowWidget(wnd.m_hWnd)->mask().isEmpty());
}

}  // namespace
}  // namespace kovanta::test
