/*
 * Holds settings as a tree of named keys and converts that tree to and from a line-based text.
 * ParseSettingsText cuts text into lines, finds or makes the key for each section header with
 * Create and stores values with SetValue; lines it cannot read stay in the tree as raw text, and
 * FormatSettingsText puts them back when it walks the tree. Lookup, ordering and equality of names
 * share one ASCII case folding, FoldCase. A key holds its values in a vector, for their order,
 * beside an index from folded name to position, so a change of values must keep the vector, the
 * index and the positions of kept lines in step.
 */
#include "platform/core/settingstree.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/strformat.h"

namespace kovanta {
namespace {

// Checked by SplitSettingsPath for each name of a path, and counted in bytes: 200 two-byte
// characters make 400 bytes and are refused.
constexpr std::size_t kMaxKeyNameBytes = 255;

// Folds A to Z only. Bytes from 0x80 up pass unchanged, so two names that differ in the case of a
// non-ASCII letter are different names.
unsigned char FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// The name with ASCII letters in lower case: the key of the value index.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = char(FoldCase(static_cast<unsigned char>(c)));
    return folded;
}

// The length of the valid UTF-8 sequence of a printable character at `i`, 0 when there is none.
std::size_t PrintableUtf8Length(std::string_view s, std::size_t i) {
    // A plain char may be negative, which would upset the range checks below, so the byte is made
    // unsigned first.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t length;
    char32_t code;
    if (c < 0x80) return (c >= 0x20 && c < 0x7F) ? 1 : 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and bytes from 0xF5 up only codes
    // above 0x10FFFF, so neither is accepted as a first byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    // The caller keeps i inside s, so the subtraction cannot wrap; a sequence cut off by the end
    // of the text counts as invalid.
    if (s.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
        code = (code << 6) | (t & 0x3F);
    }
    // Two-byte sequences need no check here, since starting at 0xC2 already puts them at 0x80 or
    // more. E0 80 80 would give 0, below 0x800, and is refused.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || control || code > 0x10FFFF) return 0;
    return length;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1 to `maxDigits` hex digits at s[i]; false when there are none or more.
bool ReadHex(std::string_view s, std::size_t& i, std::size_t maxDigits, DWORD& number) {
    number = 0;
    std::size_t digits = 0;
    for (; i < s.size() && HexDigit(s[i]) >= 0; ++i, ++digits) {
        // Stops before a digit too many is added. With the limit of 8 that ReadValue passes for a
        // dword, the number therefore fits 32 bits; "1f" gives 1, then 1 * 16 + 15 = 31.
        if (digits >= maxDigits) return false;
        number = number * 16 + DWORD(HexDigit(s[i]));
    }
    return digits > 0;
}

void SkipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// Reads a quoted text starting at s[i] == '"'; on success `i` is past the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& i, std::string& out) {
    // On failure `i` stays where it was, but `out` may already hold part of the text, so callers
    // must not use it then.
    if (i >= s.size() || s[i] != '"') return false;
    out.clear();
    for (std::size_t k = i + 1; k < s.size(); ++k) {
        const char c = s[k];
        if (c == '"') {
            i = k + 1;
            return true;
        }
        // Other bytes are taken as they are, without a UTF-8 check; only the writing side,
        // QuoteSettingsText, escapes invalid ones.
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the text is malformed.
        if (++k >= s.size()) return false;
        switch (s[k]) {
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'x': {
                // k stands on the 'x', so the 'x' and two digits need three bytes. Exactly two
                // digits are read: \x414 is the byte 0x41 followed by the character 4.
                if (s.size() - k < 3) return false;
                const int high = HexDigit(s[k + 1]);
                const int low = HexDigit(s[k + 2]);
                if (high < 0 || low < 0) return false;
                out.push_back(char(high * 16 + low));
                // Leaves k on the second digit; the loop's own ++k then steps past it.
                k += 2;
                break;
            }
            default:
                // An unknown escape fails the whole text rather than being passed through, so the
                // parser keeps the line as it stands instead of changing its meaning.
                return false;
        }
    }
    return false;
}

// Takes `i` by value, so the caller's position does not move. Text after a complete value makes
// the line unreadable.
bool AtLineEnd(std::string_view s, std::size_t i) {
    SkipBlanks(s, i);
    return i == s.size();
}

// Picks the type by prefix. The two string types fall through to the shared quoted part at the
// end, while dword and hex return from their own branches. `value` may be half filled when this
// gives false.
bool ReadValue(std::string_view s, std::size_t i, SettingsValue& value) {
    // Moves `i` past the prefix only on a match, so the prefixes can be tried one after another
    // from the same place.
    auto startsWith = [&](std::string_view prefix) {
        if (s.substr(i, prefix.size()) != prefix) return false;
        i += prefix.size();
        return true;
    };
    if (i < s.size() && s[i] == '"') {
        value.type = SettingsType::String;
    } else if (startsWith("expand:")) {
        value.type = SettingsType::ExpandString;
    } else if (startsWith("dword:")) {
        value.type = SettingsType::Dword;
        DWORD number = 0;
        if (!ReadHex(s, i, 8, number)) return false;
        value.number = number;
        return AtLineEnd(s, i);
    } else if (startsWith("hex:")) {
        value.type = SettingsType::Binary;
        value.bytes.clear();
        SkipBlanks(s, i);
        // "hex:" with nothing after it is an empty binary value, the form AppendValue writes for
        // one.
        if (i == s.size()) return true;
        for (;;) {
            DWORD byte = 0;
            // One or two digits make a byte, so "hex:a,ff" gives 0x0A and 0xFF. A trailing comma
            // fails here, since no digit follows it.
            if (!ReadHex(s, i, 2, byte)) return false;
            value.bytes.push_back(char(byte));
            SkipBlanks(s, i);
            if (i == s.size()) return true;
            if (s[i] != ',') return false;
            ++i;
            SkipBlanks(s, i);
        }
    } else {
        return false;
    }
    if (!ReadQuoted(s, i, value.bytes)) return false;
    // A string may not hold a zero byte, which \x00 could bring in; such a line counts as
    // unreadable. Binary values may hold one.
    if (value.bytes.find('\0') != std::string::npos) return false;
    return AtLineEnd(s, i);
}

void AppendValue(std::string& out, const std::string& name, const SettingsValue& value) {
    // The empty name is the key's default value, written as @ and read back by ReadValueLine.
    out += name.empty() ? std::string("@") : QuoteSettingsText(name);
    out += '=';
    switch (value.type) {
        case SettingsType::String:
            out += QuoteSettingsText(value.bytes);
            break;
        case SettingsType::ExpandString:
            out += "expand:";
            out += QuoteSettingsText(value.bytes);
            break;
        case SettingsType::Dword:
            // Padded to eight digits: 31 becomes dword:0000001f.
            StrAppendFormat(out, "dword:%08x", unsigned(value.number));
            break;
        case SettingsType::Binary:
            out += "hex:";
            for (std::size_t k = 0; k < value.bytes.size(); ++k) {
                // Unsigned, so that the shift and mask below give digits 0 to 15 even for bytes of
                // 0x80 and more.
                const auto byte = static_cast<unsigned char>(value.bytes[k]);
                if (k) out += ',';
                out += "0123456789abcdef"[byte >> 4];
                out += "0123456789abcdef"[byte & 15];
            }
            break;
    }
    out += '\n';
}

// The same names (without regard to case) and values in the same order.
bool SameValues(const std::vector<SettingsKey::NamedValue>& a,
                const std::vector<SettingsKey::NamedValue>& b) {
    // The form with both end iterators also compares the lengths, so a list that is merely the
    // start of the other is not equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return SettingsNamesEqual(x.first, y.first) && x.second == y.second;
    });
}

