/*
 * Turns absolute paths into file URIs and back by comparing and computing bytes, so the locale
 * plays no part. The two directions mirror each other: the decoder undoes the escapes the encoder
 * writes. Reading a URI first strips scheme and host, then refuses what is not a plain absolute
 * path, and decodes last.
 */
#include "platform/core/fileuri.h"

namespace kovanta {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `prefix` must be lower-case, since only the characters of `text` are folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string PercentEncodePath(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // As a signed char, a byte such as 0xC3 would be negative and the shift would index before
        // kHex; here it gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool PercentDecode(std::string_view text, std::string& out) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // `i` is below the size, so the subtraction cannot wrap; "a%4" leaves 2 and fails.
            if (text.size() - i < 3) return false;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            c = char(high * 16 + low);
            i += 2;
        }
        if (c == '\0') return false;
        result += c;
    }
    // `out` is assigned only here, so it keeps its old value when decoding fails.
    out = std::move(result);
    return true;
}

std::string FileUriFromPath(std::string_view absolutePath) {
    return "file://" + PercentEncodePath(absolutePath);
}

bool PathFromFileUri(std::string_view uri, std::string& path) {
    if (!StartsWithNoCase(uri, "file:")) return false;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return false;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost")))
            return false;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return false;
    // Checked before decoding, so an escaped %3F or %23 still counts as part of a name.
    if (rest.find_first_of("?#") != std::string_view::npos) return false;
    return PercentDecode(rest, path);
}

}  // namespace kovanta
