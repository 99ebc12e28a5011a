/*
 * Reads the segments of a JPEG file and turns its Exif data into labelled lines for display. The
 * constructor lays out the lines from kInfoLines; ReadJpeg clears them, walks the segments and
 * hands an Exif block to ProcessExif, which settles the byte order and starts ProcessExifDir. That
 * goes through the entries, calling SetTagValue for the raw number and text, then ConvertTag for
 * tags that need more, and calls itself for linked directories. BuildFileLines adds the file's own
 * properties and must come after ReadJpeg, whose Reset would empty them.
 */
#include "exif/imageinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "exif/exiftables.h"
#include "exif/filestatus.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"

using namespace kovanta::exif;

namespace {

// Limit on kept segments, the start-of-scan one included; dropped segments do not count.
constexpr int kMaxSections = 20;
// Consecutive 0xFF bytes accepted before a marker code; the seventh ends the reading.
constexpr int kMaxFillBytes = 6;
// Directories walked in one Exif block at most; with the set of visited offsets this bounds a
// chain of links however it is built.
constexpr std::size_t kMaxDirectories = 32;

// Bytes of one value of each Exif format code (index = code).
constexpr std::size_t kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

constexpr int kFormatUByte = 1, kFormatAscii = 2, kFormatUShort = 3, kFormatULong = 4,
              kFormatURational = 5, kFormatSByte = 6, kFormatUndefined = 7, kFormatSShort = 8,
              kFormatSLong = 9, kFormatSRational = 10, kFormatFloat = 11, kFormatDouble = 12;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading; anything else (a folder, a pipe, a device) reads as missing,
// so that a pipe never blocks the reader.
File OpenRegularStream(const std::string& path) {
    const int fd = kovanta::OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    // An opened stream owns the descriptor; without one it must be closed here.
    if (!f) ::close(fd);
    return File(f);
}

// The string at `p`, ending at its first NUL, at the end of its `size` bytes or after
// `maxChars` characters.
std::string CopyString(const std::uint8_t* p, std::size_t size, std::size_t maxChars) {
    const auto* begin = reinterpret_cast<const char*>(p);
    const std::size_t n = std::find(begin, begin + size, '\0') - begin;
    return CutToChars(std::string_view(begin, n), maxChars);
}

}  // namespace

// Only the address of `texts` is kept, so the texts must outlive the reader.
CImageInfo::CImageInfo(std::string path, const ExifTexts& texts)
    : path_(std::move(path)), texts_(&texts) {
    InitLines();
}

CImageInfo::~CImageInfo() = default;

void CImageInfo::InitLines() {
    for (const InfoLineDef& def : kInfoLines) {
        AddLine(texts_->Text(def.labelId), def.tag, def.kind);
        if (def.tag == kTagFileSource) fileSourceLine_ = lastLine_;
    }
}

void CImageInfo::AddLine(const std::string& label, WORD tag, int kind) {
    CImageInfoItem& line = Line(tag);
    line.kind = kind;
    line.label = label;
    line.section = currentSection_;
    order_.push_back(tag);
    lastLine_ = int(order_.size()) - 1;
    if (kind == kHeaderLine) {
        line.section = lastLine_;
        currentSection_ = lastLine_;
    }
}

// Finds the line of a tag or makes one. A tag outside kInfoLines gets a line here too, but since
// it is not in order_, GetItem cannot reach it.
CImageInfoItem& CImageInfo::Line(WORD tag) {
    auto [it, inserted] = lines_.try_emplace(tag);
    if (inserted) {
        it->second.tag = tag;
        it->second.texts = texts_;
        it->second.firstValueRow = texts_->FirstValueRow(tag);
    }
    return it->second;
}

// Only the path changes; the Exif lines still hold the previous file's data until ReadJpeg runs.
void CImageInfo::SetPath(std::string path) {
    path_ = std::move(path);
}

CImageInfoItem& CImageInfo::GetItem(int index) {
    // An index out of range gives the one default line, so writing through that reference changes
    // what later bad indices return.
    if (index < 0 || index >= GetLineCount()) return defaultLine_;
    return lines_.at(order_[std::size_t(index)]);
}

