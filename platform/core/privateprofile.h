// Reading INI files ("private profiles"): "[Section]" lines open a section, "key=value" lines
// give its values, lines starting with ';' are comments, anything else is passed over. Section
// and key names compare without regard to ASCII case; names and values lose the blanks and tabs
// around them, and a value quoted at both ends ('...' or "...") loses its quotes. A section or
// key named twice answers with its first entry. The file is read whole on each call (at most
// kMaxProfileBytes; a longer file reads as missing), so a call always sees the file as it is.
// Read-only: nothing here writes a profile.
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovanta {

constexpr std::size_t kMaxProfileBytes = std::size_t(1) << 20;

// The sections of one INI text, parsed once.
class ProfileText {
public:
    explicit ProfileText(std::string_view text);

    // The value of `key` in `section`; nothing when either is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The section's entries as "key=value" texts in file order; nothing when it is missing.
    std::optional<std::vector<std::string>> Section(std::string_view section) const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Part {
        std::string name;
        std::vector<Entry> entries;
    };
    const Part* Find(std::string_view section) const;

    std::vector<Part> sections_;
};

// The profile at `path`; nothing when it cannot be read.
std::optional<ProfileText> ReadProfile(const std::string& path);

}  // namespace kovanta

// Copies the value (or `defaultValue`, trailing blanks removed; NULL is empty) into `buffer`,
// cut at a character boundary to size - 1 bytes, and answers the bytes copied. A NULL section
// or key, which would list names, is not supported: it answers 0 with an empty buffer.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName);
// Copies the section's "key=value" entries into `buffer`, each ended by a zero byte and the
// list by another; answers the bytes copied without the last zero, 0 for a missing section.
// When the entries do not fit, the list is cut after the last entry that fits whole and the
// answer is size - 2.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
