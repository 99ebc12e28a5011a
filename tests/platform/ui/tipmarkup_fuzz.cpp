// Parses arbitrary text as tooltip markup (cell texts of albums reach tooltips): the lines hold
// no more text than the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/tipmarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines =
        kovanta::ui::ParseTipMarkup(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t text = 0;
    for (const auto& line : lines)
        for (const auto& run : line) text += run.text.size();
    if (lines.empty() || text > size) __builtin_trap();
    return 0;
}
