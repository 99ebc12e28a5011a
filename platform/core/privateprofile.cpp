/*
 * Parses INI text into sections of key and value entries, and answers the two profile calls from
 * it. A call goes through ReadProfile, which loads the file and builds a ProfileText, then through
 * Value or Section, and copies the answer into the caller's buffer. The parsed text owns copies of
 * its strings and is dropped when the call ends, so nothing is cached. An unreadable file, a
 * missing section and a missing key all arrive as nullopt, which the calls turn into the default
 * value or an empty list.
 */
#include "platform/core/privateprofile.h"

#include <cstring>

#include "platform/core/files.h"
#include "platform/core/utf8.h"

namespace kovanta {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view Unquote(std::string_view value) {
    // The length test leaves a lone quote as it is, since it would be both first and last
    // character.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiCompareNoCase(a, b) == 0;
}

// Copies `text` into the buffer of `size` bytes, cut at a character boundary, with its zero byte;
// the bytes copied.
DWORD CopyOut(std::string_view text, LPSTR buffer, DWORD size) {
    // Size 0 must leave here: size - 1 is unsigned and would wrap to a huge limit.
    if (!buffer || size == 0) return 0;
    const std::string_view cut = Utf8CutBytes(text, size - 1);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    return DWORD(cut.size());
}

}  // namespace

ProfileText::ProfileText(std::string_view text) {
    // A UTF-8 byte order mark would otherwise hide the '[' of a section on the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Part* current = nullptr;
    while (!text.empty()) {
        // Either character ends a line, so "\r\n" gives one extra empty line, which is skipped.
        const auto end = text.find_first_of("\r\n");
        std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string_view::npos) continue;
            const std::string_view name = TrimBlanks(line.substr(1, close - 1));
            current = nullptr;
            // A section named again continues the first one: its entries are appended there, so
            // names in sections_ stay unique and Find can stop at the first match.
            for (Part& part : sections_)
                if (SameName(part.name, name)) current = &part;
            // Growing the vector may move the sections, but `current` is set from the new element
            // and no section is added while it is in use.
            if (!current) current = &sections_.emplace_back(Part{std::string(name), {}});
            continue;
        }
        const auto equals = line.find('=');
        // Entries before the first section belong nowhere and are dropped. Only the first '='
        // splits, so "a=b=c" is key "a" with value "b=c".
        if (!current || equals == std::string_view::npos) continue;
        // The value keeps its quotes here; Value takes them off, while Section returns them.
        current->entries.push_back({std::string(TrimBlanks(line.substr(0, equals))),
                                    std::string(TrimBlanks(line.substr(equals + 1)))});
    }
}

const ProfileText::Part* ProfileText::Find(std::string_view section) const {
    section = TrimBlanks(section);
    for (const Part& part : sections_)
        if (SameName(part.name, section)) return &part;
    return nullptr;
}

std::optional<std::string> ProfileText::Value(std::string_view section,
                                              std::string_view key) const {
    const Part* part = Find(section);
    if (!part) return std::nullopt;
    key = TrimBlanks(key);
    for (const Entry& entry : part->entries)
        if (SameName(entry.key, key)) return std::string(Unquote(entry.value));
    return std::nullopt;
}

std::optional<std::vector<std::string>> ProfileText::Section(std::string_view section) const {
    const Part* part = Find(section);
    if (!part) return std::nullopt;
    std::vector<std::string> lines;
    for (const Entry& entry : part->entries) lines.push_back(entry.key + "=" + entry.value);
    return lines;
}

std::optional<ProfileText> ReadProfile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes, kMaxProfileBytes)) return std::nullopt;
    return ProfileText(bytes);
}

}  // namespace kovanta

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName) {
    // An empty text still goes through CopyOut, so the buffer gets its zero byte.
    if (!section || !key) return kovanta::CopyOut({}, buffer, size);
    std::optional<std::string> value;
    if (fileName)
        if (const auto profile = kovanta::ReadProfile(fileName))
            value = profile->Value(section, key);
    // An entry with nothing after its '=' has a value, the empty one, and does not take the
    // default.
    if (!value) {
        std::string_view fallback = defaultValue ? defaultValue : "";
        // Only blanks are cut, not tabs. In "ab  " the last other character is at 1, so 2 bytes
        // stay; a default of blanks alone becomes empty.
        const auto last = fallback.find_last_not_of(' ');
        value = std::string(fallback.substr(0, last == std::string_view::npos ? 0 : last + 1));
    }
    return kovanta::CopyOut(*value, buffer, size);
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    std::optional<std::vector<std::string>> lines;
    if (section && fileName)
        if (const auto profile = kovanta::ReadProfile(fileName)) lines = profile->Section(section);
    DWORD used = 0;
    bool cut = false;
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        // Room for the entry, its zero and the list's closing zero.
        if (size < 2 || line.size() + 2 > size - used) {
            cut = true;
            break;
        }
        std::memcpy(buffer + used, line.c_str(), line.size() + 1);
        used += DWORD(line.size() + 1);
    }
    buffer[used] = '\0';
    // An empty list also ends in two zero bytes where there is room, for readers that look for the
    // pair.
    if (used == 0 && size > 1) buffer[1] = '\0';
    return cut ? (size >= 2 ? size - 2 : 0) : used;
}
