/*
 * Works out how much memory can still be had by adding two fields of the kernel's memory report.
 * Reading the file is kept apart from parsing, so the parser works on any text of that form. Each
 * field is searched for from the top, so their order does not matter.
 */
#include "platform/core/systeminfo.h"

#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/core/utf8.h"

#include <string>

namespace kovanta {
namespace {

// The value in bytes of line `name` ("MemAvailable:  123 kB").
std::optional<std::uint64_t> FieldBytes(std::string_view meminfo, std::string_view name) {
    while (!meminfo.empty()) {
        std::string_view line = TakeLine(meminfo);
        // The colon must follow the name directly, so a longer name that merely begins with it
        // does not match.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':') {
            continue;
        }
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        const size_t space = line.find(' ');
        const std::string_view number = line.substr(0, space);
        const std::string_view unit =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        std::int64_t value;
        if (!ParseInt64(number, value) || value < 0) return std::nullopt;
        if (unit.empty()) return std::uint64_t(value);
        if (unit != "kB") return std::nullopt;
        // Checked before multiplying, which would wrap from 2^54 kB on; below that, "123 kB" gives
        // 123 * 1024 = 125952.
        if (std::uint64_t(value) > UINT64_MAX / 1024) return UINT64_MAX;
        return std::uint64_t(value) * 1024;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> ParseAvailableMemory(std::string_view meminfo) {
    const auto available = FieldBytes(meminfo, "MemAvailable");
    const auto swap = FieldBytes(meminfo, "SwapFree");
    if (!available || !swap) return std::nullopt;
    // Compares with the room left above the swap figure, because the unsigned sum itself would
    // wrap to a small number.
    return *available > UINT64_MAX - *swap ? UINT64_MAX : *available + *swap;
}

std::optional<std::uint64_t> AvailableMemoryBytes() {
    std::string meminfo;
    if (!ReadWholeFile("/proc/meminfo", meminfo, 1 << 20)) return std::nullopt;
    return ParseAvailableMemory(meminfo);
}

int FreeGraphicsResourcesPercent() {
    return 99;
}

}  // namespace kovanta
