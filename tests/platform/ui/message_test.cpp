/*
 * Exercises the window-message layer that runs on top of Qt: queue order, key translation,
 * registered names, worker threads, broadcasts, input, accelerators, chained window procedures and
 * the current-message record. Most tests share one shape: windows derived from LogWnd write
 * entries such as "a:USER+1" into a Log, the test sends or posts, and the log is compared with an
 * expected list. On the window's own thread a send has run its handler when it returns, while a
 * post needs a pump first. Each log is created before the windows that are given its address.
 */
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/ui/accelerator.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
constexpr UINT U = WM_USER;

// Lets Qt run (timers fall due, input arrives) without handing out any queued message.
void LetQtRun(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The filter names one number, WM_APP + 99, that no test here posts, and PM_NOREMOVE would
    // leave even that in place; the peek only gives Qt its turn.
    MSG msg;
    do {
        ::PeekMessage(&msg, nullptr, WM_APP + 99, WM_APP + 99, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

// Its timers are one-shot: the first tick kills the timer, so what the queue held before the
// pump is all that can arrive.
class OneShotWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_TIMER carries the timer's id in wParam. The timer is killed before the base class
        // sees the message.
        if (message == WM_TIMER) KillTimer(UINT_PTR(wParam));
        return LogWnd::WindowProc(message, wParam, lParam);
    }
};

// Two top-level windows write into one log, so the order across both is visible. The log stands
// first because members are built in order and destroyed in reverse: it exists before a and b take
// its address and outlives them.
struct Pair {
    Log log;
    OneShotWnd a{&log, "a", {U + 1, U + 2, U + 3, U + 5, U + 6, U + 7, WM_PAINT, WM_TIMER}};
    OneShotWnd b{&log, "b", {U + 1, U + 2, U + 3, U + 5, U + 6, U + 7, WM_PAINT, WM_TIMER}};
    Pair() {
        EXPECT_TRUE(a.Make(nullptr));
        EXPECT_TRUE(b.Make(nullptr, 0, RECT{200, 0, 300, 80}));
        PumpPending();  // first paints
        log.clear();
    }
};

TEST(MessageOrder, QueueHandsOutMessagesAsTheWindowSystemDoes) {
    struct Case {
        const char* name;
        std::function<void(Pair&)> setup;
        Log expected;
    } cases[] = {
        {"a send runs at once, before what is queued",
         [](Pair& p) {
             p.a.PostMessage(U + 1);
             p.a.PostMessage(U + 2);
             p.a.SendMessage(U + 3);
         },
         {"a:USER+3", "a:USER+1", "a:USER+2"}},
        {"posts keep their order across windows",
         [](Pair& p) {
             p.a.PostMessage(U + 1);
             p.b.PostMessage(U + 2);
             p.a.PostMessage(U + 3);
         },
         {"a:USER+1", "b:USER+2", "a:USER+3"}},
        {"paint and timer messages come after posted ones",
         [](Pair& p) {
             p.a.SetTimer(1, 1);
             LetQtRun(15);
             p.a.KillTimer(1);  // a killed timer leaves nothing pending
             // Periods well above the time the pump takes, so that no second tick lands
             // while the test hands out what is queued, however loaded the machine is.
             p.b.SetTimer(1, 40);
             LetQtRun(100);
             // The window is invalidated before the post, and the timer has been due for longer
             // still, but the pump reverses that: posted messages first, then paint, then timers.
             p.a.Invalidate();
             p.a.PostMessage(U + 2);
         },
         {"a:USER+2", "a:PAINT", "b:TIMER"}},
        {"a timer that waited long gives one message",
         [](Pair& p) {
             p.a.SetTimer(3, 40);
             LetQtRun(200);
         },
         {"a:TIMER"}},
        {"messages removed from the queue are never delivered",
         [](Pair& p) {
             for (int i = 0; i < 3; ++i) p.a.PostMessage(U + 5);
             p.b.PostMessage(U + 5);
             p.a.PostMessage(U + 6);
             // The filter takes window a and the single number U + 5. Of the five posts the three
             // matching ones go, while b's U + 5 and a's U + 6 stay for the pump.
             MSG msg;
             int removed = 0;
             while (::PeekMessage(&msg, p.a.m_hWnd, U + 5, U + 5, PM_REMOVE)) ++removed;
             EXPECT_EQ(removed, 3);
         },
         {"b:USER+5", "a:USER+6"}},
        {"peeking without removal leaves the message in place",
         [](Pair& p) {
             p.a.PostMessage(U + 7, 1);
             MSG msg;
             // A null window with the range 0 to 0 means no filter. The second peek succeeds only
             // if the first one left the message queued.
             EXPECT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
             EXPECT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
             EXPECT_EQ(msg.message, U + 7);
             EXPECT_EQ(msg.wParam, 1u);
         },
         {"a:USER+7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case keeps messages, timers and log entries of one case out of the
        // next.
        Pair p;
        c.setup(p);
        PumpPending();
        EXPECT_EQ(p.log, c.expected);
    }
}

TEST(MessageOrder, TranslateMessageQueuesTheCharacterNext) {
    Log log;
    LogWnd wnd(&log, "w", {WM_KEYDOWN, WM_CHAR, U + 1});
    ASSERT_TRUE(wnd.Make(nullptr));
    wnd.SetFocus();
    QWidget* widget = kovanta::ui::WindowWidget(wnd.m_hWnd);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(widget, &press);
    // This post is already waiting when the pump gets to the key press, so a character added at
    // the tail of the queue would come out after USER+1.
    wnd.PostMessage(U + 1);
    PumpPending();
    EXPECT_EQ(log, (Log{"w:KEYDOWN", "w:CHAR", "w:USER+1"}));
}

TEST(RegisteredMessages, NamesGiveProcessWideNumbersFromC000) {
    const UINT link = ::RegisterWindowMessage("LINK~CHANGE");
    const UINT undo = ::RegisterWindowMessage("UNDO~CHANGE");
    EXPECT_GE(link, WM_REGISTERED_FIRST);
    EXPECT_GE(undo, WM_REGISTERED_FIRST);
    EXPECT_NE(link, undo);
    EXPECT_EQ(::RegisterWindowMessage("link~change"), link);  // names ignore case
    // Without a name nothing is registered, and 0 reports the failure; it lies below every
    // registered number.
    EXPECT_EQ(::RegisterWindowMessage(""), 0u);
    EXPECT_EQ(::RegisterWindowMessage(nullptr), 0u);
    UINT fromThread = 0;
    std::thread([&] { fromThread = ::RegisterWindowMessage("UNDO~CHANGE"); }).join();
    EXPECT_EQ(fromThread, undo);
}

// Answers U+10 with twice its wParam and counts what it handled.
class AnswerWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    std::atomic<int> handled{0};
    std::vector<WPARAM> posted;
    LRESULT OnAsk(WPARAM w, LPARAM) {
        ++handled;
        return LRESULT(w * 2);
    }
    LRESULT OnPosted(WPARAM w, LPARAM) {
        posted.push_back(w);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(AnswerWnd, LogWnd)
ON_MESSAGE(U + 10, OnAsk)
ON_MESSAGE(U + 11, OnPosted)
END_MESSAGE_MAP()

TEST(Workers, PostsFromAnotherThreadArriveInOrder) {
    Log log;
    AnswerWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr));
    const HWND hwnd = wnd.m_hWnd;
    std::thread worker([hwnd] {
        for (WPARAM i = 0; i < 200; ++i) ::PostMessage(hwnd, U + 11, i);
    });
    // EXPECT rather than ASSERT: an early return would destroy a thread that is still joinable,
    // which ends the process.
    EXPECT_TRUE(PumpUntil([&] { return wnd.posted.size() == 200; }));
    worker.join();
    for (WPARAM i = 0; i < wnd.posted.size(); ++i) ASSERT_EQ(wnd.posted[i], i);
}

TEST(Workers, SendFromAWorkerWaitsForTheAnswer) {
    Log log;
    AnswerWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr));
    const HWND hwnd = wnd.m_hWnd;
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The send blocks the worker until this thread handles the message, so the pump must run
        // before join(); the other order would leave both threads waiting. The answer is stored
        // before done is set, so once done is seen it is final: 21 * 2 = 42.
        answer = ::SendMessage(hwnd, U + 10, 21, 0);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer.load(), 42);
}

