/*
 * Supplies the texts of the EXIF lines and of the tag values, one ExifTexts object for each
 * language. The constructor asks a text source for every text the tables name, and ForLanguage
 * keeps the finished object for the rest of the process. Lookups then only read it and hand out
 * references into it. The built-in English table serves as the source for English(). Value texts
 * are cut by UTF-8 characters and not by bytes, so that no character is split.
 */
#include "browser/exif/exiftexts.h"

#include <memory>
#include <mutex>
#include <utility>

#include "browser/exif/exiftables.h"

namespace kovanta::exif {

namespace {

struct EnglishRow {
    UINT id;
    const char* text;
};

// clang-format off
constexpr EnglishRow kEnglish[] = {
    // texts of tag values
    {2, "START"},
    {3, "upper left"}, {4, "lower right"}, {5, "lower left"}, {6, "upper right"},
    {7, "lower left"}, {8, "Underfined"}, {9, "upper right"},
    {10, "inches"}, {11, "centimeters"},
    {12, "centered"}, {13, "co-sited"},
    {14, "unknown"}, {15, "Average"}, {16, "Center Weighted Average"}, {17, "Spot"},
    {18, "MultiSpot"}, {19, "Pattern"}, {20, "Partial"}, {21, "Other"},
    {22, "Uncalibrated"}, {23, "sRGB"},
    {24, "no-unit"}, {25, "inch"}, {26, "centimeter"},
    {30, "Not Defined"}, {31, "One-chip color area sensor"}, {32, "Two-chip color area sensor"},
    {33, "Three-chip color area sensor"}, {34, "Color sequential area sensor"},
    {35, "Trilinear sensor"}, {36, "Color sequential area sensor"}, {37, "Other"},
    {38, "DSC"}, {39, "Other"},
    {40, "Auto white balance"}, {41, "Manual white balance"},
    {42, "No Flash"}, {43, "Flash"},
    {44, "manual control"}, {45, "program normal"}, {46, "aperture priority"},
    {47, "shutter priority"}, {48, "program creative"}, {49, "program action"},
    {50, "portrait mode"}, {51, "landscape mode"},
    {107, "unknown"}, {108, "Daylight"}, {109, "Fluorescent"},
    {110, "Tungsten (incandescent light) "}, {111, "Flash"}, {112, "Fine weather"},
    {113, "Cloudy weather"}, {114, "Shade"}, {115, "Daylight fluorescent (D 5700 - 7100K) "},
    {116, "Day white fluorescent (N 4600 - 5400K)"},
    {117, "Cool white fluorescent (W 3900 - 4500K"},
    {118, "White fluorescent (WW 3200 - 3700K)  "}, {119, "Standard light A "},
    {120, "Standard light B"}, {121, "Standard light C"}, {122, "D55 "}, {123, "D65"},
    {124, "D75"}, {125, "D50"}, {126, "ISO studio tungsten "}, {127, "other light source "},
    // line labels
    {60, "FILE"}, {61, "Comments"}, {62, "CAMERA"}, {63, "Manufacturer"}, {64, "MODEL"},
    {65, "Orientation"}, {66, "X Resolution"}, {67, "Y Resolution"}, {68, "Resolution Unit"},
    {69, "YCbCr Position."}, {70, "Creation Software"}, {71, "Flash Mode"}, {72, "ISO Speed."},
    {73, "Exposure Program"}, {74, "Image"}, {75, "Exposure Time"}, {76, "F-Number"},
    {77, "Date/time orig."}, {78, "Date/time digit."}, {79, "Shutter Speed"},
    {80, "Aperture Value"}, {81, "Exposure Compensation"}, {82, "Max Aperture"},
    {83, "Meter. Mode"}, {84, "Focal Length"}, {85, "Colorspace"}, {86, "Focal X Resol"},
    {87, "Focal Y Resol"}, {88, "Focal Resol. Unit"}, {89, "Sensing Method"},
    {90, "White Balance"}, {106, "Light Source"}, {91, "Image Desc."}, {92, "ARTIST"},
    {93, "Copyright"}, {94, "MISCELLANEOUS"}, {95, "Exif Version"}, {97, "Flashpix Version"},
    {98, "File Source"}, {99, "File Location"}, {100, "File Size"}, {101, "Created"},
    {102, "Modified"}, {103, "Accessed"}, {240, "Attributes"},
    {241, "                 "}, {242, "                 "},
    // messages
    {105, "Not found"},
    {228, "Read-only: %s"}, {229, "Hidden: %s"}, {230, "System: %s"}, {231, "Yes"}, {232, "No"},
    {61302, "<b>NO EXIF INFO!</b>"}, {61365, "<end> </end>\n"}, {61437, "File not specified!"},
};
// clang-format on

// Length of the UTF-8 character starting at s[0] within `s`; 1 for a byte that starts none.
std::size_t CharLength(std::string_view s) {
    // Reads s[0] unchecked, so `s` must not be empty; both callers stop at the end of their text.
    const auto b = static_cast<unsigned char>(s[0]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2 bytes; 0xE2 >> 4 is 0xE,
    // so 3. A stray continuation byte such as 0x80 counts as 1.
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 1;
    // A character cut off by the end of the text counts byte by byte, so callers never step past
    // the end.
    if (n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

}  // namespace

// An id missing from the table gives an empty string.
std::string EnglishText(UINT id) {
    for (const EnglishRow& row : kEnglish) {
        if (row.id == id) return row.text;
    }
    return {};
}

// Steps over whole characters: for the bytes 6E C3 A9 21 and a limit of 2, pos goes 0, 1, 3, and
// the first three bytes are returned.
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
        // Id 0 means no text. An id that several lines share is loaded once, and an empty source
        // leaves its text empty.
        if (id != 0 && !texts_.count(id)) texts_[id] = source ? source(id) : std::string();
    };
    for (const InfoLineDef& line : kInfoLines) load(line.labelId);
    for (UINT id : {kIdNotFound, kIdReadOnly, kIdHidden, kIdSystem, kIdYes, kIdNo, kIdNoExifInfo,
                    kIdEndMark, kIdFileNotSpecified}) {
        load(id);
    }
    valueRows_.reserve(kValueTexts.size());
    for (const ValueTextDef& row : kValueTexts) {
        std::string text;
        // A row without a text is still added, because firstRows_ holds kValueTexts indexes that
        // are used on valueRows_.
        if (row.textId != 0 && source) text = CutToChars(source(row.textId), kValueTextMaxChars);
        valueRows_.push_back({row.tag, row.value, std::move(text)});
    }
    // From the last row to the first, so that each tag keeps its lowest row.
    for (int i = int(kValueTexts.size()) - 1; i >= 0; --i) firstRows_[kValueTexts[i].tag] = i;
}

// The source is used only on a language's first request and runs under the lock, so it must not
// call ForLanguage itself. Entries are never removed, which keeps the returned references valid.
const ExifTexts& ExifTexts::ForLanguage(const std::string& language, const TextSource& source) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const ExifTexts>> languages;
    std::lock_guard<std::mutex> lock(mutex);
    auto& texts = languages[language];
    if (!texts) texts.reset(new ExifTexts(source));
    return *texts;
}

const ExifTexts& ExifTexts::English() {
    // This shares the "enu" entry with ForLanguage, so the source that fills it first supplies the
    // texts.
    static const ExifTexts& english = ForLanguage("enu", EnglishText);
    return english;
}

const std::string& ExifTexts::Text(UINT id) const {
    static const std::string empty;
    auto it = texts_.find(id);
    return it == texts_.end() ? empty : it->second;
}

// A result of 0 means that the tag has no rows, so LookupValue never searches from row 0.
int ExifTexts::FirstValueRow(WORD tag) const {
    auto it = firstRows_.find(tag);
    return it == firstRows_.end() ? 0 : it->second;
}

// An exact value wins wherever it stands among the tag's rows; otherwise the first row with value
// -1 answers, and failing that the "not found" text. With rows 1, -1, 2, a value of 2 gets its own
// text and 9 gets that of -1. The scan ends at the first other tag, so a tag's rows must be
// adjacent.
const std::string& ExifTexts::LookupValue(WORD tag, long long value) const {
    const int first = FirstValueRow(tag);
    if (first != 0) {
        const ValueRow* fallback = nullptr;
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
