// Feeds arbitrary bytes to the settings file reader. Whatever it reads must come back the same
// through the writer: the written text reads into the same tree, with the same lines kept, and is
// written again byte for byte; a header is written only into a file that keeps no lines of its
// own, so it is never written twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/settingstree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kovanta::SettingsKey root;
    const std::size_t notRead = kovanta::ParseSettingsText(input, root);
    const std::string text = kovanta::FormatSettingsText(root, "; fuzz");
    kovanta::SettingsKey again;
    if (kovanta::ParseSettingsText(text, again) != notRead) std::abort();
    if (kovanta::FormatSettingsText(again, "; header") != text) std::abort();
    // The header, when written, is the one line the second reading has in addition.
    const bool headerWritten = root.KeptLines().empty() && root.KeptSectionLines().empty();
    if (!headerWritten && !again.SameAs(root)) std::abort();
    if (headerWritten && again.KeptLines().size() != 1) std::abort();
    return 0;
}