const CImageInfoItem& CImageInfo::GetItem(int index) const {
    if (index < 0 || index >= GetLineCount()) return defaultLine_;
    return lines_.at(order_[std::size_t(index)]);
}

void CImageInfo::Reset() {
    exif_ = false;
    motorola_ = false;
    error_.clear();
    sections_.clear();
    // Lines of tags outside the display order were made by the last file; the rest start
    // empty, values included, so that a reused reader reads a file as a fresh one does.
    std::erase_if(lines_, [this](const auto& entry) {
        return std::find(order_.begin(), order_.end(), entry.first) == order_.end();
    });
    for (auto& [tag, line] : lines_) {
        line.text.clear();
        line.present = false;
        line.value = 0;
        line.format = 0;
        line.length = 0;
    }
}

unsigned CImageInfo::Get16m(const void* p) {
    return kovanta::LoadBE16(p);
}

unsigned CImageInfo::Get16u(const void* p) const {
    return kovanta::Load16(p, DataOrder());
}

std::uint32_t CImageInfo::Get32u(const void* p) const {
    return kovanta::Load32(p, DataOrder());
}

std::int32_t CImageInfo::Get32s(const void* p) const {
    return std::int32_t(Get32u(p));
}

// Returns true once the start-of-scan segment (0xDA) is reached. Whether Exif data was read is
// told by exif_ instead, since a broken Exif block does not stop the walk.
bool CImageInfo::ReadJpeg() {
    Reset();
    if (path_.empty()) return false;
    File file = OpenRegularStream(path_);
    if (!file) return false;
    std::FILE* f = file.get();
    if (std::fgetc(f) != 0xFF || std::fgetc(f) != 0xD8) return false;

    bool haveComment = false;
    while (int(sections_.size()) < kMaxSections) {
        int code = 0;
        for (int fill = 0;; ++fill) {
            code = std::fgetc(f);
            if (code != 0xFF) break;
            if (fill >= kMaxFillBytes) {
                std::fputs("too many padding unsigned chars\n", stdout);
                return false;
            }
        }
        const int high = std::fgetc(f);
        const int low = std::fgetc(f);
        // The length counts its own two bytes, so less than 2 is impossible; bytes 00 10 give 16,
        // leaving 14 of payload. The EOF tests come first so that the shift never sees -1.
        if (code == EOF || high == EOF || low == EOF || ((high << 8) | low) < 2) {
            Fail("invalid marker");
            return false;
        }
        const unsigned length = unsigned((high << 8) | low);
        JpegSection section{{}, code, length};
        try {
            section.data.resize(length);
        } catch (const std::bad_alloc&) {
            Fail("Could not allocate memory");
            return false;
        }
        section.data[0] = std::uint8_t(high);
        section.data[1] = std::uint8_t(low);
        if (std::fread(section.data.data() + 2, 1, length - 2, f) != length - 2) {
            Fail("Premature end of file?");
            return false;
        }
        const std::uint8_t* payload = section.data.data() + 2;
        const std::size_t payloadSize = length - 2;
        bool keep = true;
        switch (code) {
            case 0xD9:
                std::fputs("No image in jpeg!\n", stdout);
                return false;
            case 0xDA:
                sections_.push_back(std::move(section));
                return true;
            case 0xE0:
                keep = false;
                break;
            case 0xE1:
                // The size test guards the compare. An Exif segment is kept even when ProcessExif
                // fails; other 0xE1 segments are dropped.
                if (payloadSize >= 4 && std::memcmp(payload, "Exif", 4) == 0) {
                    exif_ = ProcessExif(payload, payloadSize);
                } else {
                    keep = false;
                }
                break;
            case 0xFE:
                keep = !haveComment;
                haveComment = true;
                break;
            default:
                break;
        }
        if (keep) sections_.push_back(std::move(section));
    }
    Fail("Too many sections in jpg file");
    return false;
}

