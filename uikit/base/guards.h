// Guards against running out of memory or of graphics resources. The memory probe shows its
// refusal itself; the resource probe answers a percentage and its callers decide, each with its
// own threshold.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/wintypes.h"

// The kind of resources the callers ask about.
constexpr WORD GFSR_GDIRESOURCES = 1;

// Least percentage of free graphics resources each use needs (that percentage passes).
enum class ResourceUse {
    kStartup,  // 20: below it start-up shows "Not enough system resources..." and the program ends
    kDialog,   // 15: below it a skinned dialog is not created
    kMessageBox  // 5: below it the low-resources box replaces the skinned message box
};
WORD ResourceThreshold(ResourceUse use);
// Whether `freePercent` passes the threshold of `use`.
bool EnoughResources(WORD freePercent, ResourceUse use);

// TRUE when at least `megabytes` MB (0: 30 MB) of memory are available to a new allocation;
// otherwise shows "Not enough memory is available to run application." with the stop icon and
// no owner, and answers FALSE. When the available memory cannot be told, it passes.
BOOL CheckAvailableMemory(UINT megabytes);
// The same decision on a given amount of available memory (nullopt: unknown).
BOOL CheckAvailableMemory(UINT megabytes, std::optional<std::uint64_t> availableBytes);
// The bytes CheckAvailableMemory asks for.
std::uint64_t RequiredMemoryBytes(UINT megabytes);

// The free percentage of the resource heap `kind`. This system has no such heaps: always 99,
// above every threshold.
WORD GetFreeResourcesPercent(WORD kind);
