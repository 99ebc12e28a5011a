// The open flag of skinned dialogs, and the guard a skinned dialog runs when its window is created:
// unless the dialog skips it, the dialog does not open when less than 2 MB of memory are available
// (the memory probe shows its own message) or when free graphics resources are below 15 % (text 610
// is shown).
#pragma once

#include <functional>

#include "platform/core/wintypes.h"

// TRUE while a skinned dialog is open: one flag, not a count, so closing any skinned dialog
// clears it. Controls that must ignore input meant for the main window read it.
extern BYTE g_bDialogCustomOpen;

namespace kovanta {

struct DialogGuardProbes {
    // TRUE when at least that many MB are available; shows its own refusal. Null: the
    // toolkit's CheckAvailableMemory.
    std::function<BOOL(UINT megabytes)> memory;
    // The free graphics resources in per cent. Null: GetFreeResourcesPercent.
    std::function<WORD()> freeResources;
};
// Replaces the probes (for tests); default-constructed probes put the real ones back.
void SetDialogGuardProbes(DialogGuardProbes probes);

constexpr UINT kDialogMemoryMegabytes = 2;

// The free graphics resources in per cent, through the installed probe.
WORD FreeGraphicsResources();

// 0 when the dialog may open, -1 when it may not (the answer of its WM_CREATE).
int RunDialogCreationGuard(BOOL skipGuard);

}  // namespace kovanta