bool CImageInfo::ProcessExif(const std::uint8_t* payload, std::size_t size) {
    static const std::uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The header, then at least the byte-order mark, the magic number and the first offset.
    if (size < sizeof kHeader + 8 || std::memcmp(payload, kHeader, sizeof kHeader) != 0) {
        Fail("Incorrect Exif header");
        return false;
    }
    // Offsets inside the block count from the byte-order mark, so `bytes` begins after the
    // six-byte header.
    TiffData tiff{payload + 6, size - 6, {}};
    if (std::memcmp(tiff.bytes, "II", 2) == 0) {
        motorola_ = false;
    } else if (std::memcmp(tiff.bytes, "MM", 2) == 0) {
        motorola_ = true;
    } else {
        Fail("Invalid Exif alignment marker.");
        return false;
    }
    // The byte order must be settled before this first multi-byte read.
    if (Get16u(tiff.bytes + 2) != 0x2A) {
        Fail("Invalid Exif start (1)");
        return false;
    }
    const std::uint32_t first = Get32u(tiff.bytes + 4);
    if (first < 8 || first > 16) {
        Fail("Suspicious offset of first IFD value");
        return false;
    }
    // The first directory is read where it belongs whatever the field says.
    tiff.visited.insert(8);
    return ProcessExifDir(tiff, 8);
}

// Checks a link before it is followed: the two bytes of the entry count must lie inside the block,
// and the directory must not have been visited, which stops loops. ProcessExif enters offset 8
// itself, so a link back to the first directory is refused and at most 31 others can follow.
bool CImageInfo::EnterDirectory(TiffData& tiff, std::size_t offset) {
    if (offset + 2 > tiff.size || tiff.visited.count(offset) ||
        tiff.visited.size() >= kMaxDirectories) {
        Fail("Illegal subdirectory link");
        return false;
    }
    tiff.visited.insert(offset);
    return true;
}

bool CImageInfo::ProcessExifDir(TiffData& tiff, std::size_t offset) {
    if (offset + 2 > tiff.size) {
        Fail("Illegally sized directory");
        return false;
    }
    const std::uint8_t* dir = tiff.bytes + offset;
    const std::size_t count = Get16u(dir);
    // A directory is a two-byte count, then 12 bytes per entry: three entries at offset 8 end at 8
    // + 2 + 36 = 46.
    if (offset + 2 + 12 * count > tiff.size) {
        Fail("Illegally sized directory");
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = dir + 2 + 12 * i;
        const WORD tag = WORD(Get16u(entry));
        const unsigned format = Get16u(entry + 2);
        // 64 bits wide, so that neither the byte count nor the sum of offset and byte count can
        // wrap round.
        const std::uint64_t components = Get32u(entry + 4);
        if (format < 1 || format > 12) {
            Fail("Illegal format code in EXIF dir");
            return false;
        }
        const std::uint64_t byteCount = components * kFormatBytes[format];
        // An entry without a single value has nothing to show.
        if (byteCount < kFormatBytes[format]) continue;
        // Up to four bytes stand in the entry itself; more lie at the offset it holds. Either
        // way at least four bytes are readable at `value`.
        const std::uint8_t* value = entry + 8;
        // Two shorts take 4 bytes and stay in the entry; one rational takes 8 and is read at the
        // offset.
        if (byteCount > 4) {
            const std::uint64_t at = Get32u(entry + 8);
            if (at + byteCount > tiff.size) {
                Fail("Illegal pointer offset value in EXIF.");
                return false;
            }
            value = tiff.bytes + at;
        }
        // ConvertTag works on the value SetTagValue has stored and may replace its text, so this
        // order matters.
        SetTagValue(tag, int(format), value);
        ConvertTag(tag, value, std::size_t(byteCount));
        if (tag == kTagExifDirectory || tag == kTagInteropDirectory) {
            const std::size_t sub = Get32u(value);
            // A refused link ends this directory, and the entries after it are not read.
            if (!EnterDirectory(tiff, sub)) return false;
            // A failure inside the sub-directory does not stop this one.
            ProcessExifDir(tiff, sub);
        }
    }
    // The link to the next directory follows the last entry; a block that ends before it simply
    // has no next directory.
    const std::size_t nextField = offset + 2 + 12 * count;
    if (nextField + 4 <= tiff.size) {
        const std::size_t next = Get32u(tiff.bytes + nextField);
        if (next != 0) {
            if (!EnterDirectory(tiff, next)) return false;
            // The next directory (the thumbnail's) fills the same lines; its result is ignored.
            ProcessExifDir(tiff, next);
        }
    }
    return true;
}

