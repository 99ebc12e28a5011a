/*
 * Numbers clipboard format names for the life of the process and turns a format into the MIME type
 * that stands for it. One table behind a mutex serves both directions: a map from lower-case name
 * to number, and a list by number that keeps the spelling of the first registration.
 */
#include "platform/ui/clipformat.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/fileuri.h"
#include "platform/core/utf8.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

struct FormatTable {
    std::mutex mutex;
    std::map<std::string, UINT> byKey;  // lower-case name
    std::vector<std::string> names;     // as first registered, by number - 0xC000
};

FormatTable& Table() {
    static FormatTable table;
    return table;
}

}  // namespace

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name) return 0;
    const std::string key = kovanta::AsciiLower(name);
    FormatTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.byKey.find(key); it != t.byKey.end()) return it->second;
    const UINT id = kFirstRegistered + UINT(t.names.size());
    // Numbers are handed out in order, the third name getting 0xC002; after 16384 names the range
    // is used up and the answer is 0.
    if (id > kLastRegistered) return 0;
    t.byKey.emplace(key, id);
    t.names.emplace_back(name);
    return id;
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    FormatTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (format < kFirstRegistered || format - kFirstRegistered >= t.names.size()) return 0;
    const std::string& name = t.names[format - kFirstRegistered];
    // One byte is kept for the terminator: with size 5, "Rich Text" comes back as "Rich" and 4.
    const std::size_t n = std::min(name.size(), std::size_t(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return int(n);
}

namespace kovanta::ui {

std::string MimeTypeOfFormat(UINT format) {
    if (format == CF_HDROP) return kUriListMime;
    char name[256];
    // Formats below 0xC000 other than CF_HDROP have no name here and give an empty string.
    if (GetClipboardFormatName(format, name, sizeof name) == 0) return {};
    std::string mime = "application/x-kovanta-";
    for (const char ch : PercentEncodePath(AsciiLower(name))) {
        if (ch == '/') {
            mime += "%2F";  // a MIME type holds one '/' only
        } else {
            mime += ch;
        }
    }
    return mime;
}

}  // namespace kovanta::ui
