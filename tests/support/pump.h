// Running this thread's message queue from a test the way the message loop does: what is
// pending now, or until a condition holds or a deadline passes.
#pragma once

#include <chrono>
#include <functional>

namespace kovanta::test {

// Dispatches what the queue holds now (posted, paint and due timer messages), without waiting.
int PumpPending();
// Runs the loop until `done` holds or `timeout` passes; answers `done`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

}  // namespace kovanta::test
