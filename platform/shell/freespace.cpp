#include "platform/shell/freespace.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <sys/statvfs.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace kovanta {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMaxAge = std::chrono::seconds(2);
constexpr std::size_t kMaxEntries = 64;

struct Measurement {
    std::uint64_t bytes = 0;
    bool known = false;
    bool pending = false;
    Clock::time_point measuredAt;
};

// What the worker and the askers share. The worker thread holds it too, so a worker left
// behind at exit (stuck in the kernel) never touches freed memory.
struct FreeSpaceState {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::map<std::string, Measurement> entries;
    std::deque<std::string> queue;
    std::function<void()> listener;
    bool stop = false;
    bool finished = false;
};

// Hands the listener's call to the user-interface thread.
void Notify(const std::shared_ptr<FreeSpaceState>& state) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [state] {
            std::function<void()> listener;
            {
                std::lock_guard lock(state->mutex);
                listener = state->listener;
            }
            if (listener) listener();
        },
        Qt::QueuedConnection);
}

void Measure(std::shared_ptr<FreeSpaceState> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stop || !state->queue.empty(); });
        if (state->stop) break;
        const std::string path = state->queue.front();
        state->queue.pop_front();
        lock.unlock();
        struct statvfs info;
        const bool ok = ::statvfs(path.c_str(), &info) == 0;
        lock.lock();
        Measurement& entry = state->entries[path];
        entry.pending = false;
        entry.measuredAt = Clock::now();
        // What the user can still write: blocks kept back for the system do not count.
        const std::uint64_t bytes = ok ? std::uint64_t(info.f_bavail) * info.f_frsize : 0;
        const bool changed = ok && (!entry.known || entry.bytes != bytes);
        entry.known = ok;
        entry.bytes = bytes;
        if (changed && state->listener) Notify(state);
    }
    state->finished = true;
    state->done.notify_all();
}

// One worker measures the asked folders in turn. A measurement that hangs (a dead network mount)
// holds up only the worker: later questions answer the last value or nothing.
class FreeSpaceWorker {
public:
    ~FreeSpaceWorker() {
        std::unique_lock lock(state_->mutex);
        state_->stop = true;
        state_->wake.notify_all();
        if (!thread_.joinable()) return;
        // A worker stuck in the kernel cannot be joined: it is left to the end of the process.
        const bool finished = state_->done.wait_for(lock, std::chrono::milliseconds(500),
                                                    [this] { return state_->finished; });
        lock.unlock();
        if (finished)
            thread_.join();
        else
            thread_.detach();
    }

    bool Get(const std::string& path, std::uint64_t& bytes) {
        std::lock_guard lock(state_->mutex);
        Measurement& entry = Entry(path);
        if (!entry.pending && (!entry.known || Clock::now() - entry.measuredAt > kMaxAge)) {
            entry.pending = true;
            state_->queue.push_back(path);
            if (!thread_.joinable()) thread_ = std::thread(Measure, state_);
            state_->wake.notify_one();
        }
        bytes = entry.bytes;
        return entry.known;
    }

    std::function<void()> SetListener(std::function<void()> listener) {
        std::lock_guard lock(state_->mutex);
        std::swap(state_->listener, listener);
        return listener;
    }

    void Reset() {
        std::lock_guard lock(state_->mutex);
        auto& entries = state_->entries;
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.pending ? std::next(it) : entries.erase(it);
    }

private:
    Measurement& Entry(const std::string& path) {
        auto& entries = state_->entries;
        if (entries.size() >= kMaxEntries && !entries.count(path)) {
            // Forget the oldest finished measurement.
            auto oldest = entries.end();
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (!it->second.pending &&
                    (oldest == entries.end() || it->second.measuredAt < oldest->second.measuredAt))
                    oldest = it;
            }
            if (oldest != entries.end()) entries.erase(oldest);
        }
        return entries[path];
    }

    std::shared_ptr<FreeSpaceState> state_ = std::make_shared<FreeSpaceState>();
    std::thread thread_;
};

FreeSpaceWorker& Worker() {
    static FreeSpaceWorker worker;
    return worker;
}

}  // namespace

bool GetDiskFreeBytes(const std::string& path, std::uint64_t& freeBytes) {
    return Worker().Get(path, freeBytes);
}

std::function<void()> SetDiskFreeListener(std::function<void()> listener) {
    return Worker().SetListener(std::move(listener));
}

void ResetDiskFreeBytes() { Worker().Reset(); }

}  // namespace kovanta
