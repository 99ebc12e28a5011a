// One information line of an image file: an Exif tag, a section header or a file property,
// with its label and, once the file provides one, its value and display text.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

namespace kovanta::exif {
class ExifTexts;
}

class CImageInfoItem {
public:
    WORD tag = 0;           // Exif tag or pseudo-tag (exif/exiftables.h)
    std::string label;      // the line's caption
    int kind = 0;           // kovanta::exif::LineKind
    int format = 0;         // Exif format code of the last value stored (1 to 12)
    double value = 0;       // numeric value
    std::string text;       // display text of the value
    int length = 0;         // for a text value, the most characters it was copied with
    bool present = false;   // the line has a value for the current file
    int section = 0;        // display index of the line's section header
    int firstValueRow = 0;  // the tag's first row in the value-text table; 0: none
    const kovanta::exif::ExifTexts* texts = nullptr;  // where the value texts come from

    std::string GetText() const { return text; }
    void SetText(const std::string& newText);
    void SetValue(double number);
    // Copies text, value, length and the present flag.
    void SetValue(const CImageInfoItem& other);
    // A line shows when it is a section header, or an Exif line with a value.
    bool IsHidden() const;
    // The text of the value from the value-text table, also stored as the line's text.
    std::string LookupValueText();
};

namespace kovanta::exif {
// The value truncated toward zero and held inside the range of a 32-bit signed number; NaN is 0.
int ClampToInt(double value);
}  // namespace kovanta::exif