// Reads `"Name"=value` or `@=value` (the key's default value).
bool ReadValueLine(std::string_view line, std::string& name, SettingsValue& value) {
    std::size_t k = 0;
    // `line` must not be empty, which the parser ensures. For @ the name is not touched, so the
    // caller has to pass an empty one.
    if (line.front() == '@')
        k = 1;
    else if (!ReadQuoted(line, k, name))
        return false;
    SkipBlanks(line, k);
    if (k >= line.size() || line[k] != '=') return false;
    ++k;
    SkipBlanks(line, k);
    return ReadValue(line, k, value);
}

// A key's values with its kept lines among them, then its kept section lines.
void AppendContent(std::string& out, const SettingsKey& key) {
    // A kept line's beforeValue is the index of the value it precedes. With two values and kept
    // lines at 0 and 2, the output is line, value 0, value 1, line. The loop relies on the lines
    // being in rising order of beforeValue.
    const auto& kept = key.KeptLines();
    std::size_t nextKept = 0;
    auto appendKeptBefore = [&](std::size_t valueIndex) {
        for (; nextKept < kept.size() && kept[nextKept].beforeValue <= valueIndex; ++nextKept) {
            out += kept[nextKept].text;
            out += '\n';
        }
    };
    for (std::size_t i = 0; i < key.Values().size(); ++i) {
        appendKeptBefore(i);
        AppendValue(out, key.Values()[i].first, key.Values()[i].second);
    }
    // Writes what is left, the lines that stand after the last value.
    appendKeptBefore(SIZE_MAX);
    // These come last because they begin with a section header that cannot be read. A value
    // written after that header would belong to no key on the next read and be kept as mere text.
    for (const std::string& line : key.KeptSectionLines()) {
        out += line;
        out += '\n';
    }
}

}  // namespace

