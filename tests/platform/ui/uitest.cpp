#include "tests/platform/ui/uitest.h"

#include <QtCore/QTimer>

#include <algorithm>

#include "platform/ui/msgtrace.h"

namespace kovanta::test {

std::string MessageName(UINT message) {
    std::string name = ui::MessageName(message);
    return name.rfind("WM_", 0) == 0 ? name.substr(3) : name;
}

bool LogWnd::Make(CWnd* parent, int id, RECT rect, DWORD style) {
    if (parent) style |= WS_CHILD;
    return CreateEx(0, nullptr, name_.c_str(), style, rect, parent, UINT(id)) != FALSE;
}

LRESULT LogWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (watched_.empty() || std::find(watched_.begin(), watched_.end(), message) != watched_.end())
        log_->push_back(name_ + ":" + MessageName(message));
    return CWnd::WindowProc(message, wParam, lParam);
}

int PumpPending() {
    int count = 0;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        kovanta::ui::PumpOne(&msg);
        ++count;
    }
    return count;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    kovanta::ui::MessageLoopScope loop;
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
        kovanta::ui::PumpOne(&msg);
    }
    return true;
}

}  // namespace kovanta::test
