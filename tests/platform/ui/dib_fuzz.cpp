// Reads arbitrary bytes as a packed bitmap of a bundle: an image of the header's size or a
// null image, never a read past the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/dibimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QImage image =
        kovanta::ui::ReadPackedDib(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
    return 0;
}
