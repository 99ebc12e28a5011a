/*
 * Gives each thread a message queue on top of the Qt event loop. Posts and cross-thread sends are
 * stored under the queue's mutex and announced by Wake, which posts a Qt event to the thread's
 * QueueWaker. That event runs Drain, unless PeekMessage or WaitMessage is already running Qt's
 * events, in which case the messages are left to that caller. Both routes select messages through
 * PeekQueued, and DispatchMessage hands them to the window procedure. An exception kept by
 * StoreException waits in `pending` until PeekMessage or GetMessage rethrows it.
 */
#include "platform/ui/messagequeue.h"

#include "platform/ui/keylocks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <unistd.h>

#include "platform/ui/msgtrace.h"
#include "platform/ui/windowdata.h"

namespace kovanta::ui::detail {
namespace {

const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());

// At most this many messages per drain, so that a handler that keeps posting to itself cannot
// starve the Qt loop; the rest waits for the next wake.
constexpr int kDrainBatch = 1000;

// Until another is installed, an exception no loop of ours can take is written to stderr and
// ends the process.
void WriteAndAbort(std::exception_ptr e) {
    // The stored exception can only be inspected by throwing it again; anything not derived from
    // std::exception has no text to print.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "unhandled exception in a window handler: %s\n", ex.what());
    } catch (...) {
        std::fprintf(stderr, "unhandled exception in a window handler\n");
    }
    std::abort();
}

UnhandledExceptionHandler& ExceptionHandler() {
    static UnhandledExceptionHandler handler = WriteAndAbort;
    return handler;
}

// Ends the queue with its thread. Other threads may still hold the shared pointer, so the queue
// object can outlive this holder; senders are therefore released and the Qt objects deleted here,
// while still on the owner thread.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (queue) {
            queue->ShutDown();
            queue->Retire();
        }
    }
};

thread_local QueueHolder t_queue;

// Runs the sends of other threads on this one, until none is left. The lock is held only to take a
// send and to publish its outcome, never during SendMessage, since the handler may itself post to
// this queue and the mutex is not recursive.
void ProcessCrossThreadSends(ThreadQueue& q) {
    for (;;) {
        std::shared_ptr<CrossThreadSend> send;
        {
            std::lock_guard lock(q.mu);
            if (q.sends.empty()) return;
            send = q.sends.front();
            q.sends.pop_front();
            // The sender has given up and no longer waits, so the message must not reach the
            // window. Setting `started` under the same lock means a sender can cancel only before
            // this point.
            if (send->abandoned) continue;
            send->started = true;
        }
        LRESULT result = 0;
        try {
            result = ::SendMessage(send->msg.hwnd, send->msg.message, send->msg.wParam,
                                   send->msg.lParam);
        } catch (...) {
            {
                // Marked done even on failure, or the sending thread would wait for ever; the
                // exception itself goes on through the receiving thread.
                std::lock_guard lock(q.mu);
                send->done = true;
            }
            q.cv.notify_all();
            throw;
        }
        {
            std::lock_guard lock(q.mu);
            send->result = result;
            send->done = true;
        }
        q.cv.notify_all();
    }
}

void RethrowPending(ThreadQueue& q) {
    if (q.pending) {
        std::exception_ptr e = q.pending;
        // Cleared before the throw, so that the exception is raised once and the queue can run
        // again afterwards.
        q.pending = nullptr;
        std::rethrow_exception(e);
    }
}

// Updates the state GetKeyState reports, as messages are removed, so a handler sees the keys as
// they were at its message and not as they are now.
void NoteInputState(ThreadQueue& q, const MSG& m) {
    constexpr DWORD kModifiers = MSGPRIV_SHIFT | MSGPRIV_CONTROL | MSGPRIV_ALT;
    constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && m.message != WM_CHAR &&
        m.message != WM_SYSCHAR) {
        // Key messages replace the modifier bits only: with the left button held, pressing Ctrl
        // adds MSGPRIV_CONTROL and leaves MK_LBUTTON set.
        q.keyState = (q.keyState & ~kModifiers) | (m.lPrivate & kModifiers);
    } else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
        // A wheel message carries the key flags in the low word and the wheel delta in the high
        // word, which must not be read as buttons.
        const DWORD keys = m.message == WM_MOUSEWHEEL ? LOWORD(m.wParam) : DWORD(m.wParam);
        // The mouse flags say nothing about Alt, so its bit is kept from before, while the
        // buttons, Shift and Ctrl are rebuilt from the message.
        DWORD state =
            (q.keyState & ~(kButtons | MSGPRIV_SHIFT | MSGPRIV_CONTROL)) | (keys & kButtons);
        if (keys & MK_SHIFT) state |= MSGPRIV_SHIFT;
        if (keys & MK_CONTROL) state |= MSGPRIV_CONTROL;
        q.keyState = state;
    }
}

