// Window states and the window manager: frameless windows that draw their own caption, moving
// and sizing by caption and border, maximise, minimise and restore, the least tracking size.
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

// A frameless window that draws its own caption (the top 20 pixels) and sizing corner.
class FramelessWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    LRESULT OnNcHitTest(POINT screen) {
        RECT r;
        GetWindowRect(&r);
        const int x = screen.x - r.left, y = screen.y - r.top;
        if (x >= r.right - r.left - 5 && y >= r.bottom - r.top - 5) return HTBOTTOMRIGHT;
        return y < 20 ? HTCAPTION : HTCLIENT;
    }
    void OnGetMinMaxInfo(MINMAXINFO* mmi) { mmi->ptMinTrackSize = POINT{50, 40}; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FramelessWnd, LogWnd)
ON_WM_NCHITTEST()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

// A top-level window with a caption style that no skin draws gets the window manager's frame,
// titled with the window text and with the boxes its style asks for; the others (the skinned
// windows draw their own caption) stay frameless.
TEST(Frameless, OnlyCaptionedTopLevelWindowsGetTheWindowManagersFrame) {
    struct Case {
        const char* name;
        DWORD style;
        bool frameless;
        Qt::WindowFlags buttons;  // of a framed window
    } cases[] = {
        {"a pop-up dialog with a caption and a system menu", WS_POPUP | WS_CAPTION | WS_SYSMENU,
         false, Qt::WindowCloseButtonHint},
        {"a caption without a system menu has no close box", WS_POPUP | WS_CAPTION, false, {}},
        {"an overlapped window with both boxes", WS_OVERLAPPEDWINDOW, false,
         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
        {"a plain pop-up (the skinned dialogs)", WS_POPUP, true, {}},
        {"a border alone is no caption", WS_POPUP | WS_BORDER | WS_SYSMENU, true, {}},
        {"a dialog frame alone is no caption", WS_POPUP | WS_DLGFRAME, true, {}},
        {"an overlapped window without its caption (the skinned frame)",
         WS_OVERLAPPEDWINDOW & ~WS_CAPTION, true, {}},
    };
    const Qt::WindowFlags boxes =
        Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Low resources", c.style, RECT{10, 10, 200, 120},
                                 nullptr, 0));
        const QWidget* widget = ui::WindowWidget(wnd.m_hWnd);
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
        if (!c.frameless) {
            EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
            EXPECT_EQ(flags & boxes, c.buttons);
            EXPECT_EQ(widget->windowTitle().toStdString(), "Low resources");
            wnd.SetWindowText("Renamed");
            EXPECT_EQ(widget->windowTitle().toStdString(), "Renamed");
        }
        wnd.DestroyWindow();
    }
    // A child is never a window of the window manager.
    CWnd parent, child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "c", WS_CHILD | WS_CAPTION, RECT{0, 0, 50, 50}, &parent,
                               1));
    EXPECT_FALSE(ui::WindowWidget(child.m_hWnd)->isWindow());
}