TEST(Workers, BlockingSendGivesUpOnCancelShutdownOrAMissingWindow) {
    Log log;
    AnswerWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr));
    const HWND hwnd = wnd.m_hWnd;

    // Cancelled while this thread takes no messages: the sender returns, the message is dropped.
    std::atomic<bool> cancel{false};
    // Stays -1 while the sender is waiting, becomes 1 when it got an answer and 0 when it gave up.
    std::atomic<int> outcome{-1};
    std::thread worker([&] {
        LRESULT r = 0;
        outcome = kovanta::ui::SendMessageFromWorker(hwnd, U + 10, 1, 0, &cancel, &r) ? 1 : 0;
    });
    // Gives the worker time to enter its wait. This thread must not pump here, or the message
    // would be handled and the sender would get its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(outcome.load(), -1);  // still waiting
    cancel = true;
    worker.join();
    EXPECT_EQ(outcome.load(), 0);
    // If the cancelled request were still queued, this pump would deliver it and handled would
    // become 1.
    PumpPending();
    EXPECT_EQ(wnd.handled.load(), 0);

    // The window's thread ends its loop: waiting senders give up.
    outcome = -1;
    std::thread second([&] {
        outcome = kovanta::ui::SendMessageFromWorker(hwnd, U + 10, 1, 0, nullptr, nullptr) ? 1 : 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Must come before join(): this thread no longer pumps, so without the shutdown the sender
    // would wait on and the join with it.
    kovanta::ui::ShutDownMessageQueue();
    second.join();
    EXPECT_EQ(outcome.load(), 0);

    wnd.DestroyWindow();
    std::thread third([&] {
        outcome = kovanta::ui::SendMessageFromWorker(hwnd, U + 10, 1, 0, nullptr, nullptr) ? 1 : 0;
    });
    third.join();
    EXPECT_EQ(outcome.load(), 0);
}

TEST(Broadcast, ReachesThisProcesssTopLevelWindowsOnly) {
    Log log;
    LogWnd a(&log, "a", {U + 20}), b(&log, "b", {U + 20}), child(&log, "child", {U + 20});
    ASSERT_TRUE(a.Make(nullptr));
    ASSERT_TRUE(b.Make(nullptr, 0, RECT{0, 0, 10, 10}, 0));  // hidden windows count too
    // The child listens for the same message, so a broadcast that reached child windows would add
    // a third entry to the log.
    ASSERT_TRUE(child.Make(&a, 1));
    ::SendMessage(HWND_BROADCAST, U + 20);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"a:USER+20", "b:USER+20"}));
    log.clear();
    ::PostMessage(HWND_BROADCAST, U + 20);
    PumpPending();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"a:USER+20", "b:USER+20"}));
}

