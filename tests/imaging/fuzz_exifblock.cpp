// The Exif segment as the encoders read it to write it back: each of its entry points on any
// bytes, with and without the segment's own header.
#include "imaging/exifblock.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovanta::imaging;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& app1 : {raw, std::string("Exif\0\0", 6) + raw}) {
        std::string copy = app1;
        UpdateExifForPicture(copy, 30, 40, "a thumbnail");
        MoveExifDirectory(app1, kExifDirectoryTag, 8, kovanta::ByteOrder::Little, 30, 40);
        MoveExifDirectory(app1, kGpsDirectoryTag, 1000, kovanta::ByteOrder::Big, 0, 0);
        ExifMainTexts(app1);
        ExifThumbnail(app1);
    }
    return 0;
}
