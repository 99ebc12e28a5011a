// The Exif segment as the encoders read it to write it back: each of its entry points on any
// bytes, with and without the segment's own header. The rewrite of a picture's segment must
// hold: either the segment comes back as it was, or every directory that lay whole inside it
// still does, with the same entries and values (but the pixel size and the thumbnail's place),
// and a thumbnail the segment had is the new one.
#include "imaging/exifblock.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kovanta::ByteOrder;

// A reading of the segment's TIFF data of its own, apart from the library's, so that the check
// does not share the faults it looks for.
struct Field {
    std::uint16_t tag, type;
    std::uint32_t count;
    std::size_t at;          // of the entry, in the TIFF data
    std::string_view value;  // the value bytes, in the entry or where it points
};

struct Directory {
    std::uint32_t offset = 0;
    std::uint32_t next = 0;
    std::vector<Field> fields;
};

struct Reading {
    std::string_view tiff;
    ByteOrder order = ByteOrder::Little;
    // Main, Exif, GPS, interoperability and thumbnail directories; offset 0 = not whole.
    Directory dirs[5];
};

std::size_t UnitSize(std::uint16_t type) {
    static constexpr std::size_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < 14 ? kSizes[type] : 0;
}

bool ReadDir(const Reading& r, std::uint32_t offset, Directory& d) {
    const std::string_view t = r.tiff;
    if (offset < 8 || std::size_t(offset) + 2 > t.size()) return false;
    const std::size_t count = kovanta::Load16(t.data() + offset, r.order);
    if (std::size_t(offset) + 2 + count * 12 + 4 > t.size()) return false;
    d.offset = offset;
    d.fields.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + 2 + i * 12;
        Field f{kovanta::Load16(t.data() + at, r.order),
                kovanta::Load16(t.data() + at + 2, r.order),
                kovanta::Load32(t.data() + at + 4, r.order),
                at,
                {}};
        const std::uint64_t bytes = std::uint64_t(UnitSize(f.type)) * f.count;
        if (bytes <= 4) {
            f.value = t.substr(at + 8, std::size_t(bytes));
        } else {
            const std::uint32_t where = kovanta::Load32(t.data() + at + 8, r.order);
            if (where <= t.size() && bytes <= t.size() - where)
                f.value = t.substr(where, std::size_t(bytes));
        }
        d.fields.push_back(f);
    }
    d.next = kovanta::Load32(t.data() + offset + 2 + count * 12, r.order);
    return true;
}

std::uint32_t LinkIn(const Reading& r, const Directory& d, std::uint16_t tag) {
    for (const Field& f : d.fields)
        if (f.tag == tag && f.count == 1 && (f.type == 4 || f.type == 13))
            return kovanta::Load32(r.tiff.data() + f.at + 8, r.order);
    return 0;
}

bool Read(std::string_view app1, Reading& r) {
    if (app1.size() < 14 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0) return false;
    r.tiff = app1.substr(6);
    if (r.tiff.substr(0, 2) == "II")
        r.order = ByteOrder::Little;
    else if (r.tiff.substr(0, 2) == "MM")
        r.order = ByteOrder::Big;
    else
        return false;
    if (!ReadDir(r, kovanta::Load32(r.tiff.data() + 4, r.order), r.dirs[0])) return false;
    if (ReadDir(r, LinkIn(r, r.dirs[0], 0x8769), r.dirs[1]))
        ReadDir(r, LinkIn(r, r.dirs[1], 0xA005), r.dirs[3]);
    ReadDir(r, LinkIn(r, r.dirs[0], 0x8825), r.dirs[2]);
    ReadDir(r, r.dirs[0].next, r.dirs[4]);
    return true;
}

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "rewritten Exif segment: %s\n", what);
    std::abort();
}

bool Changes(std::uint16_t tag) {
    return tag == 0xA002 || tag == 0xA003 || tag == 0x0201 || tag == 0x0202;
}

// The rewrite of `before` into `after` with "a thumbnail" as the new thumbnail.
void CheckRewrite(const std::string& before, const std::string& after, bool rewritten,
                  std::string_view thumbnail) {
    if (!rewritten) {
        if (after != before) Fault("refused, yet changed");
        return;
    }
    Reading was, now;
    if (!Read(before, was)) Fault("rewrote what it could not read");
    if (!Read(after, now)) Fault("the main directory is gone");
    // Entries whose fields the rewrite sets: a value that overlaps one (a hostile layout) may
    // change with it.
    std::vector<std::pair<std::size_t, std::size_t>> written;
    for (const Directory& d : was.dirs)
        for (const Field& f : d.fields)
            if (d.offset && Changes(f.tag)) written.emplace_back(f.at, f.at + 12);
    const auto overlapsWritten = [&](std::size_t from, std::size_t to, std::size_t self) {
        for (const auto& [a, b] : written)
            if (a != self && from < b && a < to) return true;
        return false;
    };
    // Directories laid over each other so that a field the rewrite sets is part of another
    // entry, count or link: only the main directory is sure to stay.
    for (const Directory& d : was.dirs) {
        if (!d.offset) continue;
        const std::size_t end = d.offset + 2 + d.fields.size() * 12;
        bool tangled = overlapsWritten(d.offset, d.offset + 2, SIZE_MAX) ||
                       overlapsWritten(end, end + 4, SIZE_MAX);
        for (const Field& f : d.fields) tangled = tangled || overlapsWritten(f.at, f.at + 12, f.at);
        if (tangled) return;
    }
    for (int i = 0; i < 5; ++i) {
        const Directory& a = was.dirs[i];
        const Directory& b = now.dirs[i];
        if (!a.offset) continue;
        if (b.offset != a.offset || b.fields.size() != a.fields.size())
            Fault("a directory was lost");
        for (std::size_t k = 0; k < a.fields.size(); ++k) {
            const Field& x = a.fields[k];
            const Field& y = b.fields[k];
            if (x.tag != y.tag || x.count != y.count) Fault("an entry changed");
            if (Changes(x.tag)) continue;
            if (x.type != y.type) Fault("an entry's type changed");
            // A value that lay outside the segment may come to lie in what was appended.
            if (x.value.size() != std::uint64_t(UnitSize(x.type)) * x.count) continue;
            if (x.value.size() != y.value.size())
                Fault("a value no longer lies inside the segment");
            const std::size_t from = std::size_t(x.value.data() - was.tiff.data());
            if (x.value != y.value && !overlapsWritten(from, from + x.value.size(), SIZE_MAX))
                Fault("a value changed");
        }
    }
    if (!kovanta::imaging::ExifThumbnail(before).empty() &&
        kovanta::imaging::ExifThumbnail(after) != thumbnail)
        Fault("the thumbnail is not the new one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovanta::imaging;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& app1 : {raw, std::string("Exif\0\0", 6) + raw}) {
        std::string copy = app1;
        constexpr std::string_view kThumbnail = "a thumbnail";
        const bool rewritten = UpdateExifForPicture(copy, 30, 40, kThumbnail);
        CheckRewrite(app1, copy, rewritten, kThumbnail);
        MoveExifDirectory(app1, kExifDirectoryTag, 8, kovanta::ByteOrder::Little, 30, 40);
        MoveExifDirectory(app1, kGpsDirectoryTag, 1000, kovanta::ByteOrder::Big, 0, 0);
        ExifMainTexts(app1);
        ExifThumbnail(app1);
    }
    return 0;
}
