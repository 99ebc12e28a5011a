/*
 * Records the messages a window gets as "name:MESSAGE" strings in a vector the test owns, and
 * turns a point in a window into a Qt mouse event sent straight to the widget behind its handle.
 */
#include "tests/platform/ui/uitest.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "platform/ui/msgtrace.h"
#include "platform/ui/winapi.h"

namespace kovanta::test {

std::string MessageName(UINT message) {
    std::string name = ui::MessageName(message);
    // rfind from position 0 can only match at the very start, so "WM_SIZE" becomes "SIZE" and a
    // name without the prefix stays whole.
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

void SendMouse(HWND hwnd, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QWidget* w = kovanta::ui::WindowWidget(hwnd);
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace kovanta::test
