// The per-thread message queue behind PostMessage, GetMessage and PeekMessage, and the state of
// a thread's windows (focus, capture, activation, timers). Internal to the window system.
#pragma once

#include <QtCore/QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/winapi.h"

class QTimer;

namespace kovanta::ui::detail {

// A message sent from another thread, waiting for this thread to handle it.
struct CrossThreadSend {
    MSG msg{};
    LRESULT result = 0;
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    TIMERPROC proc = nullptr;
    QTimer* qtimer = nullptr;
    bool due = false;
    std::uint64_t dueOrder = 0;  // timers are handed out in the order they fell due
};

class ThreadQueue;

// Lives on the queue's thread; the wake event it receives drains the queue when no loop of ours
// is waiting for messages (a plain Qt loop, a Qt dialog).
class QueueWaker : public QObject {
public:
    explicit QueueWaker(ThreadQueue* queue) : queue_(queue) {}
    bool event(QEvent* e) override;

private:
    ThreadQueue* queue_;
};

class ThreadQueue {
public:
    ThreadQueue();
    ~ThreadQueue();

    // Any thread.
    bool Post(const MSG& msg, bool atFront = false);
    void Wake();
    bool Send(const std::shared_ptr<CrossThreadSend>& send);
    void WaitForSend(const std::shared_ptr<CrossThreadSend>& send, const std::atomic<bool>* cancel);
    void ShutDown();
    // Owner thread, at its end: no more posts, timers or wakes.
    void Retire();

    std::thread::id owner;
    DWORD ownerThreadId = 0;  // the system's number of the owner thread
    std::mutex mu;
    std::condition_variable cv;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<CrossThreadSend>> sends;
    bool quitPosted = false;
    int quitCode = 0;
    bool shut = false;
    std::atomic<bool> wakePending{false};
    QueueWaker* waker = nullptr;

    // Owner thread only.
    std::vector<std::unique_ptr<Timer>> timers;
    std::uint64_t dueCounter = 0;
    UINT_PTR nextThreadTimerId = 1;
    std::vector<HWND> windows;  // creation order
    int waitDepth = 0;          // our loops waiting inside the Qt loop
    int loopDepth = 0;          // our message loops running
    int qtEventDepth = 0;       // handlers running inside Qt events
    std::exception_ptr pending;
    MessageFilter filter = NoMessageFilter;
    // Runs after the Qt loop has dispatched a batch of messages other than paints, timers and
    // mouse moves (an open menu shows the new states of its items then); null for nothing.
    std::function<void()> afterMessages;
    DWORD lastTime = 0;
    POINT lastPos{};
    HWND focus = nullptr;
    HWND lostFocus = nullptr;  // had the focus when the application lost the active window
    HWND capture = nullptr;
    HWND active = nullptr;
    bool appActive = false;  // the thread has told its windows WM_ACTIVATEAPP(TRUE) last
    HWND mouseWindow = nullptr;
    HCURSOR cursor = nullptr;
    // A move or resize of a top-level window that we drive ourselves (no window manager).
    struct SizeMove {
        HWND hwnd = nullptr;
        int hit = 0;
        POINT start{};
        RECT startRect{};
        POINT minTrack{};
        POINT maxTrack{};
        bool waitingForDrag = false;  // pressed: nothing moves before the pointer is dragged
        bool systemPending = false;  // the window manager moves it; tell the end at the next event
        bool keyboard = false;       // the system menu's Move or Size: the arrow keys drive it
        POINT keyOffset{};           // how far the keys have moved the pointer's stand-in
    } sizeMove;
    DWORD keyState = 0;  // MSGPRIV_ bits and MK_ button bits of the last input message taken
};

// The queue of the calling thread, made on first use.
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueShared();

// Runs `f` as a handler called from inside a Qt event: nested loops may drain, and an exception
// is stored for the loop of ours that runs (or reported when none does) instead of crossing Qt.
template <class F>
void AtQtBoundary(F&& f);
void StoreException(ThreadQueue& q, std::exception_ptr e);

// Milliseconds since the process started, as message times count them.
DWORD TickCount();

template <class F>
void AtQtBoundary(F&& f) {
    ThreadQueue& q = CurrentQueue();
    const int savedWait = q.waitDepth;
    q.waitDepth = 0;
    ++q.qtEventDepth;
    try {
        f();
    } catch (...) {
        StoreException(q, std::current_exception());
    }
    --q.qtEventDepth;
    q.waitDepth = savedWait;
}

}  // namespace kovanta::ui::detail
