// Running this thread's message queue from a test the way the message loop does: what is
// pending now, or until a condition holds or a deadline passes.
#pragma once

#include <chrono>
#include <functional>

#include "platform/ui/winapi.h"

namespace kovanta::test {

// Dispatches what the queue holds now (posted, paint and due timer messages), without waiting.
int PumpPending();
// Runs the loop until `done` holds or `timeout` passes; answers `done`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// While it lives, the thread's loops eat the messages `hold` picks: for a test whose windows
// would otherwise also answer what it does not control, such as the clock or changes other
// programs make to the watched folders.
class HeldMessages {
public:
    explicit HeldMessages(std::function<bool(const MSG&)> hold);
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

private:
    std::function<bool(const MSG&)> hold_;
    ui::MessageFilter previous_;
};

}  // namespace kovanta::test
