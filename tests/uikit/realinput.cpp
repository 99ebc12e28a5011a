/*
 * Sends input to windows by three routes. The first finds the widget of a handle or of the focus
 * and pumps with pre-translation, moving the pointer too for mouse events; the second sends to the
 * widget and pumps plainly. The third hands events to the top-level QWindow, so that Qt itself
 * chooses the widget that gets them. Each route does nothing when its target has no widget or
 * native window.
 */
#include "tests/uikit/realinput.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "platform/ui/wnd.h"
#include "tests/support/pump.h"

namespace kovanta::test {

namespace {

// What the left button does in an event of `type`: the button it names and those held after.
Qt::MouseButton ButtonOf(QEvent::Type type) {
    return type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
}

// The held buttons are those left after the event, so a press passes the left button and a release
// passes none, though both name the left button as the one that changed.
void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), ButtonOf(type), held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             const QString& text) {
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &event);
}

// The widget of the window with the focus, else of the active window.
QWidget* KeyWidget() {
    HWND target = ::GetFocus();
    if (!target) target = ::GetActiveWindow();
    return target ? ui::WindowWidget(target) : nullptr;
}

// The pointer goes where a person's event would have it, then the event.
void PointerEvent(HWND hwnd, QEvent::Type type, int x, int y, Qt::MouseButtons held) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return;
    QCursor::setPos(widget->mapToGlobal(QPoint(x, y)));
    SendMouse(widget, type, QPointF(x, y), held);
    PumpTranslated();
}

}  // namespace

// The filter offers messages to the windows' pre-translation during this pump alone. The filter
// that was there before is put back afterwards, so later plain pumps behave as they did.
void PumpTranslated() {
    auto before = ui::SetThreadMessageFilter(
        [](MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE; });
    PumpPending();
    ui::SetThreadMessageFilter(before);
}

void MoveTo(HWND hwnd, int x, int y) {
    PointerEvent(hwnd, QEvent::MouseMove, x, y, Qt::NoButton);
}

// The move comes first and is pumped by itself, so the window has handled the pointer's arrival
// before the button goes down.
void ClickAt(HWND hwnd, int x, int y) {
    MoveTo(hwnd, x, y);
    PointerEvent(hwnd, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    // The press may have hidden or destroyed the window.
    if (::IsWindow(hwnd)) PointerEvent(hwnd, QEvent::MouseButtonRelease, x, y, Qt::NoButton);
}

// The target is looked up again before the release, because handling the press may have moved the
// focus or closed the window; the release goes to whatever takes keys by then.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = KeyWidget();
    if (!widget) return;
    SendKey(widget, QEvent::KeyPress, key, modifiers, QString());
    PumpTranslated();
    if (!(widget = KeyWidget())) return;
    SendKey(widget, QEvent::KeyRelease, key, modifiers, QString());
    PumpTranslated();
}

void QtMouse(HWND hwnd, QEvent::Type type, POINT at) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    SendMouse(widget, type, QPointF(at.x, at.y), held);
    PumpPending();
}

void QtClick(HWND hwnd, POINT at) {
    QtMouse(hwnd, QEvent::MouseButtonPress, at);
    QtMouse(hwnd, QEvent::MouseButtonRelease, at);
}

// Unlike PressKey, this names its window whatever has the focus, and sends both events before the
// one pump, so messages posted by the press are handled after the release.
void QtKey(HWND hwnd, int key, Qt::KeyboardModifiers modifiers, const char* text) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return;
    const QString typed = text ? QString::fromUtf8(text) : QString();
    SendKey(widget, QEvent::KeyPress, key, modifiers, typed);
    SendKey(widget, QEvent::KeyRelease, key, modifiers, typed);
    PumpPending();
}

void QtType(HWND hwnd, const char* text) {
    for (const char* p = text; *p; ++p) {
        const char one[2] = {*p, 0};
        // Upper-case letters and digits pass through as their own codes, which Qt's key codes
        // match: '7' is Qt::Key_7.
        const int key = *p >= 'a' && *p <= 'z' ? Qt::Key_A + (*p - 'a') : int(*p);
        QtKey(hwnd, key, Qt::NoModifier, one);
    }
}

void ClickThroughWindow(QWidget* widget) {
    if (widget) ClickThroughWindow(widget, widget->rect().center());
}

// The window handle is null until the top-level widget has a native window, and then no key is
// sent.
void KeyThroughWindow(QWidget* widget, int key) {
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    PumpPending();
}

// The event needs the point in the top-level widget's coordinates: for a widget at (30, 40) in its
// window, the local point (5, 6) becomes (35, 46). Qt finds the receiver from that point, so a
// widget lying on top there gets the click instead.
void ClickThroughWindow(QWidget* widget, const QPoint& local) {
    if (!widget) return;
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window) return;
    const QPointF inWindow = widget->mapTo(top, local);
    const QPointF global = widget->mapToGlobal(local);
    QCursor::setPos(global.toPoint());
    QMouseEvent move(QEvent::MouseMove, inWindow, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Pumped before the press, so that anything the hover changes is settled when the click comes.
    QCoreApplication::sendEvent(window, &move);
    PumpPending();
    QMouseEvent press(QEvent::MouseButtonPress, inWindow, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inWindow, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    PumpPending();
}

}  // namespace kovanta::test