TEST(Frameless, CaptionAndBorderPressesMoveAndSizeTheWindow) {
    struct Case {
        const char* name;
        QPoint press;
        QPoint drag;
        RECT expected;
        Log messages;
    } cases[] = {
        {"caption moves",
         {10, 5},
         {30, 20},
         {130, 120, 330, 270},
         {"w:NCLBUTTONDOWN", "w:ENTERSIZEMOVE", "w:EXITSIZEMOVE"}},
        {"corner sizes",
         {198, 148},
         {40, 10},
         {100, 100, 340, 260},
         {"w:NCLBUTTONDOWN", "w:ENTERSIZEMOVE", "w:EXITSIZEMOVE"}},
        {"corner stops at the smallest size",
         {198, 148},
         {-400, -400},
         {100, 100, 150, 140},
         {"w:NCLBUTTONDOWN", "w:ENTERSIZEMOVE", "w:EXITSIZEMOVE"}},
        {"client presses stay client presses",
         {50, 50},
         {30, 20},
         {100, 100, 300, 250},
         {"w:LBUTTONDOWN", "w:MOUSEMOVE", "w:LBUTTONUP"}},
        // Nothing moves before the pointer is dragged: a click stays the window's, so that the
        // second click of a double click reaches it too.
        {"a click on the caption that hardly moves",
         {10, 5},
         {4, -3},
         {100, 100, 300, 250},
         {"w:NCLBUTTONDOWN", "w:ENTERSIZEMOVE", "w:EXITSIZEMOVE", "w:NCLBUTTONUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        FramelessWnd wnd(&log, "w",
                         {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_LBUTTONDOWN, WM_MOUSEMOVE,
                          WM_LBUTTONUP, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE});
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 250},
                                 nullptr, 0));
        PumpPending();
        log.clear();
        SendMouse(wnd.m_hWnd, QEvent::MouseButtonPress, c.press, Qt::LeftButton);
        PumpPending();
        SendMouse(wnd.m_hWnd, QEvent::MouseMove, c.press + c.drag, Qt::LeftButton);
        SendMouse(wnd.m_hWnd, QEvent::MouseButtonRelease, c.press + c.drag, Qt::NoButton);
        PumpPending();
        RECT r;
        wnd.GetWindowRect(&r);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right,
                                     c.expected.bottom}));
        EXPECT_EQ(log, c.messages);
    }
}

// Maximising fills the work area, or the rectangle WM_GETMINMAXINFO answers, also without a
// window manager; restoring brings the rectangle back. A maximised window is not dragged.
class MaxInfoWnd : public FramelessWnd {
public:
    using FramelessWnd::FramelessWnd;
    std::optional<QRect> maximized;  // what WM_GETMINMAXINFO answers, else the default
    std::vector<UINT> sizeKinds;
    void OnGetMinMaxInfo(MINMAXINFO* mmi) {
        FramelessWnd::OnGetMinMaxInfo(mmi);
        if (!maximized) return;
        mmi->ptMaxPosition = POINT{maximized->x(), maximized->y()};
        mmi->ptMaxSize = POINT{maximized->width(), maximized->height()};
    }
    void OnSize(UINT kind, int, int) { sizeKinds.push_back(kind); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MaxInfoWnd, FramelessWnd)
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
END_MESSAGE_MAP()

std::vector<LONG> WindowRectOf(CWnd& wnd) {
    RECT r;
    wnd.GetWindowRect(&r);
    return {r.left, r.top, r.right, r.bottom};
}

TEST(WindowState, MaximizeFillsTheWorkAreaAndRestoreBringsTheRectangleBack) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        std::optional<QRect> answered;
        QRect expected;
    } cases[] = {
        {"the work area", std::nullopt, work},
        {"what the window answers", QRect(5, 6, 300, 200), QRect(5, 6, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        MaxInfoWnd wnd(&log, "w");
        wnd.maximized = c.answered;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{40, 50, 240, 200},
                                 nullptr, 0));
        PumpPending();
        wnd.sizeKinds.clear();
        wnd.ShowWindow(SW_MAXIMIZE);
        EXPECT_TRUE(wnd.IsZoomed());
        EXPECT_EQ(WindowRectOf(wnd), (std::vector<LONG>{c.expected.left(), c.expected.top(),
                                                        c.expected.left() + c.expected.width(),
                                                        c.expected.top() + c.expected.height()}));
        EXPECT_EQ(wnd.sizeKinds, std::vector<UINT>{SIZE_MAXIMIZED});
        // A caption drag leaves a maximised window where it is.
        SendMouse(wnd.m_hWnd, QEvent::MouseButtonPress, {10, 5}, Qt::LeftButton);
        PumpPending();
        SendMouse(wnd.m_hWnd, QEvent::MouseMove, {40, 25}, Qt::LeftButton);
        SendMouse(wnd.m_hWnd, QEvent::MouseButtonRelease, {40, 25}, Qt::NoButton);
        PumpPending();
        EXPECT_EQ(WindowRectOf(wnd)[0], c.expected.left());
        wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(wnd.IsZoomed());
        EXPECT_EQ(WindowRectOf(wnd), (std::vector<LONG>{40, 50, 240, 200}));
        EXPECT_EQ(wnd.sizeKinds, (std::vector<UINT>{SIZE_MAXIMIZED, SIZE_RESTORED}));
    }
}

