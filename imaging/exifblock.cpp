#include "imaging/exifblock.h"

#include <algorithm>
#include <cstring>

namespace kovanta::imaging {
namespace {

constexpr std::size_t kHeader = 6;  // "Exif\0\0"
constexpr std::size_t kMaxSegment = 65533;
constexpr std::uint16_t kExifWidthTag = 0xA002, kExifHeightTag = 0xA003;
constexpr std::uint16_t kInteropDirectoryTag = 0xA005;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201, kThumbnailLengthTag = 0x0202;
constexpr std::uint16_t kShort = 3, kLong = 4, kAscii = 2;

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::size_t at = 0;  // of the entry, in the TIFF data
};

// The TIFF data of a segment and its byte order.
struct Tiff {
    std::string_view data;
    ByteOrder order = ByteOrder::Little;

    std::uint16_t U16(std::size_t at) const { return Load16(data.data() + at, order); }
    std::uint32_t U32(std::size_t at) const { return Load32(data.data() + at, order); }
};

bool OpenTiff(std::string_view app1, Tiff* t) {
    if (!IsExifSegment(app1) || app1.size() < kHeader + 8) return false;
    t->data = app1.substr(kHeader);
    if (t->data.substr(0, 2) == "II")
        t->order = ByteOrder::Little;
    else if (t->data.substr(0, 2) == "MM")
        t->order = ByteOrder::Big;
    else
        return false;
    return t->U16(2) == 42;
}

// Bytes per value of a TIFF type; 0 for a type this code does not know.
std::size_t TypeSize(std::uint16_t type) {
    static constexpr std::size_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < std::size(kSizes) ? kSizes[type] : 0;
}

// Bytes of one number of a type, as a byte order turns them (a rational is two numbers).
std::size_t NumberSize(std::uint16_t type) {
    return type == 5 || type == 10 ? 4 : TypeSize(type);
}

// The entries of the directory at `offset` and its link to the next; false when the directory
// does not lie inside the data.
bool ReadDirectory(const Tiff& t, std::uint32_t offset, std::vector<Entry>* entries,
                   std::uint32_t* next) {
    if (offset < 8 || offset > t.data.size() - 2) return false;
    const std::size_t count = t.U16(offset);
    if (std::size_t(offset) + 2 + count * 12 + 4 > t.data.size()) return false;
    entries->clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + 2 + i * 12;
        entries->push_back({t.U16(at), t.U16(at + 2), t.U32(at + 4), at});
    }
    *next = t.U32(offset + 2 + count * 12);
    return true;
}

// The bytes of an entry's values: in its value field when they fit there, else where that
// field points; false when they do not lie inside the data.
bool ValueOf(const Tiff& t, const Entry& e, std::string_view* value) {
    const std::size_t size = TypeSize(e.type);
    if (!size || e.count > t.data.size()) return false;
    const std::size_t total = size * e.count;
    if (total <= 4) {
        *value = t.data.substr(e.at + 8, total);
        return true;
    }
    const std::size_t offset = t.U32(e.at + 8);
    if (offset > t.data.size() || total > t.data.size() - offset) return false;
    *value = t.data.substr(offset, total);
    return true;
}

