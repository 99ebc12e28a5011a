/*
 * Loads one language's strings through a text source and answers lookups from memory afterwards.
 * The constructor fills a map by string id, a copy of the value table with its texts, and an index
 * of each tag's first row, which LookupValue starts from. ForLanguage owns the finished objects
 * and makes them under a lock; Current calls it with a key built from the resource bundle in
 * force.
 */
#include "exif/exiftexts.h"

#include <memory>
#include <mutex>
#include <utility>

#include "exif/exiftables.h"
#include "platform/core/strformat.h"
#include "platform/res/resourceloader.h"

namespace kovanta::exif {

namespace {

// Length of the UTF-8 character starting at s[0] within `s`; 1 for a byte that starts none.
std::size_t CharLength(std::string_view s) {
    // The lead byte gives the length: 0xE2 announces three bytes. A cut-off or broken sequence
    // counts as 1, so the callers' loops always advance. `s` must not be empty.
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 1;
    if (n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

}  // namespace

std::string BundleText(HINSTANCE module, UINT id) {
    auto text = FindResourceBytes(module, ResourceType::String, id);
    return text ? std::string(*text) : std::string();
}

std::string CurrentBundleText(UINT id) { return BundleText(AfxGetResourceHandle(), id); }

std::string CutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t chars = 0; pos < text.size() && chars < maxChars; ++chars) {
        pos += CharLength(text.substr(pos));
    }
    return std::string(text.substr(0, pos));
}

std::size_t CountChars(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < text.size(); ++chars) pos += CharLength(text.substr(pos));
    return chars;
}

ExifTexts::ExifTexts(const TextSource& source) {
    auto load = [&](UINT id) {
        if (id != 0 && !texts_.count(id)) texts_[id] = source ? source(id) : std::string();
    };
    for (const InfoLineDef& line : kInfoLines) load(line.labelId);
    for (UINT id : {kIdNotFound, kIdReadOnly, kIdHidden, kIdSystem, kIdYes, kIdNo, kIdNoExifInfo,
                    kIdEndMark, kIdFileNotSpecified}) {
        load(id);
    }
    // Rows are stored even when their text is empty, because firstRows_ holds indices taken from
    // kValueTexts and both tables must match position by position.
    valueRows_.reserve(kValueTexts.size());
    for (const ValueTextDef& row : kValueTexts) {
        std::string text;
        if (row.textId != 0 && source) text = CutToChars(source(row.textId), kValueTextMaxChars);
        valueRows_.push_back({row.tag, row.value, std::move(text)});
    }
    // From the last row to the first, so that each tag keeps its lowest row.
    for (int i = int(kValueTexts.size()) - 1; i >= 0; --i) firstRows_[kValueTexts[i].tag] = i;
}

const ExifTexts& ExifTexts::ForLanguage(const std::string& language, const TextSource& source) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const ExifTexts>> languages;
    // The lock stays held while the source runs, so a source must not call ForLanguage itself. If
    // loading throws, the entry stays null and the next call tries again.
    std::lock_guard<std::mutex> lock(mutex);
    auto& texts = languages[language];
    if (!texts) texts.reset(new ExifTexts(source));
    return *texts;
}

const ExifTexts& ExifTexts::Current() {
    // Bundles are never unloaded, so a handle names one bundle for the life of the process.
    const HINSTANCE module = AfxGetResourceHandle();
    return ForLanguage(StrFormat("bundle %p", static_cast<const void*>(module)),
                       [module](UINT id) { return BundleText(module, id); });
}

const std::string& ExifTexts::Text(UINT id) const {
    static const std::string empty;
    auto it = texts_.find(id);
    return it == texts_.end() ? empty : it->second;
}

int ExifTexts::FirstValueRow(WORD tag) const {
    auto it = firstRows_.find(tag);
    // 0 can stand for "no rows" because row 0 of kValueTexts belongs to the placeholder tag
    // 0x0000.
    return it == firstRows_.end() ? 0 : it->second;
}

const std::string& ExifTexts::LookupValue(WORD tag, long long value) const {
    const int first = FirstValueRow(tag);
    if (first != 0) {
        const ValueRow* fallback = nullptr;
        // An exact value wins over the fallback wherever it stands: for tag 0x0112, value 6 has
        // its own row while 5 takes the -1 row.
        for (std::size_t i = std::size_t(first); i < valueRows_.size() && valueRows_[i].tag == tag;
             ++i) {
            if (valueRows_[i].value == value) return valueRows_[i].text;
            if (valueRows_[i].value == -1 && !fallback) fallback = &valueRows_[i];
        }
        if (fallback) return fallback->text;
    }
    return Text(kIdNotFound);
}

}  // namespace kovanta::exif