// Stores the first value of an entry as a number and as text; further values are ignored. The
// caller has checked that one whole value of the format is readable at `p`.
void CImageInfo::SetTagValue(WORD tag, int format, const std::uint8_t* p) {
    CImageInfoItem& line = Line(tag);
    line.format = format;
    double value = 0;
    std::string text;
    switch (format) {
        case kFormatUByte:
        case kFormatUndefined:
            value = p[0];
            text = kovanta::StrFormat("%u", unsigned(p[0]));
            break;
        case kFormatSByte:
            value = std::int8_t(p[0]);
            text = kovanta::StrFormat("%d", int(std::int8_t(p[0])));
            break;
        case kFormatUShort:
            value = Get16u(p);
            text = kovanta::StrFormat("%u", Get16u(p));
            break;
        case kFormatSShort:
            value = std::int16_t(Get16u(p));
            text = kovanta::StrFormat("%d", int(std::int16_t(Get16u(p))));
            break;
        case kFormatULong:
            value = Get32u(p);
            text = kovanta::StrFormat("%u", unsigned(Get32u(p)));
            break;
        case kFormatSLong:
            value = Get32s(p);
            text = kovanta::StrFormat("%d", int(Get32s(p)));
            break;
        case kFormatURational: {
            const std::uint32_t num = Get32u(p), den = Get32u(p + 4);
            // A zero denominator gives 0 instead of a division; the text still shows the pair,
            // such as 1/0.
            value = den == 0 ? 0.0 : double(num) / double(den);
            text = kovanta::StrFormat("%u/%u", unsigned(num), unsigned(den));
            break;
        }
        case kFormatSRational: {
            const std::int32_t num = Get32s(p), den = Get32s(p + 4);
            value = den == 0 ? 0.0 : double(num) / double(den);
            text = kovanta::StrFormat("%d/%d", int(num), int(den));
            break;
        }
        case kFormatFloat: {
            // The bits are first brought into host order as an integer, then copied, because
            // reading them through a float pointer would break the aliasing rules.
            const std::uint32_t bits = Get32u(p);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value = f;
            text = kovanta::StrFormat("%.3f", value);
            break;
        }
        case kFormatDouble: {
            const std::uint64_t bits = kovanta::Load64(p, DataOrder());
            std::memcpy(&value, &bits, sizeof value);
            text = kovanta::StrFormat("%.3f", value);
            break;
        }
        case kFormatAscii:
        default:
            // Strings carry no number here; ConvertTag replaces the text for the string tags it
            // handles.
            value = 0;
            text = "0";
            break;
    }
    line.text = std::move(text);
    line.value = value;
    line.present = true;
    // Tags with rows in kValueTexts show the looked-up text instead of the number.
    if (line.firstValueRow != 0) line.LookupValueText();
}

