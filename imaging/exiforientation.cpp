#include "imaging/exiforientation.h"

#include <cstdint>
#include <cstring>

namespace kovanta::imaging {
namespace {

constexpr std::size_t kExifHeader = 6;  // "Exif\0\0"

// Offset (inside app1) of the orientation entry's value field, or 0 when there is none.
std::size_t FindOrientationValue(std::string_view app1, bool& bigEndian) {
    if (app1.size() < kExifHeader + 8 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0) return 0;
    const auto* t = reinterpret_cast<const std::uint8_t*>(app1.data()) + kExifHeader;
    const std::size_t size = app1.size() - kExifHeader;
    if (t[0] == 'I' && t[1] == 'I') {
        bigEndian = false;
    } else if (t[0] == 'M' && t[1] == 'M') {
        bigEndian = true;
    } else {
        return 0;
    }
    auto u16 = [&](std::size_t at) {
        return bigEndian ? std::uint16_t((t[at] << 8) | t[at + 1])
                         : std::uint16_t(t[at] | (t[at + 1] << 8));
    };
    auto u32 = [&](std::size_t at) {
        return bigEndian ? (std::uint32_t(t[at]) << 24) | (std::uint32_t(t[at + 1]) << 16) |
                               (std::uint32_t(t[at + 2]) << 8) | t[at + 3]
                         : std::uint32_t(t[at]) | (std::uint32_t(t[at + 1]) << 8) |
                               (std::uint32_t(t[at + 2]) << 16) | (std::uint32_t(t[at + 3]) << 24);
    };
    if (u16(2) != 42) return 0;
    const std::uint32_t ifd = u32(4);
    if (ifd > size || size - ifd < 2) return 0;
    const std::size_t count = u16(ifd);
    if ((size - ifd - 2) / 12 < count) return 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) == 1)
            return kExifHeader + entry + 8;
    }
    return 0;
}

}  // namespace

int ReadExifOrientation(std::string_view app1) {
    bool bigEndian = false;
    const std::size_t at = FindOrientationValue(app1, bigEndian);
    if (!at) return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(app1.data()) + at;
    const int value = bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
    return value >= 1 && value <= 8 ? value : 0;
}

bool WriteExifOrientation(std::string& app1, int orientation) {
    bool bigEndian = false;
    const std::size_t at = FindOrientationValue(app1, bigEndian);
    if (!at) return false;
    app1[at] = char(bigEndian ? (orientation >> 8) & 0xFF : orientation & 0xFF);
    app1[at + 1] = char(bigEndian ? orientation & 0xFF : (orientation >> 8) & 0xFF);
    return true;
}

}  // namespace kovanta::imaging
