// The rules by which the toolkit's number fields take typed characters and pasted text, apart
// from any window so that they are tested as tables.
#pragma once

#include <optional>
#include <string>

namespace kovanta {

struct NumberOptions {
    bool minus = true;         // a leading minus sign may be typed
    bool point = false;        // one decimal point may be typed
    int maxIntegerDigits = -1;  // -1: no limit
    int maxDecimals = -1;       // -1: no limit
};

struct CharVerdict {
    bool accept = false;
    // With accept: the whole new text, or none when the character is simply inserted.
    std::optional<std::string> text;
    int caret = 0;  // where the caret goes in that new text
};

// Pictavo's number edit: a character typed over the selection [selStart, selEnd) of `text`.
// Nothing goes in front of a sign; leading zeros give way to the digit typed behind them (one
// zero stays in front of a point or alone); the integer and decimal digits stay within their
// limits unless part of the text is selected; one point and one leading sign at most.
CharVerdict FilterPictavoChar(const std::string& text, int selStart, int selEnd, unsigned ch,
                              const NumberOptions& options);

// Whether `text` is a number as the field's options allow it to be typed: an optional leading
// minus, digits, and at most one point, with at least one digit.
bool IsNumberText(const std::string& text, const NumberOptions& options);

}  // namespace kovanta