void CImageInfo::ConvertTag(WORD tag, const std::uint8_t* p, std::size_t byteCount) {
    CImageInfoItem& line = Line(tag);
    auto setString = [&](std::size_t maxChars) {
        line.text = CopyString(p, byteCount, maxChars);
        line.length = int(maxChars);
    };
    switch (tag) {
        case kTagImageDescription:
        case kTagMake:
        case kTagArtist:
        case kTagCopyright:
            setString(31);
            break;
        case kTagModel:
        case kTagSoftware:
            setString(39);
            break;
        case kTagDateTimeOriginal:
        case kTagDateTimeDigitized:
            setString(19);
            break;
        case kTagExifVersion:
        case kTagFlashpixVersion:
            // A version is four characters that need no closing NUL, such as 0220, so the copy is
            // capped at four bytes.
            line.text = CopyString(p, std::min<std::size_t>(byteCount, 4), 4);
            line.length = 4;
            break;
        case kTagUserComment:
        case kTagMakerNote: {
            // Trailing spaces end the text; after a leading "ASCII" the text starts at the
            // first of the next five bytes that is neither NUL nor space.
            std::size_t size = byteCount;
            while (size > 0 && p[size - 1] == ' ') --size;
            // With "ASCII", three NULs, "Hi" and two spaces, the size drops from 12 to 10 and the
            // text starts at index 8, giving "Hi". If the bytes after the prefix are all blank,
            // nothing is copied.
            std::size_t start = 0;
            bool found = true;
            if (size >= 5 && std::memcmp(p, "ASCII", 5) == 0) {
                found = false;
                for (std::size_t i = 5; i < 10 && i < size; ++i) {
                    if (p[i] != 0 && p[i] != ' ') {
                        start = i;
                        found = true;
                        break;
                    }
                }
            }
            if (found) {
                line.text = CopyString(p + start, size - start, 199);
                line.length = 199;
            }
            break;
        }
        case kTagOrientation:
            if (line.value < 1 || line.value > 8) {
                Fail("Undefined rotation value");
                line.value = 0;
            }
            break;
        case kTagResolutionUnit:
        case kTagFocalPlaneUnit: {
            // The unit code becomes the unit's length in inches: 3, the centimetre, gives 1 /
            // 2.54. The text was already looked up from the code and stays.
            const double v = line.value;
            if (v == 1 || v == 2) line.value = 1.0;
            if (v == 3) line.value = 0.39370078;
            if (v == 4) line.value = 0.03937008;
            if (v == 5) line.value = 3.937008e-5;
            break;
        }
        case kTagIsoSpeed:
            if (line.value < 50) line.value *= 200;
            line.text = "ISO-" + line.text;
            break;
        case kTagShutterSpeed: {
            // The stored value is a base-2 logarithm: 7 gives 2^7 = 128, shown as "1/128 sec". The
            // exposure time is derived from it only while that line's value is 0; an entry read
            // later overwrites the derived value.
            const double t = std::pow(2.0, line.value);
            line.text = kovanta::StrFormat("1/%d sec", ClampToInt(std::round(t)));
            CImageInfoItem& exposure = Line(kTagExposureTime);
            if (exposure.value == 0) exposure.SetValue(t > 0 ? 1.0 / t : 0.0);
            break;
        }
        case kTagAperture:
        case kTagMaxAperture: {
            // Half the stored value is the exponent: 4 gives 2^2, shown as "F 4.0". The f-number
            // is likewise filled only while it is 0.
            const double f = std::pow(2.0, line.value / 2);
            line.text = kovanta::StrFormat("F %.1f", f);
            CImageInfoItem& fNumber = Line(kTagFNumber);
            if (fNumber.value == 0) {
                fNumber.value = f;
                fNumber.SetText("");
            }
            break;
        }
        case kTagFlash:
            // Only bit 0 selects the text. A value such as 25 has no row of its own, so the lookup
            // is repeated with 25 & 1 = 1.
            line.value = ClampToInt(line.value) & 1;
            line.LookupValueText();
            break;
        default:
            break;
    }
}

// Needs only the path, so it also works for files that ReadJpeg refuses. The lines stay as they
// are when the path is empty or the status cannot be read.
void CImageInfo::BuildFileLines() {
    if (path_.empty()) return;
    FileStatus status;
    if (!ReadFileStatus(path_, status)) return;
    // The whole path: the file's name alone would not say where it lies. The line is only
    // shown, so a control character in the path shows escaped.
    Line(kTagFileLocation).SetText(kovanta::DisplayName(path_));
    Line(kTagFileSize).SetText(kovanta::StrFormat("%lld", static_cast<long long>(status.size)));
    Line(kTagCreated).SetText(FormatLocalDateTime(status.created));
    Line(kTagModified).SetText(FormatLocalDateTime(status.modified));
    Line(kTagAccessed).SetText(FormatLocalDateTime(status.accessed));
    // The attribute texts hold one "%s" for the answer; it is replaced here, never handed to
    // printf, since the texts come from outside the program.
    auto attribute = [&](UINT id, bool on) {
        std::string text = texts_->Text(id);
        const std::string& answer = texts_->Text(on ? kIdYes : kIdNo);
        // A text without "%s" is shown unchanged.
        const std::size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, answer);
        return text;
    };
    Line(kTagReadOnly).SetText(attribute(kIdReadOnly, status.readOnly));
    Line(kTagHidden).SetText(attribute(kIdHidden, status.hidden));
    Line(kTagSystem).SetText(attribute(kIdSystem, status.system));
}
