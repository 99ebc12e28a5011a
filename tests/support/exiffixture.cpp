/*
 * Lays out Exif directories in two passes and wraps the bytes in a minimal JPEG. Plan first copies
 * the layout, adds the link entries and gives each written directory its offset; BuildExifTiff
 * then writes entries and values in that same order, and ExifDirectoryOffsets reads the same plan
 * so tests can learn where things landed. DataSize and BuildExifTiff must agree on which values
 * leave the entry and how they are padded, since the offsets are fixed before a byte is written.
 * The JPEG functions nest: ExifJpeg wraps the TIFF data as a section and JpegFile adds a decodable
 * one-block image.
 */
#include "tests/support/exiffixture.h"

#include "platform/core/bytes.h"

#include <cstdlib>
#include <cstring>

namespace kovanta::test {

namespace {

// Bytes per component, indexed by format number. ValueBytes indexes it unchecked, so a field
// without rawCount needs a format of at most 12; raw fields never get here and may carry any
// number.
constexpr std::size_t kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Appends the low `bytes` bytes of v, so 0x2A in two bytes is 2A 00 for Intel and 00 2A for
// Motorola. Signed values arrive cast to unsigned, and their two's complement low bytes survive:
// -1 in four bytes is FF FF FF FF.
void Put(std::string& out, std::uint64_t v, int bytes, ExifOrder order) {
    const ByteOrder byteOrder = order == ExifOrder::Intel ? ByteOrder::Little : ByteOrder::Big;
    char b[8];
    switch (bytes) {
        case 1: b[0] = char(v); break;
        case 2: Store16(b, std::uint16_t(v), byteOrder); break;
        case 4: Store32(b, std::uint32_t(v), byteOrder); break;
        default: Store64(b, v, byteOrder);
    }
    out.append(b, std::size_t(bytes));
}

// The count is in components, not bytes: a rational takes two numbers, so {1, 50} counts as 1.
// Format 1 counts `bytes` when `numbers` is empty, the same choice ValueBytes makes.
std::uint32_t Count(const ExifField& f) {
    if (f.rawCount) return *f.rawCount;
    switch (f.format) {
        case 2:
        case 7:
            return std::uint32_t(f.bytes.size());
        case 5:
        case 10:
            return std::uint32_t(f.numbers.size() / 2);
        case 11:
        case 12:
            return std::uint32_t(f.reals.size());
        case 1:
            return std::uint32_t(f.numbers.empty() ? f.bytes.size() : f.numbers.size());
        default:
            return std::uint32_t(f.numbers.size());
    }
}

// The value bytes of a field in the given order.
std::string ValueBytes(const ExifField& f, ExifOrder order) {
    std::string out;
    if (f.format == 2 || f.format == 7 || (f.format == 1 && f.numbers.empty())) return f.bytes;
    if (f.format == 11) {
        for (double r : f.reals) {
            const float v = float(r);
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            Put(out, bits, 4, order);
        }
        return out;
    }
    if (f.format == 12) {
        for (double r : f.reals) {
            std::uint64_t bits;
            std::memcpy(&bits, &r, 8);
            Put(out, bits, 8, order);
        }
        return out;
    }
    // A rational is 8 bytes per component but is stored as two 4-byte numbers, each with its own
    // byte order, so the table's 8 would be wrong here.
    const int size = f.format == 5 || f.format == 10 ? 4 : int(kFormatBytes[f.format]);
    for (std::int64_t n : f.numbers) Put(out, std::uint64_t(n), size, order);
    return out;
}

// Bytes the value takes after the directory: 0 when it fits the entry's 4-byte value field, else
// rounded up to even, so 4 gives 0 and 5 gives 6. The byte order passed is arbitrary because it
// doesn't change the size.
std::size_t DataSize(const ExifField& f) {
    if (f.rawCount) return 0;
    const std::size_t n = ValueBytes(f, ExifOrder::Intel).size();
    return n > 4 ? (n + 1) / 2 * 2 : 0;
}

// A directory with its place in the TIFF data. Size covers the 2-byte entry count, 12 bytes per
// entry, the 4-byte next link and the outside values: one rational alone takes 2 + 12 + 4 + 8 =
// 26.
struct Planned {
    std::vector<ExifField> fields;
    std::uint32_t offset = 0;
    std::uint32_t next = 0;
    std::size_t Size() const {
        std::size_t size = 2 + 12 * fields.size() + 4;
        for (const ExifField& f : fields) size += DataSize(f);
        return size;
    }
};

// The directories to write, in file order (main, Exif, interop, thumbnail), links included.
std::vector<Planned> Plan(const ExifLayout& layout) {
    Planned main{layout.main.fields}, exif{layout.exif.fields}, interop{layout.interop.fields},
        thumb{layout.thumbnail.fields};
    // Interop fields alone also force an Exif directory, because the interop link has to live in
    // one.
    const bool hasExif = !exif.fields.empty() || !interop.fields.empty();
    // Place the link entries first with a placeholder, then fix their offsets.
    if (hasExif) main.fields.push_back(ExifLong(0x8769, 0));
    if (!interop.fields.empty()) exif.fields.push_back(ExifLong(0xA005, 0));
    std::vector<Planned*> order = {&main};
    if (hasExif) order.push_back(&exif);
    if (!interop.fields.empty()) order.push_back(&interop);
    if (!thumb.fields.empty()) order.push_back(&thumb);
    // The first directory follows the 8-byte header. Link entries must already be in place here,
    // as each adds 12 bytes to its directory.
    std::uint32_t at = 8;
    for (Planned* p : order) {
        p->offset = at;
        at += std::uint32_t(p->Size());
    }
    // The link was pushed last, so back() is that entry. Its value stays a single 4-byte number,
    // so filling it in moves nothing.
    if (hasExif) main.fields.back().numbers = {exif.offset};
    if (!interop.fields.empty()) exif.fields.back().numbers = {interop.offset};
    main.next = layout.main.next.value_or(thumb.fields.empty() ? 0 : thumb.offset);
    exif.next = layout.exif.next.value_or(0);
    interop.next = layout.interop.next.value_or(0);
    thumb.next = layout.thumbnail.next.value_or(0);
    std::vector<Planned> result;
    for (Planned* p : order) result.push_back(*p);
    return result;
}

}  // namespace

ExifField ExifNumbers(std::uint16_t tag, std::uint16_t format, std::vector<std::int64_t> numbers) {
    ExifField f;
    f.tag = tag;
    f.format = format;
    f.numbers = std::move(numbers);
    return f;
}

ExifField ExifAscii(std::uint16_t tag, std::string_view text) {
    ExifField f = ExifNumbers(tag, 2, {});
    // The NUL is part of the count: "abc" gives 4 bytes and still fits in the entry, "abcd" gives
    // 5 and moves out.
    f.bytes = std::string(text) + '\0';
    return f;
}
ExifField ExifUndefined(std::uint16_t tag, std::string_view bytes) {
    ExifField f = ExifNumbers(tag, 7, {});
    f.bytes = std::string(bytes);
    return f;
}
ExifField ExifByte(std::uint16_t tag, std::uint8_t value) {
    return ExifNumbers(tag, 1, {value});
}
ExifField ExifShort(std::uint16_t tag, std::uint16_t value) {
    return ExifNumbers(tag, 3, {value});
}
ExifField ExifLong(std::uint16_t tag, std::uint32_t value) {
    return ExifNumbers(tag, 4, {value});
}
ExifField ExifSLong(std::uint16_t tag, std::int32_t value) {
    return ExifNumbers(tag, 9, {value});
}
ExifField ExifRational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
    return ExifNumbers(tag, 5, {numerator, denominator});
}
ExifField ExifSRational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator) {
    return ExifNumbers(tag, 10, {numerator, denominator});
}
ExifField ExifFloat(std::uint16_t tag, float value) {
    ExifField f = ExifNumbers(tag, 11, {});
    f.reals = {value};
    return f;
}
ExifField ExifDouble(std::uint16_t tag, double value) {
    ExifField f = ExifNumbers(tag, 12, {});
    f.reals = {value};
    return f;
}
ExifField ExifRaw(std::uint16_t tag, std::uint16_t format, std::uint32_t count,
                  std::uint32_t valueField) {
    ExifField f = ExifNumbers(tag, format, {});
    f.rawCount = count;
    f.rawValueField = valueField;
    return f;
}

