// Reads arbitrary bytes as an icon file of a bundle: an image or a null image, never a read past
// the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QtGui/QImage>

#include "platform/ui/icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int want : {0, 16, 32}) {
        const QImage image = kovanta::ui::ReadIconFile(bytes, want);
        if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) __builtin_trap();
    }
    return 0;
}
