#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/ui/winthread.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
constexpr UINT U = WM_USER;

// Counts timer ticks per id, quits after a number of ticks of one id, and throws on request.
class TickWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    std::map<UINT_PTR, int> ticks;
    UINT_PTR quitId = 0;
    int quitAfter = 0;
    void OnTimer(UINT_PTR id) {
        if (++ticks[id] == quitAfter && id == quitId) ::PostQuitMessage(7);
    }
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("from a posted message"); }
    void OnClose() { throw std::runtime_error("from a Qt close event"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TickWnd, LogWnd)
ON_WM_TIMER()
ON_MESSAGE(U + 9, OnThrow)
ON_WM_CLOSE()
END_MESSAGE_MAP()

class CountingThread : public CWinThread {
public:
    std::vector<LONG> idleCounts;
    std::string caught;
    BOOL OnIdle(LONG count) override {
        idleCounts.push_back(count);
        return CWinThread::OnIdle(count);
    }
    // The application's last-resort handler around the loop.
    int Run() override {
        try {
            return CWinThread::Run();
        } catch (const std::exception& e) {
            caught = e.what();
            return -1;
        }
    }
};

TEST(Loop, IdleRunsWhenTheQueueEmptiesAndThenWaits) {
    Log log;
    TickWnd wnd(&log, "main", {WM_IDLEUPDATECMDUI});
    ASSERT_TRUE(wnd.Make(nullptr));
    LogWnd child(&log, "child", {WM_IDLEUPDATECMDUI});
    ASSERT_TRUE(child.Make(&wnd, 1));
    CountingThread thread;
    thread.m_pMainWnd = &wnd;
    wnd.quitId = 1;
    wnd.quitAfter = 3;
    wnd.SetTimer(1, 30);
    const int code = thread.Run();
    EXPECT_EQ(code, 7);
    // Each pass is 0 then 1 and stops there: three ticks in about 90 ms make a handful of
    // passes, where a spinning loop would make thousands.
    ASSERT_GE(thread.idleCounts.size(), 2u);
    EXPECT_LE(thread.idleCounts.size(), 20u);
    for (size_t i = 0; i < thread.idleCounts.size(); ++i) {
        EXPECT_LE(thread.idleCounts[i], 1);
        if (thread.idleCounts[i] == 1) {
            EXPECT_EQ(thread.idleCounts[i - 1], 0);
        }
    }
    // Update requests reach the main window and its descendants.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "main:IDLEUPDATECMDUI");
    EXPECT_EQ(log[1], "child:IDLEUPDATECMDUI");
}

// Ends the thread's loop (U+30) or its own modal loop (U+40) with the code a message carries.
class EndingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    LRESULT OnQuit(WPARAM w, LPARAM) {
        ::PostQuitMessage(int(w));
        return 0;
    }
    LRESULT OnEnd(WPARAM w, LPARAM) {
        EndModalLoop(int(w));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EndingWnd, LogWnd)
ON_MESSAGE(U + 30, OnQuit)
ON_MESSAGE(U + 40, OnEnd)
END_MESSAGE_MAP()

TEST(Loop, APostFromAWorkerWakesTheWaitingLoop) {
    Log log;
    EndingWnd wnd(&log, "w", {U + 30});
    ASSERT_TRUE(wnd.Make(nullptr));
    PumpPending();
    CountingThread thread;
    thread.m_pMainWnd = &wnd;
    const HWND hwnd = wnd.m_hWnd;
    // No timer runs: only the worker's post can end the wait.
    std::thread worker([hwnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ::PostMessage(hwnd, U + 30, 3);
    });
    EXPECT_EQ(thread.Run(), 3);
    worker.join();
    EXPECT_EQ(log, (Log{"w:USER+30"}));
}

TEST(Loop, ModalLoopsEndWithTheirResultOrWithTheApplication) {
    struct Case {
        const char* name;
        std::function<void(EndingWnd&)> setup;
        int result;
        bool quitAfter;
    } cases[] = {
        {"ended by the window", [](EndingWnd& w) { w.PostMessage(U + 40, 5); }, 5, false},
        {"the application quits", [](EndingWnd&) { ::PostQuitMessage(9); }, -1, true},
        {"the window goes", [](EndingWnd& w) { w.PostMessage(WM_CLOSE); }, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        EndingWnd wnd(&log, "modal", {0});
        LogWnd other(&log, "other", {U + 1});
        ASSERT_TRUE(wnd.Make(nullptr));
        ASSERT_TRUE(other.Make(nullptr, 0, RECT{0, 0, 10, 10}, 0));
        other.PostMessage(U + 1);  // other windows keep working meanwhile
        c.setup(wnd);
        EXPECT_EQ(wnd.RunModalLoop(), c.result);
        EXPECT_EQ(log, (Log{"other:USER+1"}));
        MSG msg;
        EXPECT_EQ(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.quitAfter);
    }
}

TEST(Loop, TimersTickOnTheRealLoopUntilKilled) {
    Log log;
    TickWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr));
    wnd.SetTimer(1, 1);
    wnd.SetTimer(2, 25);
    ASSERT_TRUE(PumpUntil([&] { return wnd.ticks[2] >= 2; }));
    EXPECT_GT(wnd.ticks[1], wnd.ticks[2]);  // the 1 ms timer ran faster
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    const int fast = wnd.ticks[1];
    ASSERT_TRUE(PumpUntil([&] { return wnd.ticks[2] >= 4; }));
    EXPECT_EQ(wnd.ticks[1], fast);  // a killed timer delivers nothing more

    // A timer with a procedure calls it instead of the window.
    static int procCalls = 0;
    static UINT_PTR procId = 0;
    procCalls = 0;
    const UINT_PTR threadTimer = ::SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
        ++procCalls;
        procId = id;
    });
    ASSERT_NE(threadTimer, 0u);
    ASSERT_TRUE(PumpUntil([&] { return procCalls >= 2; }));
    EXPECT_EQ(procId, threadTimer);
    EXPECT_TRUE(::KillTimer(nullptr, threadTimer));
    EXPECT_EQ(::SetTimer(reinterpret_cast<HWND>(std::uintptr_t(0x7777)), 1, 1, nullptr), 0u);
}