// The window manager minimizes a window and brings it back by itself (its task list, its keys):
// IsIconic follows, so that a program that restores its minimized window finds it minimized.
TEST(WindowState, MinimizedByTheWindowManagerIsIconic) {
    Log log;
    FramelessWnd wnd(&log, "w", {});
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{40, 50, 240, 200}, nullptr, 0));
    PumpPending();
    QWidget* widget = ui::WindowWidget(wnd.m_hWnd);
    widget->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(wnd.IsIconic());
    widget->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_FALSE(wnd.IsIconic());
    // Minimized again, the program's restore brings it back.
    widget->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    ASSERT_TRUE(wnd.IsIconic());
    wnd.ShowWindow(SW_RESTORE);
    QCoreApplication::processEvents();
    EXPECT_FALSE(wnd.IsIconic());
    EXPECT_FALSE(widget->isMinimized());
}

QRect NormalRectOf(CWnd& wnd) {
    WINDOWPLACEMENT placement{};
    EXPECT_TRUE(wnd.GetWindowPlacement(&placement));
    const RECT& r = placement.rcNormalPosition;
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QRect WindowQRect(CWnd& wnd) {
    const std::vector<LONG> r = WindowRectOf(wnd);
    return QRect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
}

// A window minimised keeps what it was: one minimised from the maximised state comes back
// maximised, whether the program restores it (a second start) or the window manager does (its
// task list), and its normal rectangle stays for the restore after that; one minimised from the
// normal state comes back at its normal place.
TEST(WindowState, AMinimizedWindowComesBackToTheStateItLeft) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(40, 50, 200, 150);
    struct Case {
        const char* name;
        bool maximizedFirst;
        bool byWindowManager;
    } cases[] = {
        {"maximised, restored by the program", true, false},
        {"maximised, restored by the window manager", true, true},
        {"normal, restored by the program", false, false},
        {"normal, restored by the window manager", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        MaxInfoWnd wnd(&log, "w", {WM_WINDOWPOSCHANGED});
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{40, 50, 240, 200},
                                 nullptr, 0));
        PumpPending();
        if (c.maximizedFirst) wnd.ShowWindow(SW_MAXIMIZE);
        wnd.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(wnd.IsIconic());
        EXPECT_FALSE(wnd.IsZoomed());
        WINDOWPLACEMENT placement{};
        ASSERT_TRUE(wnd.GetWindowPlacement(&placement));
        EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMINIMIZED));
        EXPECT_EQ(bool(placement.flags & WPF_RESTORETOMAXIMIZED), c.maximizedFirst);
        EXPECT_EQ(NormalRectOf(wnd), normal);
        log.clear();
        if (c.byWindowManager) {
            ui::WindowWidget(wnd.m_hWnd)->setWindowState(Qt::WindowNoState);
            QCoreApplication::processEvents();
        } else {
            wnd.ShowWindow(SW_RESTORE);
        }
        EXPECT_FALSE(wnd.IsIconic());
        EXPECT_EQ(bool(wnd.IsZoomed()), c.maximizedFirst);
        EXPECT_EQ(WindowQRect(wnd), c.maximizedFirst ? work : normal);
        // The frame hears the new state, also where the window keeps its place.
        EXPECT_EQ(log, Log{"w:WINDOWPOSCHANGED"});
        wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(wnd.IsZoomed());
        EXPECT_EQ(WindowQRect(wnd), normal);
    }
}

