// Activation: the order of WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE and the focus messages
// when the active window changes inside the application, when the application loses and
// regains the active window, and when a click activates; and which process a window names.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>

#include <unistd.h>

#include "platform/core/strformat.h"
#include "platform/ui/dialog.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

// Logs the activation and focus messages with their state ("A:ACTIVATE 2") and the presses.
class ActWnd : public CWnd {
public:
    ActWnd(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~ActWnd() override { DestroyWindow(); }
    bool Make(CWnd* parent, RECT rect) {
        const DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP);
        return CreateEx(0, nullptr, name_.c_str(), style, rect, parent, parent ? 5 : 0) != FALSE;
    }
    bool MakeOwned(CWnd* owner, RECT rect) {
        return CreateEx(0, nullptr, name_.c_str(), WS_VISIBLE | WS_POPUP, rect, owner, 0) != FALSE;
    }
    LRESULT mouseActivate = 0;  // 0: the default answer

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ACTIVATEAPP:
            case WM_NCACTIVATE:
            case WM_ACTIVATE:
                log_->push_back(name_ + ":" + MessageName(message) +
                                StrFormat(" %u", unsigned(LOWORD(wParam))));
                break;
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
            case WM_LBUTTONDOWN:
            case WM_MOUSEWHEEL:
                log_->push_back(name_ + ":" + MessageName(message));
                break;
            case WM_MOUSEACTIVATE:
                log_->push_back(name_ + ":" + MessageName(message));
                if (mouseActivate) return mouseActivate;
                break;
            default:
                break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    Log* log_;
    std::string name_;
};

// Lets Qt deliver what it queued (its own activation reports) and forgets what that logged.
void Settle(Log& log) {
    QCoreApplication::processEvents();
    PumpPending();
    log.clear();
}

