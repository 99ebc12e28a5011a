// Real input for the toolkit's window tests: Qt mouse and key events handed to a window's
// widget, which the window core turns into messages as it does for a person's. Two ways to run
// what they cause: the Qt* calls run the thread's queue as it is (PumpPending); the others run
// it as the programs' loops do, each message offered to the windows' PreTranslateMessage first
// (PumpTranslated), and move the system pointer with the mouse.
#pragma once

#include <QtCore/QEvent>
#include <Qt>

#include "platform/ui/winapi.h"

class QPoint;
class QWidget;

namespace kovanta::test {

// ---- as the programs' loops run them ----

// The pointer moves to (x, y) of the window's client area.
void MoveTo(HWND hwnd, int x, int y);
// The pointer moves there and the left button goes down and up.
void ClickAt(HWND hwnd, int x, int y);
// A key goes down and up with `modifiers` held, at the window that has the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Runs what is pending, each message offered to PreTranslateMessage first.
void PumpTranslated();

// ---- straight to one window ----

// The left button pressed, moved with the button held, or released at a client point.
void QtMouse(HWND hwnd, QEvent::Type type, POINT at);
void QtClick(HWND hwnd, POINT at);
// A key pressed and released (with the modifiers); `text` is what it types, if anything.
void QtKey(HWND hwnd, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const char* text = nullptr);
// Typing each character of `text`.
void QtType(HWND hwnd, const char* text);

// ---- through the window, where Qt's modality holds back what a blocked window would get ----

// The pointer comes over `widget` (any widget, ours or Qt's own) and the left button clicks its
// middle, the events given to its top-level window as the window system gives them.
void ClickThroughWindow(QWidget* widget);
// The same at `at` of the widget (its own coordinates).
void ClickThroughWindow(QWidget* widget, const QPoint& at);
// A key pressed and released at the top-level window of `widget`, which gives it to its focus.
void KeyThroughWindow(QWidget* widget, int key);

}  // namespace kovanta::test