// The window manager's own maximise (its menu, its keys): the window is maximised as far as the
// program can tell, and the window manager's restore or the program's own gives a normal window
// at the rectangle it had.
TEST(WindowState, TheWindowManagersMaximizeIsTheWindowsToo) {
    const QRect normal(40, 50, 200, 150);
    for (const bool programRestores : {false, true}) {
        SCOPED_TRACE(programRestores ? "restored by the program" : "restored by the manager");
        Log log;
        MaxInfoWnd wnd(&log, "w", {WM_WINDOWPOSCHANGED});
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{40, 50, 240, 200},
                                 nullptr, 0));
        PumpPending();
        QWidget* widget = ui::WindowWidget(wnd.m_hWnd);
        log.clear();
        wnd.sizeKinds.clear();
        widget->setWindowState(Qt::WindowMaximized);
        QCoreApplication::processEvents();
        EXPECT_TRUE(wnd.IsZoomed());
        EXPECT_FALSE(log.empty());
        EXPECT_EQ(wnd.sizeKinds.back(), UINT(SIZE_MAXIMIZED));
        if (programRestores) {
            wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        } else {
            widget->setWindowState(Qt::WindowNoState);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(wnd.IsZoomed());
        EXPECT_FALSE(widget->isMaximized());
        EXPECT_EQ(wnd.sizeKinds.back(), UINT(SIZE_RESTORED));
        EXPECT_EQ(WindowQRect(wnd), normal);
    }
}

// Maximised where it stands already (a window placed at the work area's size, as a program
// that saved its maximised rectangle does at start-up): nothing moves, yet the window hears the
// new state, both in WM_WINDOWPOSCHANGED and as the kind of WM_SIZE, and so on the way back.
TEST(WindowState, AChangeOfStateInPlaceIsReported) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    Log log;
    MaxInfoWnd wnd(&log, "w", {WM_WINDOWPOSCHANGED});
    ASSERT_TRUE(wnd.CreateEx(
        0, nullptr, "w", WS_POPUP | WS_VISIBLE,
        RECT{work.left(), work.top(), work.left() + work.width(), work.top() + work.height()},
        nullptr, 0));
    PumpPending();
    log.clear();
    wnd.sizeKinds.clear();
    wnd.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(wnd.IsZoomed());
    EXPECT_EQ(WindowQRect(wnd), work);
    EXPECT_EQ(log, Log{"w:WINDOWPOSCHANGED"});
    wnd.ShowWindow(SW_MAXIMIZE);  // no change: nothing to tell
    EXPECT_EQ(log, Log{"w:WINDOWPOSCHANGED"});
    wnd.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(wnd.IsZoomed());
    EXPECT_EQ(log, (Log{"w:WINDOWPOSCHANGED", "w:WINDOWPOSCHANGED"}));
    EXPECT_EQ(wnd.sizeKinds, (std::vector<UINT>{SIZE_MAXIMIZED, SIZE_RESTORED}));
}