bool InRange(UINT message, UINT min, UINT max) {
    // A range of 0 to 0 means no filter; otherwise both ends are included.
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool WindowMatches(HWND filter, HWND hwnd) {
    if (!filter) return true;
    // HWND_THREAD selects only the messages that belong to no window. Any other filter must match
    // the window exactly, so messages of its children do not pass.
    if (filter == HWND_THREAD) return hwnd == nullptr;
    return hwnd == filter;
}

// Takes the next message without running the Qt loop: sent messages from other threads first,
// then posted and input messages in order, then WM_QUIT, then WM_PAINT for a window with an
// update region, then WM_TIMER for a timer that fell due.
bool PeekQueued(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
    // Done before the lock is taken, and whatever the filter or PM_NOREMOVE says: a peek can
    // therefore run window procedures.
    ProcessCrossThreadSends(q);
    const bool remove = (flags & PM_REMOVE) != 0;
    {
        std::lock_guard lock(q.mu);
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (WindowMatches(filter, it->hwnd) && InRange(it->message, min, max)) {
                *out = *it;
                if (remove) {
                    q.posted.erase(it);
                    NoteInputState(q, *out);
                }
                // Updated for a mere peek too. Quit, paint and timer messages leave both values
                // alone, so GetMessagePos and GetMessageTime keep describing the last posted or
                // input message.
                q.lastTime = out->time;
                q.lastPos = out->pt;
                return true;
            }
        }
        if (q.quitPosted && (!filter || filter == HWND_THREAD) && InRange(WM_QUIT, min, max)) {
            *out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, TickCount(), q.lastPos, 0};
            if (remove) q.quitPosted = false;
            return true;
        }
    }
    // Nothing is taken off here, even with PM_REMOVE: the message is made from the window's state
    // and comes again for as long as NeedsPaint holds.
    if (InRange(WM_PAINT, min, max)) {
        for (HWND h : q.windows) {
            WindowData* d = Find(h);
            if (d && !d->destroying && NeedsPaint(d) && Visible(d) &&
                WindowMatches(filter, h)) {
                *out = MSG{h, WM_PAINT, 0, 0, TickCount(), q.lastPos, 0};
                return true;
            }
        }
    }
    if (InRange(WM_TIMER, min, max)) {
        Timer* first = nullptr;
        for (auto& t : q.timers) {
            // The timer that fell due first wins, so one with a short period cannot keep the
            // others from being served.
            if (t->due && WindowMatches(filter, t->hwnd) &&
                (!first || t->dueOrder < first->dueOrder)) {
                first = t.get();
            }
        }
        if (first) {
            *out = MSG{first->hwnd, WM_TIMER,  first->id, LPARAM(first->proc),
                       TickCount(), q.lastPos, 0};
            if (remove) first->due = false;
            return true;
        }
    }
    return false;
}

// Whether a message may have changed what the program shows as enabled or checked.
bool ChangesState(UINT message) {
    return message != WM_PAINT && message != WM_TIMER && message != WM_MOUSEMOVE &&
           message != WM_NCMOUSEMOVE;
}