const Entry* Find(const std::vector<Entry>& entries, std::uint16_t tag) {
    for (const Entry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

// The offset a one-number LONG (or IFD) entry holds; 0 without one.
std::uint32_t SingleLong(const Tiff& t, const std::vector<Entry>& entries, std::uint16_t tag) {
    const Entry* e = Find(entries, tag);
    return e && e->count == 1 && (e->type == kLong || e->type == 13) ? t.U32(e->at + 8) : 0;
}

bool IsPixelSize(const Entry& e) {
    return (e.tag == kExifWidthTag || e.tag == kExifHeightTag) && e.count == 1 &&
           (e.type == kShort || e.type == kLong);
}

// Values in `from` byte order written in `to` byte order, number by number.
std::string Reordered(std::string_view value, std::uint16_t type, ByteOrder from, ByteOrder to) {
    std::string out(value);
    const std::size_t n = NumberSize(type);
    if (from != to && n > 1)
        for (std::size_t i = 0; i + n <= out.size(); i += n) std::reverse(out.begin() + long(i), out.begin() + long(i + n));
    return out;
}

}  // namespace

bool IsExifSegment(std::string_view app1) {
    return app1.size() >= kHeader && std::memcmp(app1.data(), "Exif\0\0", kHeader) == 0;
}

std::string_view ExifThumbnail(std::string_view app1) {
    Tiff t;
    std::vector<Entry> main, second;
    std::uint32_t next = 0, after = 0;
    if (!OpenTiff(app1, &t) || !ReadDirectory(t, t.U32(4), &main, &next) || !next ||
        !ReadDirectory(t, next, &second, &after))
        return {};
    const std::uint32_t offset = SingleLong(t, second, kThumbnailOffsetTag);
    const std::uint32_t length = SingleLong(t, second, kThumbnailLengthTag);
    if (!offset || !length || offset > t.data.size() || length > t.data.size() - offset) return {};
    return t.data.substr(offset, length);
}

namespace {

// Where everything of the block but the thumbnail's own bytes ends: the main, Exif, GPS,
// interoperability and thumbnail directories and the values they point at. A directory that
// does not lie inside the block adds nothing (there is nothing of it to keep).
std::size_t StructureEnd(const Tiff& t) {
    std::size_t end = 8;
    std::vector<Entry> entries;
    const auto add = [&](std::uint32_t offset, std::uint32_t* next) {
        std::uint32_t ignored = 0;
        if (!offset || !ReadDirectory(t, offset, &entries, next ? next : &ignored)) return false;
        end = std::max(end, std::size_t(offset) + 2 + entries.size() * 12 + 4);
        for (const Entry& e : entries) {
            std::string_view value;
            if (ValueOf(t, e, &value) && e.count * TypeSize(e.type) > 4)
                end = std::max(end, std::size_t(value.data() + value.size() - t.data.data()));
        }
        return true;
    };
    std::uint32_t next = 0;
    if (!add(t.U32(4), &next)) return end;
    const std::vector<Entry> main = entries;
    const std::uint32_t exif = SingleLong(t, main, kExifDirectoryTag);
    const std::uint32_t gps = SingleLong(t, main, kGpsDirectoryTag);
    if (add(exif, nullptr)) add(SingleLong(t, entries, kInteropDirectoryTag), nullptr);
    add(gps, nullptr);
    add(next, nullptr);
    return end;
}

}  // namespace

bool UpdateExifForPicture(std::string& app1, int width, int height, std::string_view thumbnail) {
    Tiff t;
    std::vector<Entry> main;
    std::uint32_t next = 0;
    if (width < 1 || height < 1 || !OpenTiff(app1, &t) || !ReadDirectory(t, t.U32(4), &main, &next))
        return false;
    // Every field written below lies in a directory inside the block, and the block is only
    // ever cut after the end of all its directories and values.
    std::string out(app1);
    auto field = [&out](std::size_t at) { return out.data() + kHeader + at; };
    std::vector<Entry> entries;
    std::uint32_t ignored = 0;
    if (const std::uint32_t exif = SingleLong(t, main, kExifDirectoryTag);
        exif && ReadDirectory(t, exif, &entries, &ignored)) {
        for (const Entry& e : entries) {
            if (!IsPixelSize(e)) continue;
            Store16(field(e.at + 2), kLong, t.order);
            Store32(field(e.at + 8), std::uint32_t(e.tag == kExifWidthTag ? width : height), t.order);
        }
    }
    if (!thumbnail.empty() && next && ReadDirectory(t, next, &entries, &ignored)) {
        const Entry* offsetEntry = Find(entries, kThumbnailOffsetTag);
        const Entry* lengthEntry = Find(entries, kThumbnailLengthTag);
        const std::uint32_t offset = SingleLong(t, entries, kThumbnailOffsetTag);
        const std::uint32_t length = SingleLong(t, entries, kThumbnailLengthTag);
        if (offsetEntry && lengthEntry && offset && offset <= t.data.size() &&
            length <= t.data.size() - offset) {
            // A thumbnail at the end of the block, after everything else, is replaced where it
            // lies. Any other (one with data after it, or one whose tags claim bytes of the
            // directories or their values) is left as dead bytes and the new one goes to the end.
            std::size_t place = t.data.size();
            if (std::size_t(offset) + length == t.data.size() && offset >= StructureEnd(t))
                place = offset;
            place += place & 1;
            if (kHeader + place + thumbnail.size() > kMaxSegment) return false;
            out.resize(kHeader + place, '\0');
            out.append(thumbnail);
            Store32(field(offsetEntry->at + 8), std::uint32_t(place), t.order);
            Store32(field(lengthEntry->at + 8), std::uint32_t(thumbnail.size()), t.order);
        }
    }
    if (out.size() > kMaxSegment) return false;
    app1 = std::move(out);
    return true;
}

std::string MoveExifDirectory(std::string_view app1, std::uint16_t pointerTag, std::uint32_t at,
                              ByteOrder order, int width, int height) {
    Tiff t;
    std::vector<Entry> main, entries;
    std::uint32_t next = 0;
    if (!OpenTiff(app1, &t) || !ReadDirectory(t, t.U32(4), &main, &next)) return {};
    const std::uint32_t offset = SingleLong(t, main, pointerTag);
    if (!offset || !ReadDirectory(t, offset, &entries, &next)) return {};
    struct Kept {
        Entry entry;
        std::string value;
    };
    std::vector<Kept> kept;
    for (const Entry& e : entries) {
        if (e.tag == kExifDirectoryTag || e.tag == kGpsDirectoryTag || e.tag == kInteropDirectoryTag)
            continue;  // links into the camera's block mean nothing in another file
        std::string_view value;
        if (!ValueOf(t, e, &value)) continue;
        Kept k{e, Reordered(value, e.type, t.order, order)};
        if (IsPixelSize(e) && width > 0 && height > 0) {
            k.entry.type = kLong;
            k.value.assign(4, '\0');
            Store32(k.value.data(), std::uint32_t(e.tag == kExifWidthTag ? width : height), order);
        }
        kept.push_back(std::move(k));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept& a, const Kept& b) { return a.entry.tag < b.entry.tag; });
    const std::size_t directorySize = 2 + kept.size() * 12 + 4;
    std::size_t valuesSize = 0;
    for (const Kept& k : kept)
        if (k.value.size() > 4) valuesSize += k.value.size() + (k.value.size() & 1);
    if (kept.empty() || std::uint64_t(at) + directorySize + valuesSize > 0xFFFFFFFFu) return {};
    ByteWriter directory(order);
    std::string values;
    directory.WriteU16(std::uint16_t(kept.size()));
    for (const Kept& k : kept) {
        directory.WriteU16(k.entry.tag);
        directory.WriteU16(k.entry.type);
        directory.WriteU32(k.entry.count);
        if (k.value.size() <= 4) {
            std::string inField = k.value;
            inField.resize(4, '\0');
            directory.WriteBytes(inField.data(), 4);
        } else {
            directory.WriteU32(std::uint32_t(at + directorySize + values.size()));
            values += k.value;
            if (values.size() & 1) values += '\0';
        }
    }
    directory.WriteU32(0);
    return directory.Take() + values;
}

std::vector<std::pair<int, std::string>> ExifMainTexts(std::string_view app1) {
    static constexpr std::uint16_t kTexts[] = {0x010E, 0x010F, 0x0110, 0x0131,
                                               0x0132, 0x013B, 0x8298};
    std::vector<std::pair<int, std::string>> texts;
    Tiff t;
    std::vector<Entry> main;
    std::uint32_t next = 0;
    if (!OpenTiff(app1, &t) || !ReadDirectory(t, t.U32(4), &main, &next)) return texts;
    for (std::uint16_t tag : kTexts) {
        const Entry* e = Find(main, tag);
        std::string_view value;
        if (!e || e->type != kAscii || !ValueOf(t, *e, &value)) continue;
        value = value.substr(0, value.find('\0'));
        if (!value.empty()) texts.emplace_back(tag, std::string(value));
    }
    return texts;
}

}  // namespace kovanta::imaging
