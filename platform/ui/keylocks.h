// The state of the lock keys (Caps Lock, Num Lock, Scroll Lock) as the keyboard shows it on its
// lights. GetKeyState reports it in the low bit of VK_CAPITAL, VK_NUMLOCK and VK_SCROLL.
#pragma once

#include <functional>
#include <optional>

#include "platform/core/wintypes.h"

namespace kovanta::ui {

// Whether the lock key `virtualKey` (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) is on; no value when
// the state cannot be read. Under the X window system the keyboard extension's named
// indicators answer, through the X library the display connection already loaded; elsewhere
// (the offscreen platform, Wayland without X) no value, and the keys count as off.
std::optional<bool> KeyLockState(UINT virtualKey);

// Replaces where the state comes from (tests); an empty function restores the default.
using KeyLockProbe = std::function<std::optional<bool>(UINT virtualKey)>;
void SetKeyLockProbe(KeyLockProbe probe);

}  // namespace kovanta::ui