ExifOffsets ExifDirectoryOffsets(const ExifLayout& layout) {
    ExifOffsets offsets;
    const auto plan = Plan(layout);
    const bool hasExif = !layout.exif.fields.empty() || !layout.interop.fields.empty();
    // plan[0] is the main directory, so the optional ones start at 1. These tests must keep the
    // conditions and order of Plan, or an offset is read from the wrong directory.
    std::size_t i = 1;
    if (hasExif) offsets.exif = plan[i++].offset;
    if (!layout.interop.fields.empty()) offsets.interop = plan[i++].offset;
    if (!layout.thumbnail.fields.empty()) offsets.thumbnail = plan[i++].offset;
    return offsets;
}

std::string BuildExifTiff(const ExifLayout& layout, ExifOrder order) {
    std::string out = order == ExifOrder::Intel ? "II" : "MM";
    Put(out, 0x2A, 2, order);
    Put(out, 8, 4, order);
    for (const Planned& dir : Plan(layout)) {
        // Stops the test program if the bytes written so far disagree with the planned offset,
        // since every later link would then point to the wrong place.
        if (out.size() != dir.offset) std::abort();
        Put(out, dir.fields.size(), 2, order);
        // Where this directory's first outside value goes: with one entry at offset 8, 8 + 2 + 12
        // + 4 = 26.
        std::uint32_t data = dir.offset + std::uint32_t(2 + 12 * dir.fields.size() + 4);
        std::string values;
        for (const ExifField& f : dir.fields) {
            Put(out, f.tag, 2, order);
            Put(out, f.format, 2, order);
            Put(out, Count(f), 4, order);
            if (f.rawCount) {
                Put(out, f.rawValueField, 4, order);
                continue;
            }
            std::string bytes = ValueBytes(f, order);
            if (bytes.size() <= 4) {
                // Short values sit at the start of the field in both orders: a 16-bit 1 is 00 01
                // 00 00 for Motorola.
                bytes.resize(4, '\0');
                out += bytes;
            } else {
                Put(out, data, 4, order);
                // The pad byte keeps the next value at an even offset; the count written above
                // leaves it out.
                if (bytes.size() % 2) bytes.push_back('\0');
                data += std::uint32_t(bytes.size());
                values += bytes;
            }
        }
        Put(out, dir.next, 4, order);
        out += values;
    }
    return out;
}

