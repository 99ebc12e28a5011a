/*
 * Decides whether a skinned dialog may open, asking replaceable probes and falling back to the
 * toolkit's functions where a probe is empty. Memory is tested first, so a refusal there leaves
 * the graphics resources unasked.
 */
#include "uikit/dialogguard.h"

#include "data/ids/toolkit.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/guards.h"
#include "uikit/base/programsettings.h"

BYTE g_bDialogCustomOpen = FALSE;

namespace kovanta {

namespace {

// A function-local static is built on first use, so the order of static initialisation does not
// matter.
DialogGuardProbes& Probes() {
    static DialogGuardProbes probes;
    return probes;
}

}  // namespace

void SetDialogGuardProbes(DialogGuardProbes probes) {
    Probes() = std::move(probes);
}

WORD FreeGraphicsResources() {
    const DialogGuardProbes& probes = Probes();
    return probes.freeResources ? probes.freeResources() : GetFreeResourcesPercent(GFSR_GDIRESOURCES);
}

int RunDialogCreationGuard(BOOL skipGuard) {
    if (skipGuard) return 0;
    const DialogGuardProbes& probes = Probes();
    const BOOL memory = probes.memory ? probes.memory(kDialogMemoryMegabytes)
                                      : CheckAvailableMemory(kDialogMemoryMegabytes);
    if (!memory) return -1;
    if (!EnoughResources(FreeGraphicsResources(), ResourceUse::kDialog)) {
        AfxMessageBox(LoadStr(IDS_LACK_GDI_RES), MB_OK);
        return -1;
    }
    return 0;
}

}  // namespace kovanta
