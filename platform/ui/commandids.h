// Command and window ids of the framework: the standard commands that menus, accelerators and
// tool bars send, and the ids of the panes a frame lays out.
#pragma once

#include "platform/res/resdefs.h"

#include "platform/core/wintypes.h"

constexpr UINT ID_FILE_MRU_LAST = 0xE11F;  // sixteen entries

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