std::string JpegSection(std::uint8_t code, std::string_view payload) {
    std::string out = {char(0xFF), char(code)};
    // The length includes its own two bytes, so a payload may hold at most 65533 bytes before the
    // 16-bit field wraps.
    Put(out, payload.size() + 2, 2, ExifOrder::Motorola);
    out += payload;
    return out;
}

std::string ExifApp1(std::string_view tiff) {
    // The explicit length 6 keeps both NULs, which a plain literal would lose.
    return JpegSection(0xE1, std::string("Exif\0\0", 6) + std::string(tiff));
}

std::string JpegFile(const std::vector<std::string>& sections) {
    std::string out = "\xFF\xD8";
    for (const std::string& s : sections) out += s;
    // One quantisation table of ones, a baseline frame of 8 x 8 grey, a DC and an AC table
    // with one code each, and the scan of one block.
    out += JpegSection(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    out += JpegSection(0xC0, std::string("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));
    std::string dc(17, '\0');
    // Class and table number 0, then one code of length 1, whose symbol is 0: the single bit 0
    // means a DC difference of zero.
    dc[0] = 0x00;
    dc[1] = 1;
    dc += '\0';
    out += JpegSection(0xC4, dc);
    std::string ac(17, '\0');
    // The high digit 1 makes this an AC table; its one-bit code 0 stands for end of block.
    ac[0] = 0x10;
    ac[1] = 1;
    ac += '\0';
    out += JpegSection(0xC4, ac);
    out += JpegSection(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
    // 0x3F is 00111111: one 0 for the DC difference, one 0 for end of block, then six 1 bits to
    // fill the byte.
    out += "\x3F";
    out += "\xFF\xD9";
    return out;
}

std::string ExifJpeg(const ExifLayout& layout, ExifOrder order) {
    const std::string jfif("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14);
    return JpegFile({JpegSection(0xE0, jfif), ExifApp1(BuildExifTiff(layout, order))});
}

}  // namespace kovanta::test
