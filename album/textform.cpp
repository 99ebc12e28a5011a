/*
 * Converts text between UTF-8 and windows-1252 and picks the encoding a file is written in. Both
 * directions share one table for the bytes 0x80 to 0x9F, so they stay inverse to each other.
 * Writing tests the whole body first and puts the matching declaration in front; reading goes by
 * that declaration alone to decide whether to decode.
 */
#include "album/textform.h"

#include "album/albumstrings.h"
#include "platform/core/utf8.h"

#include <cstdint>

namespace kovanta {

namespace {

// Characters of the bytes 0x80 to 0x9F; the undefined ones map to the control character of the
// same number.
const char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CharOfByte(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t(b);
}

// The windows-1252 byte of `c`, or -1.
int ByteOfChar(char32_t c) {
    // These ranges have the same numbers in both encodings. U+0080 is neither here nor in the
    // table, so it gives -1, while U+20AC is entry 0 and gives 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == c) return 0x80 + i;
    }
    return -1;
}

// Decodes the valid sequence of `length` bytes at `p`.
char32_t DecodeSequence(const unsigned char* p, std::size_t length) {
    if (length == 1) return p[0];
    // The mask strips the length bits of the lead byte: for E2 82 AC it is 0x0F, leaving 2, and
    // two steps of six bits give 0x82 and then 0x20AC.
    char32_t c = p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (p[i] & 0x3F);
    return c;
}

// Calls `visit` with each character of valid UTF-8 `text`; false at the first invalid byte or
// when `visit` returns false.
template <typename Visit>
bool ForEachChar(std::string_view text, Visit visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) return false;
        if (!visit(DecodeSequence(reinterpret_cast<const unsigned char*>(text.data()) + pos,
                                  length)))
            return false;
        pos += length;
    }
    return true;
}

}  // namespace

std::string_view Utf8TextDeclaration() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
}

std::string WindowsTextDeclaration() { return AlbumString(IDS_XML_DECLARATION); }

bool FitsWindows1252(std::string_view text) {
    return ForEachChar(text, [](char32_t c) { return ByteOfChar(c) >= 0; });
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) AppendUtf8(out, CharOfByte(static_cast<unsigned char>(b)));
    return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachChar(text, [&out](char32_t c) {
        int b = ByteOfChar(c);
        out += char(b >= 0 ? b : '?');
        return true;
    });
    return out;
}

std::string EncodeTextFile(std::string_view body) {
    // Invalid UTF-8 fails this test too, so such a body goes out unchanged behind the UTF-8
    // declaration; an empty body passes.
    if (FitsWindows1252(body)) return WindowsTextDeclaration() + Utf8ToWindows1252(body);
    std::string out(Utf8TextDeclaration());
    out += body;
    return out;
}

bool DeclaresWindows1252(std::string_view bytes) {
    std::size_t start = bytes.find('<');
    if (start == std::string_view::npos || bytes.substr(start, 5) != "<?xml") return false;
    std::size_t end = bytes.find('>', start);
    // With no closing bracket the count is npos, and the rest of the data is searched.
    std::string_view decl = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    std::string lower = AsciiLower(decl);
    std::size_t enc = lower.find("encoding");
    if (enc == std::string::npos) return false;
    std::size_t quote = lower.find_first_of("\"'", enc);
    if (quote == std::string::npos) return false;
    std::size_t close = lower.find(lower[quote], quote + 1);
    if (close == std::string::npos) return false;
    std::string_view name = std::string_view(lower).substr(quote + 1, close - quote - 1);
    return name == "windows-1252" || name == "cp1252";
}

std::string DecodeTextFile(std::string_view bytes) {
    // The declaration stays in the result and still names windows-1252, so decoding the result
    // again would garble characters above 0x7F.
    if (DeclaresWindows1252(bytes)) return Windows1252ToUtf8(bytes);
    return std::string(bytes);
}

}  // namespace kovanta
