// A manual-reset signal that threads wait on: set by whoever reports a change (a settings watch,
// for one), waited for with a timeout, reset by the waiter. Its handle is what
// RegNotifyChangeKeyValue takes as the event to signal; a handle stays valid exactly as long as
// its signal exists, and signalling a handle that is no longer valid does nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core/wintypes.h"

namespace kovanta {

class ChangeSignal {
public:
    ChangeSignal();
    ~ChangeSignal();
    ChangeSignal(const ChangeSignal&) = delete;
    ChangeSignal& operator=(const ChangeSignal&) = delete;

    void Set();
    void Reset();
    bool IsSet();
    // Waits until the signal is set or `timeout` passed; true when it is set.
    bool Wait(std::chrono::milliseconds timeout);

    HANDLE Handle() { return this; }
    // True when `handle` is the handle of a live signal.
    static bool IsHandle(HANDLE handle);
    // Sets the signal of `handle`; false when it is not the handle of a live signal.
    static bool SetHandle(HANDLE handle);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace kovanta