void Drain(ThreadQueue& q) {
    // With waitDepth raised, Qt's events are being run from inside PeekMessage or WaitMessage, and
    // dispatching here would take messages that their caller is about to fetch. With an exception
    // pending, nothing more is handled until a loop has rethrown it.
    if (q.waitDepth > 0 || q.pending) return;
    MSG msg;
    int taken = 0;
    bool changed = false;
    for (; taken < kDrainBatch; ++taken) {
        if (q.pending) return;
        // A quit request is left for the loop that will take it.
        if (!PeekQueued(q, &msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT) break;
        PeekQueued(q, &msg, nullptr, 0, 0, PM_REMOVE);
        changed = changed || ChangesState(msg.message);
        AtQtBoundary([&] { PumpOne(&msg); });
    }
    if (changed && q.afterMessages && !q.pending) {
        // A copy is called, so the function stays alive if the call replaces afterMessages.
        const std::function<void()> after = q.afterMessages;
        AtQtBoundary(after);
    }
    // A full batch may have left messages behind, and without a new wake nothing would come back
    // for them.
    if (taken == kDrainBatch) q.Wake();
}

std::mutex& RegisteredMutex() {
    static std::mutex mu;
    return mu;
}

}  // namespace

bool QueueWaker::event(QEvent* e) {
    if (e->type() != kWakeEvent) return QObject::event(e);
    // Cleared before draining: a message posted by a handler then schedules a new event, where
    // clearing it afterwards could lose that wake.
    queue_->wakePending = false;
    Drain(*queue_);
    return true;
}

// Milliseconds since the first call, which itself answers 0. The DWORD wraps after 2^32 ms, about
// 49.7 days, so times should be compared by their difference.
DWORD TickCount() {
    static const auto start = std::chrono::steady_clock::now();
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count());
}

ThreadQueue::ThreadQueue()
    : owner(std::this_thread::get_id()),
      ownerThreadId(DWORD(::gettid())),
      waker(new QueueWaker(this)) {}

ThreadQueue::~ThreadQueue() {
    Retire();
}

// Only the owner thread may delete the waker, which lives in that thread for Qt. A second call, as
// from the destructor, finds no waker and deletes nothing.
void ThreadQueue::Retire() {
    if (owner != std::this_thread::get_id()) return;
    timers.clear();
    QueueWaker* old = nullptr;
    {
        // Once the pointer is null under the lock, Post and Send refuse and Wake posts no event,
        // so no other thread can reach the waker being deleted.
        std::lock_guard lock(mu);
        old = waker;
        waker = nullptr;
    }
    delete old;  // the timers' Qt objects are its children
}

bool ThreadQueue::Post(const MSG& msg, bool atFront) {
    {
        std::lock_guard lock(mu);
        if (!waker) return false;
        if (atFront) {
            posted.push_front(msg);
        } else {
            posted.push_back(msg);
        }
    }
    Wake();
    return true;
}

// Reaches both kinds of wait: the condition for threads blocked on it, the Qt event for a running
// event loop. wakePending keeps a burst of posts down to one event; 100 posts before the loop runs
// cause a single drain.
void ThreadQueue::Wake() {
    cv.notify_all();
    std::lock_guard lock(mu);
    if (waker && !wakePending.exchange(true)) {
        QCoreApplication::postEvent(waker, new QEvent(kWakeEvent));
    }
}

// False means the send was not queued and must not be waited for.
bool ThreadQueue::Send(const std::shared_ptr<CrossThreadSend>& send) {
    {
        std::lock_guard lock(mu);
        if (shut || !waker) return false;
        sends.push_back(send);
    }
    Wake();
    return true;
}

// Waits on the receiving queue's mutex and condition, where the receiver publishes `done`. Ends
// when the send is finished or abandoned.
void ThreadQueue::WaitForSend(const std::shared_ptr<CrossThreadSend>& send,
                              const std::atomic<bool>* cancel) {
    std::unique_lock lock(mu);
    while (!send->done && !send->abandoned) {
        // Cancelling works only until the handler has started; after that the sender waits for it
        // to finish, since the handler may be using data that lParam points to.
        if (cancel && cancel->load() && !send->started) {
            send->abandoned = true;
            break;
        }
        // A cancel flag cannot wake the condition, so it is looked at every few milliseconds.
        cv.wait_for(lock, std::chrono::milliseconds(5));
    }
}

// Releases the threads whose sends have not begun and refuses new ones. Posting still works, and
// the next PeekMessage on the owner thread opens the queue to sends again.
void ThreadQueue::ShutDown() {
    {
        std::lock_guard lock(mu);
        shut = true;
        for (auto& s : sends) {
            if (!s->started) s->abandoned = true;
        }
        sends.clear();
    }
    cv.notify_all();
}

