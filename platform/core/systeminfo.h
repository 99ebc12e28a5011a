// Questions the system's code asks of the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kovanta {

// Memory available to a new allocation, in bytes: MemAvailable plus SwapFree of /proc/meminfo
// (the counterpart of free physical memory plus free page file); nullopt when unknown.
std::optional<std::uint64_t> AvailableMemoryBytes();
// The same sum read from text of the form of /proc/meminfo ("Name:   123 kB" lines); nullopt
// when either line is missing or malformed, saturated instead of overflowing.
std::optional<std::uint64_t> ParseAvailableMemory(std::string_view meminfo);

// The share of free graphics resources in percent. There is no such limit here: always 99.
int FreeGraphicsResourcesPercent();

}  // namespace kovanta
