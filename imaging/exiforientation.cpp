/*
 * Finds the orientation entry in the first directory of an Exif segment and reads or overwrites
 * its two bytes in place. One search serves both: it takes the byte order from the TIFF header,
 * walks the entries and hands back offset and order for the load or store that follows. Offset 0
 * can stand for not found because a real value lies past the six header bytes.
 */
#include "imaging/exiforientation.h"

#include "platform/core/bytes.h"

#include <cstdint>
#include <cstring>

namespace kovanta::imaging {
namespace {

constexpr std::size_t kExifHeader = 6;  // "Exif\0\0"
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortFormat = 3;

// Offset (inside app1) of the orientation entry's value field, or 0 when there is none.
std::size_t FindOrientationValue(std::string_view app1, ByteOrder& order) {
    if (app1.size() < kExifHeader + 8 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0) return 0;
    const std::string_view tiff = app1.substr(kExifHeader);
    if (tiff.substr(0, 2) == "II") {
        order = ByteOrder::Little;
    } else if (tiff.substr(0, 2) == "MM") {
        order = ByteOrder::Big;
    } else {
        return 0;
    }
    ByteReader r(tiff, order);
    std::uint16_t magic = 0, count = 0;
    std::uint32_t ifd = 0;
    if (!r.Skip(2) || !r.ReadU16(magic) || magic != 42 || !r.ReadU32(ifd)) return 0;
    // The whole directory must lie inside the block, 12 bytes an entry.
    if (!r.Seek(ifd) || !r.ReadU16(count) || r.Remaining() / 12 < count) return 0;
    // These reads go unchecked because the directory's full length was tested above.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t tag = 0, format = 0;
        std::uint32_t components = 0;
        r.ReadU16(tag);
        r.ReadU16(format);
        r.ReadU32(components);
        // The reader now stands on the value field: with the directory at TIFF offset 8, the first
        // entry's value is at 6 + 8 + 2 + 8 = 24.
        if (tag == kOrientationTag && format == kShortFormat && components == 1)
            return kExifHeader + r.Position();
        r.Skip(4);
    }
    return 0;
}

}  // namespace

int ReadExifOrientation(std::string_view app1) {
    ByteOrder order = ByteOrder::Little;
    const std::size_t at = FindOrientationValue(app1, order);
    if (!at) return 0;
    // A single short sits at the start of its four-byte field in either byte order.
    const int value = Load16(app1.data() + at, order);
    return value >= 1 && value <= 8 ? value : 0;
}

bool WriteExifOrientation(std::string& app1, int orientation) {
    ByteOrder order = ByteOrder::Little;
    const std::size_t at = FindOrientationValue(app1, order);
    if (!at) return false;
    Store16(app1.data() + at, std::uint16_t(orientation), order);
    return true;
}

}  // namespace kovanta::imaging