ThreadQueue& CurrentQueue() {
    return *CurrentQueueShared();
}

std::shared_ptr<ThreadQueue> CurrentQueueShared() {
    // The queue is made on a thread's first use, so its owner and its waker belong to the calling
    // thread.
    if (!t_queue.queue) t_queue.queue = std::make_shared<ThreadQueue>();
    return t_queue.queue;
}

// With no message loop active there is nobody to rethrow to, so the handler gets the exception at
// once. Otherwise the first one is kept, later ones are dropped while it waits, and the wake
// brings the loop round to it.
void StoreException(ThreadQueue& q, std::exception_ptr e) {
    if (q.loopDepth == 0) {
        ExceptionHandler()(e);
        return;
    }
    if (!q.pending) q.pending = e;
    q.Wake();
}

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

namespace kovanta::ui {

// Sends to a window of any thread. On the owner thread it is a direct call, as waiting for its own
// queue would never end. False means no queue, a closed queue or an abandoned send, and `result`
// is then untouched.
bool SendMessageFromWorker(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           const std::atomic<bool>* cancel, LRESULT* result) {
    std::shared_ptr<ThreadQueue> q = QueueOf(hwnd);
    if (!q) return false;
    if (q->owner == std::this_thread::get_id()) {
        const LRESULT r = ::SendMessage(hwnd, message, wParam, lParam);
        if (result) *result = r;
        return true;
    }
    auto send = std::make_shared<CrossThreadSend>();
    send->msg = MSG{hwnd, message, wParam, lParam, TickCount(), POINT{}, 0};
    if (!q->Send(send)) return false;
    q->WaitForSend(send, cancel);
    std::lock_guard lock(q->mu);
    if (!send->done) return false;
    if (result) *result = send->result;
    return true;
}

MessageFilter SetThreadMessageFilter(MessageFilter filter) {
    return std::exchange(CurrentQueue().filter, filter ? std::move(filter) : MessageFilter(NoMessageFilter));
}

void PumpOne(MSG* msg) {
    ThreadQueue& q = CurrentQueue();
    // A filter that answers true has consumed the message, which is then neither translated nor
    // dispatched.
    if (q.filter(msg)) return;
    ::TranslateMessage(msg);
    ::DispatchMessage(msg);
}

UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
    return std::exchange(ExceptionHandler(),
                         handler ? std::move(handler) : UnhandledExceptionHandler(WriteAndAbort));
}

// Counted, not flagged, so that leaving an inner loop does not make StoreException treat the outer
// one as gone.
MessageLoopScope::MessageLoopScope() {
    ++CurrentQueue().loopDepth;
}
MessageLoopScope::~MessageLoopScope() {
    --CurrentQueue().loopDepth;
}