void Press(HWND hwnd, QPoint local) {
    QWidget* w = ui::WindowWidget(hwnd);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(local), QPointF(w->mapToGlobal(local)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(local), QPointF(w->mapToGlobal(local)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

// One action and the messages it should bring, in order.
struct Step {
    const char* name;
    std::function<void()> act;
    Log expected;
};

template <size_t N>
void RunSteps(Log& log, Step (&steps)[N]) {
    for (Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(log, s.expected);
        Settle(log);
    }
}

TEST(Activation, MessagesComeInTheSystemsOrder) {
    Log log;
    ActWnd a(&log, "A"), b(&log, "B"), child(&log, "child");
    Step steps[] = {
        {"the first window activates the application",
         [&] { ASSERT_TRUE(a.Make(nullptr, RECT{0, 0, 100, 80})); },
         {"A:ACTIVATEAPP 1", "A:NCACTIVATE 1", "A:ACTIVATE 1", "A:SETFOCUS"}},
        {"a second window takes over inside the application",
         [&] { ASSERT_TRUE(b.Make(nullptr, RECT{200, 0, 300, 80})); },
         {"A:NCACTIVATE 0", "A:ACTIVATE 0", "B:NCACTIVATE 1", "B:ACTIVATE 1", "A:KILLFOCUS",
          "B:SETFOCUS"}},
        {"the application loses the active window",
         [&] { QApplication::setActiveWindow(nullptr); },
         {"B:NCACTIVATE 0", "B:ACTIVATE 0", "B:ACTIVATEAPP 0", "A:ACTIVATEAPP 0",
          "B:KILLFOCUS"}},
        {"the application regains it",
         [&] { QApplication::setActiveWindow(ui::WindowWidget(a.m_hWnd)); },
         {"B:ACTIVATEAPP 1", "A:ACTIVATEAPP 1", "A:NCACTIVATE 1", "A:ACTIVATE 1", "A:SETFOCUS"}},
        {"activation by call", [&] { b.SetActiveWindow(); },
         {"A:NCACTIVATE 0", "A:ACTIVATE 0", "B:NCACTIVATE 1", "B:ACTIVATE 1", "A:KILLFOCUS",
          "B:SETFOCUS"}},
        {"a press in a child of the inactive window: its frame decides and activates by click",
         [&] {
             ASSERT_TRUE(child.Make(&a, RECT{10, 10, 50, 50}));
             Settle(log);
             Press(child.m_hWnd, QPoint(5, 5));
             PumpPending();
         },
         {"child:MOUSEACTIVATE", "A:MOUSEACTIVATE", "B:NCACTIVATE 0", "B:ACTIVATE 0",
          "A:NCACTIVATE 1", "A:ACTIVATE 2", "B:KILLFOCUS", "A:SETFOCUS", "child:LBUTTONDOWN"}},
        {"a press in a child of the active window asks again but activates nothing",
         [&] {
             Press(child.m_hWnd, QPoint(5, 5));
             PumpPending();
         },
         {"child:MOUSEACTIVATE", "A:MOUSEACTIVATE", "child:LBUTTONDOWN"}},
        {"a window that answers 'no activation, eat the press' gets neither",
         [&] {
             b.mouseActivate = MA_NOACTIVATEANDEAT;
             Press(b.m_hWnd, QPoint(5, 5));
             PumpPending();
         },
         {"B:MOUSEACTIVATE"}},
    };
    RunSteps(log, steps);
    EXPECT_EQ(::GetActiveWindow(), a.m_hWnd);
}

// The focus leaves with the application's activation and comes back to the control that had it;
// a destroyed active window hands the activation to its owner, else to the topmost other
// window that can take it.
TEST(Activation, FocusFollowsTheApplicationAndDestroyedWindowsHandOn) {
    Log log;
    ActWnd main(&log, "M"), control(&log, "C"), owned(&log, "D"), other(&log, "T"),
        second(&log, "E");
    Step steps[] = {
        {"the application loses the active window: the focused control hears it",
         [&] {
             ASSERT_TRUE(main.Make(nullptr, RECT{0, 0, 200, 150}));
             ASSERT_TRUE(control.Make(&main, RECT{10, 10, 60, 40}));
             ::SetFocus(control.m_hWnd);
             Settle(log);
             QApplication::setActiveWindow(nullptr);
         },
         {"M:NCACTIVATE 0", "M:ACTIVATE 0", "M:ACTIVATEAPP 0", "C:KILLFOCUS"}},
        {"it comes back: so does the focus, to the control",
         [&] { QApplication::setActiveWindow(ui::WindowWidget(main.m_hWnd)); },
         {"M:ACTIVATEAPP 1", "M:NCACTIVATE 1", "M:ACTIVATE 1", "C:SETFOCUS"}},
        {"destroying an active owned window activates its owner, not the window above it",
         [&] {
             ASSERT_TRUE(owned.MakeOwned(&main, RECT{20, 20, 120, 100}));
             ASSERT_TRUE(other.Make(nullptr, RECT{300, 0, 400, 80}));
             owned.SetActiveWindow();
             Settle(log);
             owned.DestroyWindow();
         },
         {"D:NCACTIVATE 0", "D:ACTIVATE 0", "M:NCACTIVATE 1", "M:ACTIVATE 1", "D:KILLFOCUS",
          "M:SETFOCUS"}},
        {"an owner that cannot take it is passed over for the topmost other window",
         [&] {
             ASSERT_TRUE(second.MakeOwned(&main, RECT{20, 20, 120, 100}));
             Settle(log);
             main.EnableWindow(FALSE);
             second.DestroyWindow();
         },
         {"E:NCACTIVATE 0", "E:ACTIVATE 0", "T:NCACTIVATE 1", "T:ACTIVATE 1", "E:KILLFOCUS",
          "T:SETFOCUS"}},
        {"a window that is not active goes without moving the activation",
         [&] { main.DestroyWindow(); },
         {}},
    };
    RunSteps(log, steps);
    EXPECT_EQ(::GetActiveWindow(), other.m_hWnd);
}

TEST(Activation, WindowsNameTheirThreadAndOurProcess) {
    Log log;
    ActWnd top(&log, "top"), child(&log, "child");
    ASSERT_TRUE(top.Make(nullptr, RECT{0, 0, 100, 80}));
    ASSERT_TRUE(child.Make(&top, RECT{0, 0, 10, 10}));
    for (HWND hwnd : {top.m_hWnd, child.m_hWnd}) {
        DWORD pid = 0;
        EXPECT_EQ(::GetWindowThreadProcessId(hwnd, &pid), ::GetCurrentThreadId());
        EXPECT_EQ(pid, DWORD(::getpid()));
        EXPECT_EQ(::GetWindowThreadProcessId(hwnd, nullptr), ::GetCurrentThreadId());
    }
    EXPECT_EQ(::GetCurrentProcessId(), DWORD(::getpid()));
    // A handle that names no window of ours names no process either.
    const HWND gone = child.m_hWnd;
    child.DestroyWindow();
    DWORD pid = 1234;
    EXPECT_EQ(::GetWindowThreadProcessId(gone, &pid), 0u);
    EXPECT_EQ(pid, 0u);
    EXPECT_EQ(::GetWindowThreadProcessId(reinterpret_cast<HWND>(std::uintptr_t(0x1A2B)), &pid), 0u);
}

// What the window manager is told of a top-level window: an owned one is a dialog (or a tool
// window) whose transient parent is its owner's window, so it stays above the owner; one without
// an owner is a plain window. Captions: only a window with the caption style gets a frame.
TEST(OwnedWindows, AreTransientsOfTheirOwnerForTheWindowManager) {
    Log log;
    ActWnd owner(&log, "owner");
    ASSERT_TRUE(owner.Make(nullptr, RECT{0, 0, 300, 200}));
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        bool owned;
        Qt::WindowType type;
        bool frameless;
    };
    const Case cases[] = {
        {"owned pop-up", WS_POPUP, 0, true, Qt::Dialog, true},
        {"owned captioned pop-up", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, Qt::Dialog, false},
        {"owned tool window", WS_POPUP, WS_EX_TOOLWINDOW, true, Qt::Tool, true},
        {"owned topmost pop-up", WS_POPUP, WS_EX_TOPMOST, true, Qt::Dialog, true},
        {"pop-up without owner", WS_POPUP, 0, false, Qt::Window, true},
        {"tool window without owner", WS_POPUP, WS_EX_TOOLWINDOW, false, Qt::Tool, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(c.exStyle, nullptr, "w", c.style | WS_VISIBLE,
                                 RECT{20, 20, 120, 100}, c.owned ? &owner : nullptr, 0));
        QWidget* widget = ui::WindowWidget(wnd.m_hWnd);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->windowHandle(), nullptr);
        EXPECT_EQ(widget->windowHandle()->type(), c.type);
        EXPECT_EQ(widget->windowHandle()->transientParent(),
                  c.owned ? ui::WindowWidget(owner.m_hWnd)->windowHandle() : nullptr);
        EXPECT_EQ((widget->windowFlags() & Qt::FramelessWindowHint) != 0, c.frameless);
        wnd.DestroyWindow();
    }

    // A dialog run modally is a dialog of its owner while it runs; one asked without a parent
    // from inside it belongs to it in turn.
    Qt::WindowType outerType = Qt::Widget, innerType = Qt::Widget;
    QWindow *outerParent = nullptr, *innerParent = nullptr, *outerWindow = nullptr;
    Qt::WindowModality outerModality = Qt::NonModal;
    WhenUp<CDialog>([&](CDialog& outer) {
        QWindow* window = ui::WindowWidget(outer.m_hWnd)->windowHandle();
        outerWindow = window;
        outerType = window->type();
        outerParent = window->transientParent();
        outerModality = window->modality();
        AnswerWhenReady([&, first = outer.m_hWnd]() -> std::function<void()> {
            for (HWND h : ui::TopLevelWindows()) {
                auto* inner = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
                if (!inner || h == first || !inner->IsWindowVisible()) continue;
                return [&, inner] {
                    QWindow* w = ui::WindowWidget(inner->m_hWnd)->windowHandle();
                    innerType = w->type();
                    innerParent = w->transientParent();
                    inner->EndDialog(IDOK);
                };
            }
            return {};
        });
        CDialog inner;
        inner.DoModal();
        outer.EndDialog(IDOK);
    });
    CDialog outer(0, &owner);
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outerType, Qt::Dialog);
    EXPECT_EQ(outerParent, ui::WindowWidget(owner.m_hWnd)->windowHandle());
    EXPECT_EQ(outerModality, Qt::WindowModal);
    EXPECT_EQ(innerType, Qt::Dialog);
    EXPECT_NE(outerWindow, nullptr);
    EXPECT_EQ(innerParent, outerWindow);
}