// The least tracking size of a window with a sizing frame reaches the window manager as its
// least size when it shows and again when a border press starts a drag (the answer may have
// changed meanwhile); never more than the window has, which the window manager would enforce
// at once. A window without a sizing frame offers none.
class LeastSizeWnd : public FramelessWnd {
public:
    using FramelessWnd::FramelessWnd;
    POINT least{120, 90};
    void OnGetMinMaxInfo(MINMAXINFO* mmi) { mmi->ptMinTrackSize = least; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LeastSizeWnd, FramelessWnd)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST(WindowState, TheLeastTrackingSizeReachesTheWindowManager) {
    struct Case {
        const char* name;
        DWORD style;
        RECT rect;
        QSize offered;
    } cases[] = {
        {"sizing frame", WS_THICKFRAME, {100, 100, 300, 250}, QSize(120, 90)},
        {"sizing frame, smaller than the least",
         WS_THICKFRAME,
         {100, 100, 200, 160},
         QSize(100, 60)},
        {"no sizing frame", 0, {100, 100, 300, 250}, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        LeastSizeWnd wnd(&log, "w", {});
        ASSERT_TRUE(
            wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE | c.style, c.rect, nullptr, 0));
        PumpPending();
        const QWindow* window = ui::WindowWidget(wnd.m_hWnd)->windowHandle();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->minimumSize(), c.offered);
    }
    // A press on the border offers the answer of the moment; the drag stops there.
    Log log;
    LeastSizeWnd wnd(&log, "w", {});
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE | WS_THICKFRAME,
                             RECT{100, 100, 300, 250}, nullptr, 0));
    PumpPending();
    wnd.least = POINT{150, 110};
    SendMouse(wnd.m_hWnd, QEvent::MouseButtonPress, {198, 148}, Qt::LeftButton);
    PumpPending();
    EXPECT_EQ(ui::WindowWidget(wnd.m_hWnd)->windowHandle()->minimumSize(), QSize(150, 110));
    SendMouse(wnd.m_hWnd, QEvent::MouseMove, {20, 20}, Qt::LeftButton);
    SendMouse(wnd.m_hWnd, QEvent::MouseButtonRelease, {20, 20}, Qt::NoButton);
    PumpPending();
    EXPECT_EQ(WindowQRect(wnd), QRect(100, 100, 150, 110));
}

// The system menu's Move and Size: the arrows move the window or the border they picked first,
// 8 pixels a press (1 with Ctrl), within the tracking limits; Enter keeps it, Escape puts the
// window back, a click ends it where it is.
TEST(WindowState, KeyboardMoveAndSize) {
    using K = std::pair<int, Qt::KeyboardModifiers>;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    struct Case {
        const char* name;
        UINT command;
        std::vector<K> keys;
        RECT expected;
    } cases[] = {
        {"move",
         SC_MOVE,
         {{Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_Down, none},
          {Qt::Key_Left, ctrl},
          {Qt::Key_Return, none}},
         {115, 108, 315, 258}},
        {"move cancelled",
         SC_MOVE,
         {{Qt::Key_Up, none}, {Qt::Key_Escape, none}},
         {100, 100, 300, 250}},
        {"size the right and bottom borders",
         SC_SIZE,
         {{Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_Down, none},
          {Qt::Key_Down, none},
          {Qt::Key_Down, ctrl},
          {Qt::Key_Return, none}},
         {100, 100, 308, 259}},
        {"size the left border inwards",
         SC_SIZE,
         {{Qt::Key_Left, none},
          {Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_Return, none}},
         {116, 100, 300, 250}},
        {"the right border stops at the least width; a click ends",
         SC_SIZE,
         [&] {
             std::vector<K> keys(40, K{Qt::Key_Left, none});
             keys.front() = K{Qt::Key_Right, none};
             return keys;
         }(),
         {100, 100, 150, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        FramelessWnd wnd(&log, "w", {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE});
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE | WS_THICKFRAME,
                                 RECT{100, 100, 300, 250}, nullptr, 0));
        PumpPending();
        log.clear();
        wnd.SendMessage(WM_SYSCOMMAND, c.command, 0);
        for (const K& key : c.keys) PressKey(wnd.m_hWnd, key.first, key.second);
        const int last = c.keys.back().first;
        if (last != Qt::Key_Return && last != Qt::Key_Escape) {
            SendMouse(wnd.m_hWnd, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
        }
        // Keys after the end reach the window again and move nothing.
        PressKey(wnd.m_hWnd, Qt::Key_Left);
        PumpPending();
        EXPECT_EQ(WindowRectOf(wnd), (std::vector<LONG>{c.expected.left, c.expected.top,
                                                        c.expected.right, c.expected.bottom}));
        EXPECT_EQ(log, (Log{"w:ENTERSIZEMOVE", "w:EXITSIZEMOVE"}));
    }
}

}  // namespace
}  // namespace kovanta::test