void ShutDownMessageQueue() {
    CurrentQueue().ShutDown();
}

}  // namespace kovanta::ui

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : kovanta::ui::TopLevelWindows()) ::SendMessage(h, message, wParam, lParam);
        return 0;
    }
    WindowData* d = Find(hwnd);
    // A window not found here may belong to another thread; that send has no cancel flag and
    // blocks until it is handled or the queue shuts down. The answer is 0 when there is no such
    // window or the send fails.
    if (!d) {
        LRESULT result = 0;
        if (QueueOf(hwnd)) {
            kovanta::ui::SendMessageFromWorker(hwnd, message, wParam, lParam, nullptr, &result);
            if (kovanta::TraceOn(kovanta::TraceChannel::Msg)) {
                kovanta::TraceLine(kovanta::TraceChannel::Msg,
                                   "send %s %s to another thread result=%lld",
                                   kovanta::ui::MessageName(message).c_str(),
                                   kovanta::ui::WindowName(hwnd).c_str(), (long long)result);
            }
        }
        return result;
    }
    if (kovanta::TraceOn(kovanta::TraceChannel::Msg))
        return TracedCall("send", d->proc, hwnd, message, wParam, lParam);
    return CallWindowProc(d->proc, hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : kovanta::ui::TopLevelWindows()) ::PostMessage(h, message, wParam, lParam);
        return TRUE;
    }
    std::shared_ptr<ThreadQueue> q = hwnd ? QueueOf(hwnd) : CurrentQueueShared();
    if (!q) return FALSE;
    POINT pt{};
    // The last position is the owner thread's own, so a post from another thread carries (0, 0).
    if (q->owner == std::this_thread::get_id()) pt = q->lastPos;
    const bool posted = q->Post(MSG{hwnd, message, wParam, lParam, TickCount(), pt, 0});
    if (kovanta::TraceOn(kovanta::TraceChannel::Msg)) {
        kovanta::TraceLine(kovanta::TraceChannel::Msg, "post %s %s wp=%#llx lp=%#llx result=%d",
                           kovanta::ui::MessageName(message).c_str(),
                           kovanta::ui::WindowName(hwnd).c_str(), (unsigned long long)wParam,
                           (unsigned long long)lParam, posted ? 1 : 0);
    }
    return posted ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard lock(q.mu);
        // A flag, not a queue entry: WM_QUIT comes only after the posted messages that pass the
        // filter, and a second call merely replaces the exit code.
        q.quitPosted = true;
        q.quitCode = exitCode;
    }
    q.Wake();
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    ThreadQueue& q = CurrentQueue();
    RethrowPending(q);
    {
        std::lock_guard lock(q.mu);
        q.shut = false;
    }
    if (QCoreApplication::instance()) {
        // Let Qt deliver what it holds (input becomes queued messages, due timers are marked).
        ++q.waitDepth;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        --q.waitDepth;
        RethrowPending(q);
    }
    return PeekQueued(q, msg, hwnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    ThreadQueue& q = CurrentQueue();
    // Raises loopDepth for the whole call, so that an exception stored while Qt runs is kept and
    // leaves through this loop.
    kovanta::ui::MessageLoopScope loop;
    for (;;) {
        if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
            if (msg->message == WM_QUIT) return FALSE;
            return TRUE;
        }
        WaitMessage();
        RethrowPending(q);
    }
}

