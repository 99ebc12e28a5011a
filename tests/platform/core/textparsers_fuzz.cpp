// Fuzz target for the readers of system text files: mountinfo (the whole table), meminfo and
// user-dirs.dirs, and the UTF-8 helpers they and every text reader rely on.
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/systeminfo.h"
#include "platform/core/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const kovanta::MountEntry& entry : kovanta::ParseMountTable(text)) {
        if (entry.point.empty() || entry.point.front() != '/') __builtin_trap();
    }
    (void)kovanta::ParseAvailableMemory(text);
    (void)kovanta::ParseUserDirsEntry(text, "XDG_PICTURES_DIR", "/home/u");
    const std::size_t chars = kovanta::Utf8CharCount(text);
    if (kovanta::Utf8CutChars(text, chars / 2).size() > size) __builtin_trap();
    const std::string_view cut = kovanta::Utf8CutBytes(text, 31);
    if (cut.size() > 31) __builtin_trap();
    if (kovanta::IsValidUtf8(text) && !kovanta::IsValidUtf8(cut)) __builtin_trap();
    double d;
    (void)kovanta::ParseDouble(text, d);
    (void)kovanta::AtoI(text);
    return 0;
}
