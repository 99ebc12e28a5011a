/*
 * Turns a window handle into its Qt widget and sends made-up mouse and key events straight to it.
 * Clicks are built from a press and a release, typed text from one key call per character. Each
 * mouse event and each key pair is followed by a pump, so its effects have been handled when the
 * call returns. A handle without a widget is passed over silently.
 */
#include "tests/uikit/qtinput.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "platform/ui/winapi.h"
#include "tests/support/pump.h"

namespace kovanta::test {

void QtMouse(HWND hwnd, QEvent::Type type, POINT at) {
    QWidget* w = ui::WindowWidget(hwnd);
    if (!w) return;
    const QPointF point(at.x, at.y);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, w->mapToGlobal(point), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
    PumpPending();
}

void QtClick(HWND hwnd, POINT at) {
    QtMouse(hwnd, QEvent::MouseButtonPress, at);
    QtMouse(hwnd, QEvent::MouseButtonRelease, at);
}

void QtKey(HWND hwnd, int key, Qt::KeyboardModifiers modifiers, const char* text) {
    QWidget* w = ui::WindowWidget(hwnd);
    if (!w) return;
    const QString typed = text ? QString::fromUtf8(text) : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
    QCoreApplication::sendEvent(w, &release);
    PumpPending();
}

void QtType(HWND hwnd, const char* text) {
    for (const char* p = text; *p; ++p) {
        const char one[2] = {*p, 0};
        // Letters take Qt's upper-case key code while the text keeps its case: 'c' gives Qt::Key_A
        // + 2, which is Qt::Key_C, with the text "c".
        const int key = *p >= 'a' && *p <= 'z' ? Qt::Key_A + (*p - 'a') : int(*p);
        QtKey(hwnd, key, Qt::NoModifier, one);
    }
}

}  // namespace kovanta::test