// Answers TRUE even when nothing arrived, so callers must look in the queue again. Without a Qt
// application it waits on the condition for at most 50 ms.
BOOL WaitMessage() {
    ThreadQueue& q = CurrentQueue();
    if (QCoreApplication::instance()) {
        ++q.waitDepth;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        --q.waitDepth;
    } else {
        std::unique_lock lock(q.mu);
        q.cv.wait_for(lock, std::chrono::milliseconds(50),
                      [&] { return !q.posted.empty() || !q.sends.empty() || q.quitPosted; });
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    // The character travels with the key message in lPrivate. The posted character message has 0
    // there, so it cannot be translated a second time.
    if (!msg || (msg->lPrivate & MSGPRIV_CHAR_MASK) == 0) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    std::shared_ptr<ThreadQueue> q = msg->hwnd ? QueueOf(msg->hwnd) : CurrentQueueShared();
    if (!q) return FALSE;
    const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character comes before anything queued after the key.
    return q->Post(MSG{msg->hwnd, charMessage, WPARAM(msg->lPrivate & MSGPRIV_CHAR_MASK),
                       msg->lParam, msg->time, msg->pt, 0},
                   true)
               ? TRUE
               : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // A timer with its own procedure bypasses the window procedure and works without a window, so
    // this comes before the window checks.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    WindowData* d = Find(msg->hwnd);
    if (!d) return 0;
    if (msg->message == WM_PAINT) {
        // The frame first; a window whose frame alone waited gets no WM_PAINT.
        PaintFrame(msg->hwnd);
        // Painting the frame may destroy the window, so the data is looked up again before it is
        // used.
        if (!(d = Find(msg->hwnd)) || d->update.isEmpty()) return 0;
    }
    const LRESULT result =
        kovanta::TraceOn(kovanta::TraceChannel::Msg)
            ? TracedCall("dispatch", d->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam)
            : CallWindowProc(d->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) ValidateAfterPaint(msg->hwnd);
    return result;
}

DWORD GetMessagePos() {
    const POINT& p = CurrentQueue().lastPos;
    // x goes into the low word and y into the high one: (10, 20) gives 0x0014000A. Negative
    // coordinates survive only if the caller reads each word as signed.
    return DWORD(MAKELONG(WORD(p.x), WORD(p.y)));
}

LONG GetMessageTime() {
    return LONG(CurrentQueue().lastTime);
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    std::string key(name);
    // Names are compared without regard to ASCII case, so "Refresh" and "REFRESH" share one id.
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard lock(RegisteredMutex());
    static std::map<std::string, UINT> registered;
    auto it = registered.find(key);
    if (it != registered.end()) return it->second;
    // Ids follow the order of registration, and the next is the first plus the number of names so
    // far. When the range is used up new names get 0, while known ones are still found above.
    const UINT id = WM_REGISTERED_FIRST + UINT(registered.size());
    if (id > WM_REGISTERED_LAST) return 0;
    registered.emplace(key, id);
    return id;
}

// Sets a timer of the calling thread. Naming an existing window and id restarts that timer with
// the new period and procedure, and drops a tick not yet taken.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    ThreadQueue& q = CurrentQueue();
    if (hwnd && !Find(hwnd)) return 0;
    if (!hwnd) {
        // A thread timer gets a fresh id unless an existing one is named.
        const bool existing = std::any_of(q.timers.begin(), q.timers.end(), [&](auto& t) {
            return !t->hwnd && t->id == id && id != 0;
        });
        if (!existing) id = q.nextThreadTimerId++;
    }
    Timer* timer = nullptr;
    for (auto& t : q.timers) {
        if (t->hwnd == hwnd && t->id == id) timer = t.get();
    }
    if (!timer) {
        auto made = std::make_unique<Timer>();
        made->hwnd = hwnd;
        made->id = id;
        made->qtimer = new QTimer(q.waker);
        Timer* raw = made.get();
        ThreadQueue* queue = &q;
        // Timeouts only mark the timer: several before the message is taken merge into one
        // WM_TIMER, which keeps the place of the first. `raw` stays valid because the Timer is
        // held by pointer and KillTimer deletes the QTimer first.
        QObject::connect(raw->qtimer, &QTimer::timeout, q.waker, [queue, raw] {
            if (!raw->due) {
                raw->due = true;
                raw->dueOrder = ++queue->dueCounter;
            }
            queue->Wake();
        });
        q.timers.push_back(std::move(made));
        timer = raw;
    }
    timer->proc = proc;
    timer->due = false;
    // An elapse of 0 becomes 1 ms, and values too large for a positive int are cut to 0x7FFFFFFF.
    const int period = int(std::max<UINT>(1, std::min<UINT>(elapse, 0x7FFFFFFF)));
    // Qt's coarse timers may be off by about 5 percent, so short periods use the precise kind.
    timer->qtimer->setTimerType(period < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer->qtimer->start(period);
    // 0 would mean failure, so a window timer with id 0 answers 1; it is still stored, and found
    // by KillTimer, under 0.
    return hwnd ? (id ? id : 1) : id;
}

// Searches only the calling thread's timers. A tick that is due but not yet taken disappears with
// the timer, since WM_TIMER is made from its entry.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    ThreadQueue& q = CurrentQueue();
    for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
        if ((*it)->hwnd == hwnd && (*it)->id == id) {
            delete (*it)->qtimer;
            (*it)->qtimer = nullptr;
            q.timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

SHORT GetKeyState(int virtualKey) {
    const DWORD state = CurrentQueue().keyState;
    DWORD bit = 0;
    switch (UINT(virtualKey)) {
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            // The low bit: the lock is on.
            return kovanta::ui::KeyLockState(UINT(virtualKey)).value_or(false) ? SHORT(1)
                                                                                : SHORT(0);
        case VK_SHIFT:
            bit = MSGPRIV_SHIFT;
            break;
        case VK_CONTROL:
            bit = MSGPRIV_CONTROL;
            break;
        case VK_MENU:
            bit = MSGPRIV_ALT;
            break;
        case VK_LBUTTON:
            bit = MK_LBUTTON;
            break;
        case VK_RBUTTON:
            bit = MK_RBUTTON;
            break;
        case VK_MBUTTON:
            bit = MK_MBUTTON;
            break;
        default:
            return 0;
    }
    // Only the high bit is set, which makes the value negative while the key or button is down.
    return (state & bit) ? SHORT(-32768) : SHORT(0);
}