TEST(Input, MouseAndKeysBecomeQueuedMessages) {
    Log log;
    LogWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{40, 30, 240, 130}));
    wnd.SetFocus();
    QWidget* widget = kovanta::ui::WindowWidget(wnd.m_hWnd);
    // The global position is the local one plus the window's origin (40, 30): 12.7 + 40 = 52.7 and
    // 5.2 + 30 = 35.2.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12.7, 5.2), QPointF(52.7, 35.2),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(widget, &press);
    // Ctrl+N produces the control character 14, N being the 14th letter, yet WM_KEYDOWN has to
    // carry the key 'N' and not that character.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QString(QChar(14)));
    QCoreApplication::sendEvent(widget, &key);

    MSG msg;
    // Both messages are queued by now. Key state and message position follow the message last
    // taken out, so each one is removed and checked before the next is fetched.
    ASSERT_TRUE(::PeekMessage(&msg, wnd.m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 12);  // coordinates truncate
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 5);
    EXPECT_EQ(::GetKeyState(VK_SHIFT) < 0, true);
    const DWORD pos = ::GetMessagePos();
    EXPECT_EQ(SHORT(LOWORD(pos)), 52);
    EXPECT_EQ(SHORT(HIWORD(pos)), 35);

    ASSERT_TRUE(::PeekMessage(&msg, wnd.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM('N'));
    EXPECT_TRUE(::GetKeyState(VK_CONTROL) < 0);
    // Shift was down for the mouse message above; taking out the key message, which has only Ctrl,
    // releases it again.
    EXPECT_FALSE(::GetKeyState(VK_SHIFT) < 0);
}

