// Reads arbitrary bytes as an icon file and as a cursor file of a bundle: an image or a null
// image, never a read past the end, and a cursor's hot spot always inside its image.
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
        POINT hot{-1, -1};
        const QImage cursor = kovanta::ui::ReadCursorFile(bytes, &hot, want);
        if (!cursor.isNull() && (hot.x < 0 || hot.y < 0 || hot.x >= cursor.width() ||
                                 hot.y >= cursor.height()))
            __builtin_trap();
    }
    return 0;
}