bool SettingsNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Has to agree with SettingsNamesEqual, as CreateSubkey uses both: names that differ only in ASCII
// case are neither less nor greater. Where one name begins the other, the shorter comes first.
bool SettingsNameLess::operator()(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// The names are views into `path`, which must outlive them. An empty path or a lone backslash
// gives no names, meaning the key itself. One trailing backslash is dropped, but a leading or
// doubled one leaves an empty name and fails. After a failure `names` may hold the first few
// names.
bool SplitSettingsPath(std::string_view path, std::vector<std::string_view>& names) {
    names.clear();
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    if (path.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name.size() > kMaxKeyNameBytes) return false;
        for (char c : name) {
            // Key names are written to section headers without escapes, so a line break in one
            // would split the header in two.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        }
        if (names.size() == kMaxSettingsDepth) return false;
        names.push_back(name);
        if (end == path.size()) return true;
        start = end + 1;
    }
}

SettingsKey::~SettingsKey() {
    // Takes the subtree apart level by level, so that no destructor below recurses.
    std::vector<std::unique_ptr<SettingsKey>> doomed;
    auto takeSubkeys = [&](SubkeyMap& subkeys) {
        for (auto& [name, key] : subkeys) doomed.push_back(std::move(key));
        subkeys.clear();
    };
    takeSubkeys(subkeys_);
    while (!doomed.empty()) {
        std::unique_ptr<SettingsKey> key = std::move(doomed.back());
        doomed.pop_back();
        // Emptied before `key` goes out of scope, so the destructor that runs then finds no
        // subkeys and ends at once.
        takeSubkeys(key->subkeys_);
    }
}

const SettingsValue* SettingsKey::FindValue(std::string_view name) const {
    const auto it = valueIndex_.find(Folded(name));
    return it == valueIndex_.end() ? nullptr : &values_[it->second].second;
}

// Gives true when something changed. An existing value keeps its position and the spelling of its
// name; only its content is replaced.
bool SettingsKey::SetValue(std::string_view name, SettingsValue value) {
    // values_.size() is the index the new value gets from the emplace_back below, so the two steps
    // belong together.
    const auto [it, added] = valueIndex_.try_emplace(Folded(name), values_.size());
    if (added) {
        values_.emplace_back(std::string(name), std::move(value));
        return true;
    }
    SettingsValue& old = values_[it->second].second;
    if (old == value) return false;
    old = std::move(value);
    return true;
}

bool SettingsKey::DeleteValue(std::string_view name) {
    const auto it = valueIndex_.find(Folded(name));
    if (it == valueIndex_.end()) return false;
    const std::size_t index = it->second;
    valueIndex_.erase(it);
    values_.erase(values_.begin() + std::ptrdiff_t(index));
    // Values behind the deleted one have moved down by one, so their indexes must follow. Deleting
    // index 0 of three turns 1 and 2 into 0 and 1.
    for (auto& [folded, i] : valueIndex_) {
        if (i > index) --i;
    }
    for (KeptLine& line : keptLines_) {
        // A line at the deleted index itself keeps its number and so comes to stand before the
        // value that followed.
        if (line.beforeValue > index) --line.beforeValue;
    }
    return true;
}

bool SettingsKey::ReplaceValues(std::vector<NamedValue> values) {
    // Building the new list through SetValue merges names that differ only in case: the last value
    // wins, at the place of the first. It also builds the matching index.
    SettingsKey fresh;
    for (auto& [name, value] : values) fresh.SetValue(name, std::move(value));
    if (SameValues(fresh.values_, values_)) return false;
    values_ = std::move(fresh.values_);
    valueIndex_ = std::move(fresh.valueIndex_);
    // Lines beyond the new end move to it; otherwise a value added later would be written before
    // them instead of after.
    for (KeptLine& line : keptLines_) line.beforeValue = std::min(line.beforeValue, values_.size());
    return true;
}

const SettingsKey* SettingsKey::FindSubkey(std::string_view name) const {
    const auto it = subkeys_.find(name);
    return it == subkeys_.end() ? nullptr : it->second.get();
}

SettingsKey* SettingsKey::FindSubkey(std::string_view name) {
    // The cast is sound because this overload runs only on a key that is not const.
    return const_cast<SettingsKey*>(std::as_const(*this).FindSubkey(name));
}

SettingsKey& SettingsKey::CreateSubkey(std::string_view name, bool* created) {
    // Gives the first name not less than `name`, which is either the same name or the place where
    // a new one belongs; the insertion reuses it as its hint.
    auto it = subkeys_.lower_bound(name);
    if (it == subkeys_.end() || !SettingsNamesEqual(it->first, name)) {
        // Set to true but never to false, so Create can pass one flag along a whole path and learn
        // whether any key was made. The caller must set it to false first.
        if (created) *created = true;
        it = subkeys_.emplace_hint(it, std::string(name),
                                   std::make_unique<SettingsKey>(std::string(name)));
    }
    return *it->second;
}

bool SettingsKey::DeleteSubkey(std::string_view name) {
    const auto it = subkeys_.find(name);
    if (it == subkeys_.end()) return false;
    subkeys_.erase(it);
    return true;
}

const SettingsKey* SettingsKey::Find(std::string_view path) const {
    std::vector<std::string_view> names;
    if (!SplitSettingsPath(path, names)) return nullptr;
    const SettingsKey* key = this;
    for (std::string_view name : names) {
        key = key->FindSubkey(name);
        if (!key) return nullptr;
    }
    return key;
}

SettingsKey* SettingsKey::Find(std::string_view path) {
    return const_cast<SettingsKey*>(std::as_const(*this).Find(path));
}

SettingsKey* SettingsKey::Create(std::string_view path, bool* created) {
    std::vector<std::string_view> names;
    // The whole path is checked before the first key is made, so an invalid path leaves the tree
    // unchanged.
    if (!SplitSettingsPath(path, names)) return nullptr;
    SettingsKey* key = this;
    for (std::string_view name : names) key = &key->CreateSubkey(name, created);
    return key;
}

// Compares kept lines and the order of values too, not just their content. The list of pairs takes
// the place of recursion.
bool SettingsKey::SameAs(const SettingsKey& other) const {
    std::vector<std::pair<const SettingsKey*, const SettingsKey*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const bool sameLines = std::equal(
            a->keptLines_.begin(), a->keptLines_.end(), b->keptLines_.begin(),
            b->keptLines_.end(), [](const KeptLine& x, const KeptLine& y) {
                return x.beforeValue == y.beforeValue && x.text == y.text;
            });
        if (!SettingsNamesEqual(a->name_, b->name_) || !SameValues(a->values_, b->values_) ||
            !sameLines ||
            a->keptSectionLines_ != b->keptSectionLines_ ||
            a->subkeys_.size() != b->subkeys_.size()) {
            return false;
        }
        // Both maps hold their names in the same order, so equal keys pair up in turn.
        auto it = b->subkeys_.begin();
        // The sizes were found equal above, so `it` cannot run past the end. Names are compared
        // when the pair is taken from the list.
        for (const auto& [name, sub] : a->subkeys_) pending.emplace_back(sub.get(), (it++)->second.get());
    }
    return true;
}

