#include "tests/platform/ui/uitest.h"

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

}  // namespace kovanta::test
