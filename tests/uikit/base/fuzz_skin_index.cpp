// The skin index reader on any bytes: it never reads past the end, and what it accepts writes
// back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "uikit/base/skinmngr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kovanta::SkinIndex index;
    if (!kovanta::ParseSkinIndex(bytes, index)) return 0;
    kovanta::SkinIndex again;
    if (!kovanta::ParseSkinIndex(kovanta::WriteSkinIndex(index), again) ||
        again.atlasName != index.atlasName || again.elements.size() != index.elements.size())
        std::abort();
    for (std::size_t i = 0; i < index.elements.size(); ++i)
        if (std::memcmp(&again.elements[i].x, &index.elements[i].x, 16) != 0 ||
            std::strcmp(again.elements[i].name, index.elements[i].name) != 0)
            std::abort();
    return 0;
}
