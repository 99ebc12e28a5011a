#include "tests/support/pump.h"

#include <QtCore/QTimer>

#include <utility>

#include "platform/ui/winapi.h"

namespace kovanta::test {

HeldMessages::HeldMessages(std::function<bool(const MSG&)> hold)
    : hold_(std::move(hold)),
      previous_(ui::SetThreadMessageFilter([this](MSG* msg) { return hold_(*msg) || previous_(msg); })) {}

HeldMessages::~HeldMessages() { ui::SetThreadMessageFilter(std::move(previous_)); }

int PumpPending() {
    int count = 0;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        ui::PumpOne(&msg);
        ++count;
    }
    return count;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    ui::MessageLoopScope loop;
    // A tick keeps the wait from sleeping past the deadline.
    QTimer tick;
    tick.start(5);
    // One message at a time: a timer that falls due again while its last tick is handled
    // keeps the queue from ever running dry, and the wait must still see its end.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    MSG msg;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {  // left for the loop that owns it
            ::PostQuitMessage(int(msg.wParam));
            return done();
        }
        ui::PumpOne(&msg);
    }
    return true;
}

}  // namespace kovanta::test