// Makes text that ReadQuoted turns back into the same bytes. Line breaks must be escaped because
// the parser splits the text into lines before it looks at quotes.
std::string QuoteSettingsText(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default:
                break;
        }
        const std::size_t length = PrintableUtf8Length(bytes, i);
        if (length) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            // One invalid byte is escaped and the scan resumes at the next, so a broken sequence
            // costs no valid character behind it. The unsigned cast keeps 0xFF at \xff instead of
            // a sign-extended number.
            StrAppendFormat(out, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
            ++i;
        }
    }
    out += '"';
    return out;
}

std::string FormatSettingsText(const SettingsKey& root, std::string_view header) {
    std::string out;
    // A comment header is kept by the root as an ordinary line when the text is read again, so
    // adding it to a root that has kept lines would repeat it at each save.
    if (root.KeptLines().empty() && root.KeptSectionLines().empty()) {
        out = header;
        if (!out.empty() && out.back() != '\n') out += '\n';
    }
    AppendContent(out, root);
    // Depth first, each key before its subkeys in the order of their names; `path` grows and
    // shrinks with the walk.
    struct Pending {
        const SettingsKey* key;
        std::size_t parentPathSize;
    };
    std::vector<Pending> pending;
    auto pushSubkeys = [&](const SettingsKey& key, std::size_t pathSize) {
        // Pushed in reverse, since the last one pushed is taken first.
        for (auto it = key.Subkeys().rbegin(); it != key.Subkeys().rend(); ++it)
            pending.push_back({it->second.get(), pathSize});
    };
    std::string path;
    pushSubkeys(root, 0);
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        // Cuts the path back to the parent's. After A\B, its sibling C has a parentPathSize of 1,
        // so the path shrinks to A and grows to A\C.
        path.resize(next.parentPathSize);
        if (!path.empty()) path += '\\';
        path += next.key->Name();
        out += "\n[";
        out += path;
        out += "]\n";
        AppendContent(out, *next.key);
        pushSubkeys(*next.key, path.size());
    }
    return out;
}

