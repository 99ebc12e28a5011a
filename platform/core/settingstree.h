// The content of one settings file: a tree of keys holding typed values, and its text form.
//
// The text form is a registry export:
//
//     ; a comment line
//     [Software\Kovanta\Lorimet]
//     "SortAscending"=dword:00000001
//     "LastFolder"="/home/ann/Pictures"
//     "Template"=expand:"$HOME/x"
//     "Blob"=hex:01,02,ff
//     @="the key's default value"
//
// Inside quotes \\, \", \n, \r, \t and \xNN stand for a backslash, a quote, the three control
// characters and any byte; the writer escapes every byte that is not printable UTF-8, so names
// and texts that are not valid UTF-8 survive exactly. A section line names a key by its whole
// path and creates the keys above it. Key and value names compare without regard to ASCII case
// and keep the case they were created with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta {

// The value types, numbered as the registry numbers them.
enum class SettingsType : DWORD { String = 1, ExpandString = 2, Binary = 3, Dword = 4 };

struct SettingsValue {
    SettingsType type = SettingsType::String;
    std::string bytes;  // String, ExpandString: the text (no zero byte); Binary: the bytes
    DWORD number = 0;   // Dword

    static SettingsValue String(std::string text) {
        return {SettingsType::String, std::move(text), 0};
    }
    static SettingsValue Dword(DWORD number) { return {SettingsType::Dword, {}, number}; }
    friend bool operator==(const SettingsValue&, const SettingsValue&) = default;
};

// True when a and b are equal without regard to ASCII case.
bool SettingsNamesEqual(std::string_view a, std::string_view b);

// Splits a key path ("Software\Kovanta\Lorimet") into its names. An empty path names the key
// itself; one trailing backslash is allowed. False for a path that starts with a backslash or
// holds an empty name, a control character or a name longer than 255 bytes.
bool SplitSettingsPath(std::string_view path, std::vector<std::string_view>& names);

class SettingsKey {
public:
    using NamedValue = std::pair<std::string, SettingsValue>;

    SettingsKey() = default;
    explicit SettingsKey(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // Values in the order they were first set.
    const std::vector<NamedValue>& Values() const { return values_; }
    const SettingsValue* FindValue(std::string_view name) const;
    // True when this changed anything.
    bool SetValue(std::string_view name, SettingsValue value);
    bool DeleteValue(std::string_view name);

    // Subkeys sorted by name without regard to case.
    const std::vector<SettingsKey>& Subkeys() const { return subkeys_; }
    const SettingsKey* FindSubkey(std::string_view name) const;
    SettingsKey* FindSubkey(std::string_view name);
    SettingsKey& CreateSubkey(std::string_view name, bool* created = nullptr);
    bool DeleteSubkey(std::string_view name);

    // The key at `path` below this one (SplitSettingsPath); nullptr when it does not exist or
    // the path is not valid.
    const SettingsKey* Find(std::string_view path) const;
    SettingsKey* Find(std::string_view path);
    // Creates every missing key of `path`; nullptr when the path is not valid. `created` tells
    // whether any key was made.
    SettingsKey* Create(std::string_view path, bool* created = nullptr);

    // Same names (without regard to case), values and subkeys.
    bool SameAs(const SettingsKey& other) const;

private:
    std::string name_;
    std::vector<NamedValue> values_;
    std::vector<SettingsKey> subkeys_;
};

// The text form of every key below `root` (the root itself has no section), after `header`
// (comment lines, each starting with ';', or empty).
std::string FormatSettingsText(const SettingsKey& root, std::string_view header = {});

// Reads the text form into `root` (merging into what it holds). A line that cannot be read is
// skipped, together with the values of a section line that cannot be read; the result is the
// number of lines skipped.
std::size_t ParseSettingsText(std::string_view text, SettingsKey& root);

// Quotes and escapes `bytes` as the text form writes names and texts.
std::string QuoteSettingsText(std::string_view bytes);

}  // namespace kovanta
