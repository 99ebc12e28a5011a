// Real input for the toolkit's window tests: Qt mouse and key events handed to a window's widget,
// which the window core turns into messages as it does for a person's, and a message loop that
// offers each message to the windows' PreTranslateMessage as the programs' loops do.
#pragma once

#include <Qt>

#include "platform/ui/winapi.h"

namespace kovanta::test {

// The pointer moves to (x, y) of the window's client area.
void MoveTo(HWND hwnd, int x, int y);
// The pointer moves there and the left button goes down and up.
void ClickAt(HWND hwnd, int x, int y);
// A key goes down and up with `modifiers` held, at the window that has the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Runs what is pending, each message offered to PreTranslateMessage first.
void PumpTranslated();

}  // namespace kovanta::test
