#include "tests/platform/ui/uitest.h"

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

}  // namespace kovanta::test