TEST(Loop, ExceptionsInHandlersReachTheApplicationsHandler) {
    struct Case {
        const char* name;
        std::function<void(TickWnd&)> trigger;
        const char* what;
    } cases[] = {
        {"handler of a posted message", [](TickWnd& w) { w.PostMessage(U + 9); },
         "from a posted message"},
        {"handler called inside a Qt event",
         [](TickWnd& w) {
             QCoreApplication::postEvent(kovanta::ui::WindowWidget(w.m_hWnd), new QCloseEvent);
         },
         "from a Qt close event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        TickWnd wnd(&log, "w", {0});
        ASSERT_TRUE(wnd.Make(nullptr));
        CountingThread thread;
        thread.m_pMainWnd = &wnd;
        c.trigger(wnd);
        // Should the exception be lost, the loop still ends.
        wnd.quitId = 5;
        wnd.quitAfter = 1;
        wnd.SetTimer(5, 2000);
        EXPECT_EQ(thread.Run(), -1);
        EXPECT_EQ(thread.caught, c.what);
    }
}

TEST(Loop, WithoutALoopOfOursTheUnhandledHandlerGetsTheException) {
    Log log;
    TickWnd wnd(&log, "w", {0});
    ASSERT_TRUE(wnd.Make(nullptr));
    std::string caught;
    kovanta::ui::SetUnhandledExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            caught = ex.what();
        }
    });
    QCloseEvent close;
    QCoreApplication::sendEvent(kovanta::ui::WindowWidget(wnd.m_hWnd), &close);
    kovanta::ui::SetUnhandledExceptionHandler(nullptr);
    EXPECT_EQ(caught, "from a Qt close event");
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));  // the close was not carried out
}

// Posted messages are handled by a plain Qt loop too (a Qt dialog running its own loop), through
// the thread's message filter.
class FilteringThread : public CWinThread {
public:
    std::vector<UINT> filtered;
    BOOL PreTranslateMessage(MSG* msg) override {
        filtered.push_back(msg->message);
        return msg->message == U + 2;  // eaten
    }
};

TEST(Loop, AQtLoopDrainsTheQueueThroughTheFilter) {
    Log log;
    LogWnd wnd(&log, "w", {U + 1, U + 2, U + 3});
    ASSERT_TRUE(wnd.Make(nullptr));
    PumpPending();  // its first paint
    FilteringThread thread;
    kovanta::ui::SetThreadMessageFilter(
        [&](MSG* m) { return thread.PreTranslateMessage(m) != FALSE; });
    wnd.PostMessage(U + 1);
    wnd.PostMessage(U + 2);
    wnd.PostMessage(U + 3);
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (log.size() >= 2) loop.quit();
    });
    poll.start(1);
    loop.exec();
    kovanta::ui::SetThreadMessageFilter(nullptr);
    EXPECT_EQ(log, (Log{"w:USER+1", "w:USER+3"}));
    EXPECT_EQ(thread.filtered, (std::vector<UINT>{U + 1, U + 2, U + 3}));
}

// A handler may run a loop of its own (trackers do): it takes the messages meant for it, and
// everything else keeps being dispatched.
class TrackerWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    std::vector<UINT> tracked;
    LRESULT OnTrack(WPARAM, LPARAM) {
        SetTimer(2, 1);
        PostMessage(U + 5);
        MSG msg;
        while (::GetMessage(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_TIMER && msg.wParam == 2) {
                tracked.push_back(msg.message);
                if (tracked.size() == 3) break;
                continue;
            }
            ::DispatchMessage(&msg);
        }
        KillTimer(2);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TrackerWnd, LogWnd)
ON_MESSAGE(U + 4, OnTrack)
END_MESSAGE_MAP()

TEST(Loop, HandlersRunTheirOwnLoops) {
    Log log;
    TrackerWnd wnd(&log, "w", {U + 5, WM_TIMER});
    ASSERT_TRUE(wnd.Make(nullptr));
    wnd.PostMessage(U + 4);
    ASSERT_TRUE(PumpUntil([&] { return wnd.tracked.size() == 3; }));
    EXPECT_EQ(log, (Log{"w:USER+5"}));  // its own timer never reached the window
}

}  // namespace
}  // namespace kovanta::test
