/*
 * Implements a flag under a mutex with a condition variable, plus a process-wide registry of live
 * signals. A handle is the signal's own address, so it is looked up in the registry before it is
 * turned back into a pointer. Locks are taken registry first, then signal.
 */
#include "platform/core/changesignal.h"

#include <set>

namespace kovanta {
namespace {

// Built on first use, by a signal's constructor at the latest, so it also outlives signals that
// are static objects.
std::mutex& LiveMutex() {
    static std::mutex mutex;
    return mutex;
}
std::set<const void*>& Live() {
    static std::set<const void*> live;
    return live;
}

}  // namespace

ChangeSignal::ChangeSignal() {
    std::lock_guard lock(LiveMutex());
    Live().insert(this);
}

ChangeSignal::~ChangeSignal() {
    std::lock_guard lock(LiveMutex());
    Live().erase(this);
}

void ChangeSignal::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void ChangeSignal::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool ChangeSignal::IsSet() {
    std::lock_guard lock(mutex_);
    return set_;
}

bool ChangeSignal::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wake-ups and returns at once if already set; the flag stays
    // set.
    return changed_.wait_for(lock, timeout, [this] { return set_; });
}

bool ChangeSignal::IsHandle(HANDLE handle) {
    std::lock_guard lock(LiveMutex());
    return handle && Live().count(handle) != 0;
}

bool ChangeSignal::SetHandle(HANDLE handle) {
    // The registry lock is held while setting, so the signal cannot be destroyed meanwhile.
    std::lock_guard lock(LiveMutex());
    if (!handle || !Live().count(handle)) return false;
    static_cast<ChangeSignal*>(handle)->Set();
    return true;
}

}  // namespace kovanta
