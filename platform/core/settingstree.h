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
// and keep the case they were created with. Lines the reader does not understand (comments,
// other value types, anything malformed) are kept in their key and written back unchanged.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Orders names without regard to ASCII case; looks up with any string type.
struct SettingsNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// The deepest key path, as for the registry: a path of more names is not valid.
constexpr std::size_t kMaxSettingsDepth = 512;

// Splits a key path ("Software\Kovanta\Lorimet") into its names. An empty path names the key
// itself; one trailing backslash is allowed. False for a path that starts with a backslash or
// holds an empty name, a control character or a name longer than 255 bytes, or that has more
// than kMaxSettingsDepth names.
bool SplitSettingsPath(std::string_view path, std::vector<std::string_view>& names);

// One key of the tree. The tree's depth is bounded by kMaxSettingsDepth, and nothing that walks
// it (destruction, comparison, writing) recurses.
class SettingsKey {
public:
    using NamedValue = std::pair<std::string, SettingsValue>;
    using SubkeyMap = std::map<std::string, std::unique_ptr<SettingsKey>, SettingsNameLess>;

    // A line of the file that the reader did not understand, kept to be written back as it was.
    struct KeptLine {
        std::size_t beforeValue;  // index in Values() of the value it is written before
        std::string text;
    };

    SettingsKey() = default;
    explicit SettingsKey(std::string name) : name_(std::move(name)) {}
    SettingsKey(SettingsKey&&) = default;
    SettingsKey& operator=(SettingsKey&&) = default;
    ~SettingsKey();

    const std::string& Name() const { return name_; }

    // Values in the order they were first set.
    const std::vector<NamedValue>& Values() const { return values_; }
    const SettingsValue* FindValue(std::string_view name) const;
    // True when this changed anything.
    bool SetValue(std::string_view name, SettingsValue value);
    bool DeleteValue(std::string_view name);
    // Makes `values` the key's values (of two with the same name the later wins), keeping its
    // kept lines and subkeys; true when this changed anything.
    bool ReplaceValues(std::vector<NamedValue> values);

    // Subkeys by name without regard to case.
    const SubkeyMap& Subkeys() const { return subkeys_; }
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

    // Lines among the values that the reader did not understand, in file order.
    const std::vector<KeptLine>& KeptLines() const { return keptLines_; }
    void KeepLine(std::string line) { keptLines_.push_back({values_.size(), std::move(line)}); }
    // A section line that could not be read and every line up to the next good section: written
    // after all values, where no value of this key can come after them.
    const std::vector<std::string>& KeptSectionLines() const { return keptSectionLines_; }
    void KeepSectionLine(std::string line) { keptSectionLines_.push_back(std::move(line)); }

    // Same names (without regard to case), values, kept lines and subkeys.
    bool SameAs(const SettingsKey& other) const;

private:
    std::string name_;
    std::vector<NamedValue> values_;
    // Index in values_ by name folded to lower case.
    std::unordered_map<std::string, std::size_t> valueIndex_;
    std::vector<KeptLine> keptLines_;
    std::vector<std::string> keptSectionLines_;
    SubkeyMap subkeys_;
};

// The text form of every key below `root` (the root itself has no section): the root's kept
// lines, or `header` (comment lines, each starting with ';', or empty) when it keeps none, then
// one section per key, each key before its subkeys.
std::string FormatSettingsText(const SettingsKey& root, std::string_view header = {});

// Reads the text form into `root` (merging into what it holds). A line that cannot be read is
// kept where it stands: lines before the first section in the root, lines inside a section in
// its key, and a section line that cannot be read, with every line after it up to the next good
// section, in the key of the last good section (or the root). Blank lines are not kept: the
// writer puts one before each section. The result is the number of lines other than comments
// that could not be read.
std::size_t ParseSettingsText(std::string_view text, SettingsKey& root);

// Quotes and escapes `bytes` as the text form writes names and texts.
std::string QuoteSettingsText(std::string_view bytes);

}  // namespace kovanta
