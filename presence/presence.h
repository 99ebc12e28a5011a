// Whether a program of the suite runs: the viewer and the editor register their executables'
// full paths ("AppPath") in the machine scope of the settings store; a process runs one of them
// when its executable path is such a path or lies below it as a folder. Everything is read
// afresh on each call: nothing is kept between calls, because the library that carries this
// lives in other programs' processes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovanta::presence {

// The registered paths of the viewer and the editor in the machine scope file `path`, read now;
// missing, empty or non-text values are left out.
std::vector<std::string> ReadRegisteredPaths(const std::string& path);

// Whether the executable `exe` is `target` or lies below it: the match ends at the end of
// `exe` or at a '/'. An empty target (or "/" alone) matches nothing.
bool ExecutableMatches(std::string_view exe, std::string_view target);

// Whether any process whose executable this user may read matches one of `targets`. A process
// whose executable cannot be read counts as no match.
bool AnyProcessMatches(const std::vector<std::string>& targets);

// The machine scope file for the installation that holds `programFolder`
// (<prefix>/lib/kovanta): $KOVANTA_MACHINE_SETTINGS when set, else
// <prefix>/etc/kovanta/machine.reg.
std::string MachineSettingsPath(const std::string& programFolder);

}  // namespace kovanta::presence