TEST(Input, AcceleratorsTurnMatchingKeysIntoCommands) {
    Log log;
    LogWnd wnd(&log, "w", {WM_COMMAND});
    ASSERT_TRUE(wnd.Make(nullptr));
    const ACCEL table[] = {
        {FVIRTKEY | FCONTROL, 'N', 57600},
        {FVIRTKEY | FCONTROL | FALT, 'S', 57604},
        {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
        {FVIRTKEY, VK_F5, 32840},
    };
    const HACCEL accel = CreateAcceleratorTable(table, 4);
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(CopyAcceleratorTable(accel, nullptr, 0), 4);
    // The modifiers travel in the message itself, so a case needs no keyboard state. The field
    // translated is both the return value and the number of WM_COMMAND entries expected in the
    // log.
    struct Case {
        UINT vk;
        DWORD mods;
        int translated;
    } cases[] = {
        {'N', MSGPRIV_CONTROL, 1},
        {'N', 0, 0},                                // Ctrl is part of the key
        {'N', MSGPRIV_CONTROL | MSGPRIV_SHIFT, 0},  // so is the absence of Shift
        {'S', MSGPRIV_CONTROL | MSGPRIV_ALT, 1},
        {VK_DELETE, MSGPRIV_SHIFT, 1},
        {VK_F5, 0, 1},
    };
    for (const Case& c : cases) {
        log.clear();
        MSG msg{wnd.m_hWnd, WM_KEYDOWN, c.vk, 1, 0, {}, c.mods};
        EXPECT_EQ(TranslateAccelerator(wnd.m_hWnd, accel, &msg), c.translated) << c.vk;
        // Nothing is pumped here, so the command must have been sent and handled inside
        // TranslateAccelerator, not posted.
        EXPECT_EQ(log.size(), size_t(c.translated));
    }
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    MSG msg{wnd.m_hWnd, WM_KEYDOWN, 'N', 1, 0, {}, MSGPRIV_CONTROL};
    EXPECT_EQ(TranslateAccelerator(wnd.m_hWnd, accel, &msg), 0);  // a destroyed table
}

// Window procedures installed over a window run newest first; each passes on to the one it
// replaced.
std::vector<std::string> g_hookLog;
// The procedure that each hook passes on to. A window procedure is a plain function without an
// object, so the links of the chain are kept in globals.
WNDPROC g_olderOfA = nullptr;
WNDPROC g_olderOfB = nullptr;
LRESULT HookA(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == U + 1 || m == WM_NCDESTROY) g_hookLog.push_back("A");
    return ::CallWindowProc(g_olderOfA, h, m, w, l);
}
LRESULT HookB(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == U + 1 || m == WM_NCDESTROY) g_hookLog.push_back("B");
    return ::CallWindowProc(g_olderOfB, h, m, w, l);
}

TEST(Hooks, ReplacedProceduresChainNewestFirst) {
    g_hookLog.clear();
    LogWnd wnd(&g_hookLog, "wnd", {U + 1, WM_NCDESTROY});
    ASSERT_TRUE(wnd.Make(nullptr));
    const HWND h = wnd.m_hWnd;
    const auto own = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(h, GWLP_WNDPROC));
    // SetWindowLongPtr returns the procedure it replaces, which is what the new hook must call
    // next. Installing A and then B gives the order B, A, the window's own procedure.
    g_olderOfA = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&HookA)));
    g_olderOfB = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&HookB)));
    EXPECT_EQ(g_olderOfA, own);
    EXPECT_EQ(g_olderOfB, &HookA);
    ::SendMessage(h, U + 1);
    EXPECT_EQ(g_hookLog, (Log{"B", "A", "wnd:USER+1"}));

    // Taking out the older hook: B now passes straight to the window's own procedure.
    g_hookLog.clear();
    // The window's slot holds HookB, not HookA, so A is unlinked by giving B the procedure that A
    // passed on to; writing the old procedure into the slot would drop B as well.
    g_olderOfB = g_olderOfA;
    ::SendMessage(h, U + 1);
    EXPECT_EQ(g_hookLog, (Log{"B", "wnd:USER+1"}));

    // Destruction passes down the chain and still unbinds the window object.
    g_hookLog.clear();
    wnd.DestroyWindow();
    EXPECT_EQ(g_hookLog, (Log{"B", "wnd:NCDESTROY"}));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

// The thread's current-message record belongs to the message being handled, also after the
// handler sent other messages.
class NestingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    // Message numbers as the handlers find them, with one wParam at the end: U + 1 before the
    // nested send, U + 2 inside it, then U + 1 and 9 after it.
    std::vector<UINT> seen;
    LRESULT OnOuter(WPARAM, LPARAM) {
        seen.push_back(GetCurrentMessage()->message);
        // The inner message has wParam 5 and the outer one 9, so a record left over from this send
        // would show up as U + 2 and 5.
        SendMessage(U + 2, 5);
        seen.push_back(GetCurrentMessage()->message);
        seen.push_back(UINT(AfxGetThreadState()->m_lastSentMsg.wParam));
        return Default();  // the default procedure of the outer message
    }
    LRESULT OnInner(WPARAM, LPARAM) {
        seen.push_back(GetCurrentMessage()->message);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NestingWnd, LogWnd)
ON_MESSAGE(U + 1, OnOuter)
ON_MESSAGE(U + 2, OnInner)
END_MESSAGE_MAP()

TEST(Hooks, CurrentMessageIsRestoredAfterNestedSends) {
    Log log;
    NestingWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr));
    wnd.SendMessage(U + 1, 9);
    EXPECT_EQ(wnd.seen, (std::vector<UINT>{U + 1, U + 2, U + 1, 9}));
}

}  // namespace
}  // namespace kovanta::test
