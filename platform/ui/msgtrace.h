// Names of messages and windows for the trace channels (KOVANTA_TRACE=msg,paint,focus,pos), and
// the traced call of a window procedure, so that a click can be followed from Qt to a handler.
#pragma once

#include <string>

#include "platform/core/trace.h"
#include "platform/ui/winapi.h"

namespace kovanta::ui {

// "WM_PAINT" (or "EM_SETSEL", ...) for a message the window system knows, "WM_USER+5" and
// "WM_APP+1" for private ones, the number in hex ("0xC012") for any other.
std::string MessageName(UINT message);

// "0x10008 (ClassName)" for a window of the calling thread, the handle alone for any other.
std::string WindowName(HWND hwnd);

// A line on `channel` saying that `now` took something over from `was`: "SetFocus 0x10008
// (Edit) was 0x10010 (Dialog)". Callers test TraceOn first.
void TraceHandOver(TraceChannel channel, const char* what, HWND now, HWND was);

namespace detail {

// Calls `proc` as SendMessage or DispatchMessage (`how`) does, with a line on the msg channel
// before the call and one with its result after it; calls made meanwhile are indented.
LRESULT TracedCall(const char* how, WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                   LPARAM lParam);

}  // namespace detail
}  // namespace kovanta::ui
