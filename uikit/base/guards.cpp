/*
 * Compares free graphics resources and available memory with fixed minimums. Callers pass the
 * percentage from GetFreeResourcesPercent to EnoughResources and act on the answer, while the
 * memory check also shows the message.
 */
#include "uikit/base/guards.h"

#include "data/ids/toolkit.h"
#include "platform/core/systeminfo.h"
#include "uikit/base/appservices.h"
#include "uikit/base/programsettings.h"

WORD ResourceThreshold(ResourceUse use) {
    switch (use) {
        case ResourceUse::kStartup:
            return 20;
        case ResourceUse::kDialog:
            return 15;
        case ResourceUse::kMessageBox:
            return 5;
    }
    // Reached only by a value outside the enumeration; just a full 100 percent passes then.
    return 100;
}

bool EnoughResources(WORD freePercent, ResourceUse use) {
    return freePercent >= ResourceThreshold(use);
}

std::uint64_t RequiredMemoryBytes(UINT megabytes) {
    constexpr std::uint64_t kMegabyte = 1048576;
    // The 64-bit constant widens the product: 4096 MB gives 4294967296, beyond 32 bits.
    return megabytes == 0 ? 30 * kMegabyte : megabytes * kMegabyte;
}

BOOL CheckAvailableMemory(UINT megabytes, std::optional<std::uint64_t> availableBytes) {
    // The empty case is tested before the dereference; an exact match passes.
    if (!availableBytes || *availableBytes >= RequiredMemoryBytes(megabytes)) return TRUE;
    kovanta::ShowStopMessage(LoadStr(IDS_NOT_ENOUGH_MEMORY_TO_RUN),
                             LoadStr(IDS_MEMORY_ERROR_CAPTION));
    return FALSE;
}

BOOL CheckAvailableMemory(UINT megabytes) {
    return CheckAvailableMemory(megabytes, kovanta::AvailableMemoryBytes());
}

WORD GetFreeResourcesPercent(WORD /*kind*/) {
    return WORD(kovanta::FreeGraphicsResourcesPercent());
}
