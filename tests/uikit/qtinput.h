// Real input for the toolkit's window tests: Qt mouse and key events sent to a window's widget,
// so that they come to the window through the platform as a user's would.
#pragma once

#include <QtCore/QEvent>
#include <QtCore/Qt>

#include "platform/core/wintypes.h"

namespace kovanta::test {

// The left button pressed, moved with the button held, or released at a client point.
void QtMouse(HWND hwnd, QEvent::Type type, POINT at);
void QtClick(HWND hwnd, POINT at);
// A key pressed and released (with the modifiers); `text` is what it types, if anything.
void QtKey(HWND hwnd, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const char* text = nullptr);
// Typing each character of `text`.
void QtType(HWND hwnd, const char* text);

}  // namespace kovanta::test
