#include "tests/uikit/realinput.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "platform/ui/wnd.h"
#include "tests/support/pump.h"

namespace kovanta::test {

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // The pointer is where the event says, as for a person's.
    QCursor::setPos(widget->mapToGlobal(at.toPoint()));
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The widget of the window with the focus, else of the active window.
QWidget* KeyWidget() {
    HWND target = ::GetFocus();
    if (!target) target = ::GetActiveWindow();
    return target ? ui::WindowWidget(target) : nullptr;
}

}  // namespace

void PumpTranslated() {
    auto before = ui::SetThreadMessageFilter(
        [](MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE; });
    PumpPending();
    ui::SetThreadMessageFilter(before);
}

void MoveTo(HWND hwnd, int x, int y) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return;
    SendMouse(widget, QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton);
    PumpTranslated();
}

void ClickAt(HWND hwnd, int x, int y) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return;
    MoveTo(hwnd, x, y);
    SendMouse(widget, QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton);
    PumpTranslated();
    // The press may have hidden or destroyed the window.
    if (!::IsWindow(hwnd) || !(widget = ui::WindowWidget(hwnd))) return;
    SendMouse(widget, QEvent::MouseButtonRelease, QPointF(x, y), Qt::LeftButton, Qt::NoButton);
    PumpTranslated();
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = KeyWidget();
    if (!widget) return;
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &down);
    PumpTranslated();
    if (!(widget = KeyWidget())) return;
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &up);
    PumpTranslated();
}

}  // namespace kovanta::test
