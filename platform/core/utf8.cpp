/*
 * Checks, counts, cuts, folds and escapes text byte by byte, with no locale and no shared state.
 * Utf8SequenceLength is the one judge of what is valid: the counting and cutting functions step by
 * its answer and take a single byte where it answers 0. DisplayName asks it too before it decodes,
 * because DecodeValid makes no checks of its own. The views that the cutting functions and
 * TakeLine return point into the caller's text, so they last no longer than its bytes.
 */
#include "platform/core/utf8.h"

namespace kovanta {

// The lead byte gives the length, the first payload bits and the least code point that needs this
// length; each continuation byte then adds six bits. E2 82 AC starts with 0x02, grows to 0x82 and
// then 0x20AC, which is at least 0x800, so the answer is 3.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return 1;
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
        return 0;
    }
    // pos is below the size here, so the subtraction cannot wrap, and the loop below stays inside
    // the text.
    if (length > text.size() - pos) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The bit patterns alone let too much through: C0 80 decodes to 0, below its minimum of 0x80,
    // and F4 90 80 80 to 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// The value of c is not checked: a surrogate comes out as three bytes that Utf8SequenceLength
// rejects.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = Utf8SequenceLength(text, pos);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

namespace {
// The length of the character at `pos`: its sequence, or one invalid byte.
std::size_t CharLength(std::string_view text, std::size_t pos) {
    const std::size_t n = Utf8SequenceLength(text, pos);
    // Never 0, or the loops that add it to their position would not end.
    return n ? n : 1;
}
}  // namespace

std::size_t Utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) ++count;
    return count;
}

std::string_view Utf8CutChars(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < maxChars; ++count)
        pos += CharLength(text, pos);
    return text.substr(0, pos);
}

std::string_view Utf8CutBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t n = CharLength(text, pos);
        // pos never passes maxBytes, so the subtraction cannot wrap. With a limit of 3, "a"
        // followed by a three-byte character stops at pos 1, since 3 > 2, and gives "a".
        if (n > maxBytes - pos) break;
        pos += n;
    }
    return text.substr(0, pos);
}

char AsciiToLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char AsciiToUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiToLower(c);
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiToUpper(c);
    return out;
}

int AsciiCompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        const auto ca = static_cast<unsigned char>(AsciiToLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiToLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiCompareNoCase(a, b) == 0;
}

namespace {

// The code point of the valid sequence of `length` bytes at `text[pos]`.
char32_t DecodeValid(std::string_view text, std::size_t pos, std::size_t length) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // The shift leaves just the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07
    // for 4.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    return c;
}

// Characters a name may not show as they are: the C0 and C1 controls, DEL and the line and
// paragraph separators, which break or steer what they are shown in, and the bidirectional
// embeddings, overrides and isolates, which reorder the name's characters on screen so that
// "gpj.exe" may read as "exe.jpg".
bool ShownEscaped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string DisplayName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    // "\xNN" for a byte that is no UTF-8 and for an ASCII control, "\uNNNN" for the others.
    const auto escape = [&out](char32_t c, int digits) {
        out += digits == 2 ? "\\x" : "\\u";
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
    };
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = Utf8SequenceLength(name, i);
        if (length == 0) {
            // Only this byte is used up and the next is judged afresh, so a cut-off E2 82 shows as
            // "\xE2\x82".
            escape(static_cast<unsigned char>(name[i]), 2);
            ++i;
            continue;
        }
        const char32_t c = DecodeValid(name, i, length);
        if (!ShownEscaped(c))
            out.append(name.substr(i, length));
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            escape(c, c < 0x80 ? 2 : 4);
        i += length;
    }
    return out;
}

std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // "a\n" leaves nothing behind, so a loop that runs until the text is empty sees one line, not
    // two. Empty text also answers an empty line; callers tell it from a blank one by testing the
    // text first.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return line;
}

}  // namespace kovanta
