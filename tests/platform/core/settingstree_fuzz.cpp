// Feeds arbitrary bytes to the settings file reader. Whatever it reads must come back the same
// through the writer: the written text reads without a skipped line into the same tree and is
// written again byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/settingstree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kovanta::SettingsKey root;
    kovanta::ParseSettingsText(input, root);
    const std::string text = kovanta::FormatSettingsText(root, "; fuzz");
    kovanta::SettingsKey again;
    if (kovanta::ParseSettingsText(text, again) != 0) std::abort();
    if (!again.SameAs(root)) std::abort();
    if (kovanta::FormatSettingsText(again, "; fuzz") != text) std::abort();
    return 0;
}
