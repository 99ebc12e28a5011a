// The texts of the image-information reader in one language: line labels, texts of known tag
// values and the few messages of the markup. They come by string id from a text source, by
// default the resource bundle in force.
//
// A language's texts are loaded once, the first time the language is asked for, and never
// change afterwards, so readers built on several threads share them without locking.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta::exif {

// Gives the text of a string id; an empty text for an id it does not know.
using TextSource = std::function<std::string(UINT id)>;

// The text of a string id in the resource bundle `module`; empty when the bundle has none.
std::string BundleText(HINSTANCE module, UINT id);
// The text of a string id in the resource bundle in force (AfxGetResourceHandle).
std::string CurrentBundleText(UINT id);

// Cuts `text` after `maxChars` UTF-8 characters (a byte that starts no valid character counts
// as one), never inside a character.
std::string CutToChars(std::string_view text, std::size_t maxChars);
// Number of UTF-8 characters of `text`, counted as CutToChars counts them.
std::size_t CountChars(std::string_view text);

class ExifTexts {
public:
    struct ValueRow {
        WORD tag;
        INT value;
        std::string text;
    };

    // The texts of `language`, loaded from `source` on the first call for that language; later
    // calls return the same object whatever source they pass. The object lives as long as the
    // process.
    static const ExifTexts& ForLanguage(const std::string& language, const TextSource& source);
    // The texts of the resource bundle in force, loaded once per bundle.
    static const ExifTexts& Current();

    // The text of a string id the reader uses; empty for any other id.
    const std::string& Text(UINT id) const;

    // The value-text rows in table order, and the index of a tag's first row (0: the tag has
    // no rows).
    const std::vector<ValueRow>& ValueRows() const { return valueRows_; }
    int FirstValueRow(WORD tag) const;
    // The text of `value` for `tag`: the row with that value, else the tag's fallback row
    // (value -1), else the "Not found" text.
    const std::string& LookupValue(WORD tag, long long value) const;

private:
    explicit ExifTexts(const TextSource& source);

    std::map<UINT, std::string> texts_;
    std::vector<ValueRow> valueRows_;
    std::map<WORD, int> firstRows_;
};

}  // namespace kovanta::exif
