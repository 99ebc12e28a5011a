// What the window objects of the framework need from the window system beyond the public calls:
// binding an object to a window while it is being created, and finding it again.
#pragma once

#include <functional>

#include "platform/ui/winapi.h"

namespace kovanta::ui::detail {

// Runs once, for the next window this thread creates, after its handle exists and before it
// receives its first message.
void HookNextWindowCreate(std::function<void(HWND)> hook);

// The framework object bound to a window (a CWnd), or null.
void SetWindowObject(HWND hwnd, void* object);
void* GetWindowObject(HWND hwnd);

}  // namespace kovanta::ui::detail
