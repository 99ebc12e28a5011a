// Generator of JPEG files with Exif data for tests: one description of the directories and
// their values gives the same file in Intel or Motorola byte order. Hostile entries (counts and
// offsets as given, links anywhere) are written verbatim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovanta::test {

enum class ExifOrder { Intel, Motorola };

// One directory entry.
struct ExifField {
    std::uint16_t tag = 0;
    std::uint16_t format = 0;
    // Formats 1, 3, 4, 6, 8, 9: one number per component; 5, 10: numerator, denominator pairs.
    std::vector<std::int64_t> numbers;
    std::vector<double> reals;  // formats 11, 12
    std::string bytes;          // formats 2 and 7, written as they are
    // When set, the component count and the value field are written as given and no value
    // data is laid out.
    std::optional<std::uint32_t> rawCount;
    std::uint32_t rawValueField = 0;
};

ExifField ExifNumbers(std::uint16_t tag, std::uint16_t format, std::vector<std::int64_t> numbers);
ExifField ExifAscii(std::uint16_t tag, std::string_view text);  // a NUL is appended
ExifField ExifUndefined(std::uint16_t tag, std::string_view bytes);
ExifField ExifByte(std::uint16_t tag, std::uint8_t value);
ExifField ExifShort(std::uint16_t tag, std::uint16_t value);
ExifField ExifLong(std::uint16_t tag, std::uint32_t value);
ExifField ExifSLong(std::uint16_t tag, std::int32_t value);
ExifField ExifRational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
ExifField ExifSRational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator);
ExifField ExifFloat(std::uint16_t tag, float value);
ExifField ExifDouble(std::uint16_t tag, double value);
ExifField ExifRaw(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                  std::uint32_t valueField);

struct ExifDirectory {
    std::vector<ExifField> fields;
    // The next-directory link as written; unset: the thumbnail directory after the main one
    // when there is one, else 0.
    std::optional<std::uint32_t> next;
};

// The directories of an Exif block. The Exif directory is linked from the main one (tag
// 0x8769) and the interoperability directory from the Exif directory (tag 0xA005) when they
// have fields; the thumbnail directory follows the main one.
struct ExifLayout {
    ExifDirectory main;
    ExifDirectory exif;
    ExifDirectory interop;
    ExifDirectory thumbnail;
};

// The TIFF data of an Exif block: byte-order mark, 0x2A, first directory at 8, then the
// directories, each followed by its values.
std::string BuildExifTiff(const ExifLayout& layout, ExifOrder order);
// Offsets of the directories in BuildExifTiff's result (0 for one not written).
struct ExifOffsets {
    std::uint32_t main = 8, exif = 0, interop = 0, thumbnail = 0;
};
ExifOffsets ExifDirectoryOffsets(const ExifLayout& layout);

// A marker section: 0xFF, the code, the length (big-endian, counting itself) and the payload.
std::string JpegSection(std::uint8_t code, std::string_view payload);
// An APP1 section holding "Exif\0\0" and the TIFF data.
std::string ExifApp1(std::string_view tiff);
// A small JPEG file: start of image, the given sections, quantisation, frame and Huffman
// tables of an 8 x 8 grey image, start of scan, a few bytes of scan data, end of image.
std::string JpegFile(const std::vector<std::string>& sections);
// JpegFile with a JFIF APP0 and the Exif APP1 of the layout.
std::string ExifJpeg(const ExifLayout& layout, ExifOrder order);

}  // namespace kovanta::test