// While a modal window holds its owner's input, a press on the owner or the owner's activation
// (a click on its frame, the task list) brings the modal window to the front instead.
TEST(OwnedWindows, TheDisabledOwnerHandsPressesAndActivationToItsModalWindow) {
    Log log;
    ActWnd owner(&log, "owner"), child(&log, "child"), modal(&log, "modal"), other(&log, "other");
    ASSERT_TRUE(owner.Make(nullptr, RECT{0, 0, 300, 200}));
    ASSERT_TRUE(child.Make(&owner, RECT{10, 10, 100, 100}));
    ASSERT_TRUE(other.Make(nullptr, RECT{400, 0, 500, 100}));
    ASSERT_TRUE(modal.MakeOwned(&owner, RECT{50, 50, 200, 150}));
    owner.EnableWindow(FALSE);
    Settle(log);

    other.SetActiveWindow();
    Settle(log);
    Press(child.m_hWnd, QPoint(5, 5));
    PumpPending();
    EXPECT_EQ(::GetActiveWindow(), modal.m_hWnd);
    EXPECT_EQ(std::count(log.begin(), log.end(), "child:LBUTTONDOWN"), 0);

    other.SetActiveWindow();
    Settle(log);
    QApplication::setActiveWindow(ui::WindowWidget(owner.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == modal.m_hWnd; },
                          std::chrono::milliseconds(5000)));

    // Once the owner takes input again, a press activates it as usual.
    owner.EnableWindow(TRUE);
    modal.ShowWindow(SW_HIDE);
    other.SetActiveWindow();
    Settle(log);
    Press(child.m_hWnd, QPoint(5, 5));
    PumpPending();
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
}

// The wheel turns the window under the pointer, whichever has the focus, and moves no focus.
TEST(Wheel, GoesToTheWindowUnderThePointerAndLeavesTheFocus) {
    Log log;
    ActWnd top(&log, "top"), left(&log, "left"), right(&log, "right");
    ASSERT_TRUE(top.Make(nullptr, RECT{0, 0, 300, 200}));
    ASSERT_TRUE(left.Make(&top, RECT{0, 0, 150, 200}));
    ASSERT_TRUE(right.Make(&top, RECT{150, 0, 300, 200}));
    ::SetFocus(left.m_hWnd);
    Settle(log);
    for (const ActWnd* under : {&right, &left}) {
        QWidget* widget = ui::WindowWidget(under->m_hWnd);
        const QPointF at(20, 20);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -WHEEL_DELTA),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
        PumpPending();
    }
    // A child that leaves the wheel passes it to its parent.
    EXPECT_EQ(log,
              (Log{"right:MOUSEWHEEL", "top:MOUSEWHEEL", "left:MOUSEWHEEL", "top:MOUSEWHEEL"}));
    EXPECT_EQ(::GetFocus(), left.m_hWnd);
}

}  // namespace
}  // namespace kovanta::test
