// The checks Kovanta makes before anything else at start-up, in order: enough memory, the first
// instance, enough graphics resources, a display of at least 16 bits per pixel on a system that
// is not version 4.0. Each refusal but the second instance's tells the user why.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// What the guards ask of the system; tests put their own answers in.
struct StartupProbes {
    std::function<std::optional<std::uint64_t>()> availableMemory;
    std::function<int()> freeResourcesPercent;
    std::function<int()> bitsPerPixel;
    std::function<DWORD()> osVersion;  // major in the high word, minor in the low word
    // Shows a refusal (text, caption) with the stop icon.
    std::function<void(const std::string&, const std::string&)> showStop;
};

// The system's own answers; refusals go to the process-wide message box.
StartupProbes SystemProbes();

enum class StartupRefusal {
    kNone,
    kMemory,
    kSecondInstance,
    kResources,
    kDisplay,
    kSkin,         // the skin did not load
    kShellCommand  // the album named could not be opened
};

// Runs the guards in their order; the first that fails ends the run.
StartupRefusal RunStartupGuards(const StartupProbes& probes, bool firstInstance);

}  // namespace kovanta::viewer