// Adds to `root` and returns the number of lines that could not be read; comments are kept but not
// counted. A section that appears twice fills the same key, and a repeated value name takes the
// later value. Blank lines are dropped.
std::size_t ParseSettingsText(std::string_view text, SettingsKey& root) {
    std::size_t notRead = 0;
    // Where values go (nullptr: nowhere) and where lines that cannot be read are kept.
    SettingsKey* current = nullptr;
    SettingsKey* keeper = &root;
    bool inBadSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view whole = text.substr(start, end - start);
        // A last line without a line break puts `start` past the end, which ends the loop.
        start = end + 1;
        // Parsing uses the trimmed `line`, while `whole` is what gets kept, so kept lines retain
        // their blanks and carriage return.
        std::string_view line = whole;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t i = 0;
        SkipBlanks(line, i);
        line.remove_prefix(i);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty()) continue;
        const bool comment = line.front() == ';';
        auto keep = [&] {
            if (!comment) ++notRead;
            if (inBadSection)
                keeper->KeepSectionLine(std::string(whole));
            else
                keeper->KeepLine(std::string(whole));
        };

        if (line.front() == '[') {
            SettingsKey* key = nullptr;
            if (line.size() >= 2 && line.back() == ']') key = root.Create(line.substr(1, line.size() - 2));
            // The root itself has no section.
            if (key == &root) key = nullptr;
            if (key) {
                current = keeper = key;
                inBadSection = false;
            } else {
                // The lines that follow must not land in the previous key's values. They are kept
                // with that key, through `keeper`, as section lines until a valid header comes.
                current = nullptr;
                inBadSection = true;
                keep();
            }
            continue;
        }
        std::string name;
        SettingsValue value;
        // Values before the first section belong to no key.
        if (!comment && current && ReadValueLine(line, name, value))
            current->SetValue(name, std::move(value));
        else
            keep();
    }
    return notRead;
}

}  // namespace kovanta
