#include "tests/platform/ui/uitest.h"

#include <QtCore/QTimer>

#include <algorithm>

#include "platform/core/strformat.h"

namespace kovanta::test {

std::string MessageName(UINT message) {
    struct Name {
        UINT message;
        const char* name;
    };
    static const Name names[] = {
        {WM_CREATE, "CREATE"},
        {WM_NCCREATE, "NCCREATE"},
        {WM_DESTROY, "DESTROY"},
        {WM_NCDESTROY, "NCDESTROY"},
        {WM_SIZE, "SIZE"},
        {WM_MOVE, "MOVE"},
        {WM_PAINT, "PAINT"},
        {WM_ERASEBKGND, "ERASEBKGND"},
        {WM_TIMER, "TIMER"},
        {WM_SETFOCUS, "SETFOCUS"},
        {WM_KILLFOCUS, "KILLFOCUS"},
        {WM_SHOWWINDOW, "SHOWWINDOW"},
        {WM_CLOSE, "CLOSE"},
        {WM_COMMAND, "COMMAND"},
        {WM_KEYDOWN, "KEYDOWN"},
        {WM_CHAR, "CHAR"},
        {WM_KEYUP, "KEYUP"},
        {WM_LBUTTONDOWN, "LBUTTONDOWN"},
        {WM_LBUTTONUP, "LBUTTONUP"},
        {WM_MOUSEMOVE, "MOUSEMOVE"},
        {WM_CAPTURECHANGED, "CAPTURECHANGED"},
        {WM_ACTIVATE, "ACTIVATE"},
        {WM_ENABLE, "ENABLE"},
        {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"},
        {WM_IDLEUPDATECMDUI, "IDLEUPDATECMDUI"},
        {WM_NCLBUTTONDOWN, "NCLBUTTONDOWN"},
        {WM_NCMOUSEMOVE, "NCMOUSEMOVE"},
        {WM_ENTERSIZEMOVE, "ENTERSIZEMOVE"},
        {WM_EXITSIZEMOVE, "EXITSIZEMOVE"},
        {WM_SETTEXT, "SETTEXT"},
        {WM_NCCALCSIZE, "NCCALCSIZE"},
        {WM_NCPAINT, "NCPAINT"},
        {WM_NCACTIVATE, "NCACTIVATE"},
        {WM_ACTIVATEAPP, "ACTIVATEAPP"},
        {WM_MOUSEACTIVATE, "MOUSEACTIVATE"},
    };
    for (const Name& n : names) {
        if (n.message == message) return n.name;
    }
    if (message >= WM_USER && message < WM_APP) return StrFormat("USER+%u", message - WM_USER);
    return StrFormat("0x%04X", message);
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
