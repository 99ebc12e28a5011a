/*
 * Judges typed characters and finished text for number fields from strings and options alone,
 * keeping nothing between calls. The typing rule first removes the selection from a copy of the
 * text, puts a digit, point or sign into it, and tests the result. It answers with a refusal, a
 * plain insertion left to the caller, or a whole replacement text with its caret.
 */
#include "uikit/numberfilter.h"

#include <algorithm>

namespace kovanta {

namespace {

bool IsDigit(unsigned ch) {
    return ch >= '0' && ch <= '9';
}

// The characters of the integer part: the text up to its point, less a leading sign.
int IntegerDigits(const std::string& text, int sign, bool point) {
    // Without a point, min turns npos into the full length; "-12.5" with sign 1 gives 3 - 1 = 2.
    const std::size_t end = point ? text.find('.') : std::string::npos;
    return int(std::min(end, text.size())) - sign;
}

}  // namespace

CharVerdict FilterPictavoChar(const std::string& text, int selStart, int selEnd, unsigned ch,
                              const NumberOptions& o) {
    const int size = int(text.size());
    selStart = std::clamp(selStart, 0, size);
    selEnd = std::clamp(selEnd, selStart, size);
    const CharVerdict refused{};
    const CharVerdict inserted{true, std::nullopt, 0};
    // A selection that starts at 0 and covers the sign passes, because typing then replaces the
    // sign.
    if (o.minus && selStart == 0 && selEnd == 0 && !text.empty() && text[0] == '-') return refused;
    std::string copy = text.substr(0, std::size_t(selStart)) + text.substr(std::size_t(selEnd));

    if (ch < 32 || IsDigit(ch)) {
        if (copy.empty()) return inserted;
        CharVerdict verdict = inserted;
        if (IsDigit(ch)) {
            copy.insert(std::size_t(selStart), 1, char(ch));
            const int sign = o.minus && copy[0] == '-' ? 1 : 0;
            if (int(copy.size()) > sign && copy[std::size_t(sign)] == '0') {
                std::size_t run = std::size_t(sign);
                while (run < copy.size() && copy[run] == '0') ++run;
                const bool lastOrPoint =
                    run == copy.size() || (o.point && copy[run] == '.');
                // Typing 5 behind "-0" gives "-05": run is 2, nothing is kept, one zero goes and
                // "-5" remains. For "00.5" one zero stays before the point.
                const std::size_t keep = lastOrPoint ? 1 : 0;
                const std::size_t removed = run - std::size_t(sign) - keep;
                if (removed > 0) {
                    copy.erase(std::size_t(sign), removed);
                    // The caret follows the typed digit back by the zeros removed. Typing 0 after
                    // the sign of "-005" gives 1 + 1 - 3 = -1, which the clamp raises to 1, behind
                    // the sign.
                    const int caret = selStart + 1 - int(removed);
                    verdict = {true, copy, std::clamp(caret, sign, int(copy.size()))};
                }
            }
            const int integerLimit = o.maxIntegerDigits;
            // Counted after the zeros are gone, so they use up none of the limit.
            if (integerLimit != -1 && selStart == selEnd &&
                IntegerDigits(copy, sign, o.point) > integerLimit)
                return refused;
        }
        if (o.maxDecimals != -1 && o.point) {
            // With two decimals allowed, "1.234" has its point at 1, and 2 + 1 + 1 < 5 refuses it.
            const std::size_t p = copy.find('.');
            if (p != std::string::npos && std::size_t(o.maxDecimals) + 1 + p < copy.size())
                return refused;
        }
        return verdict;
    }
    if (ch == '.' && o.point) {
        copy.insert(std::size_t(selStart), 1, '.');
        return std::count(copy.begin(), copy.end(), '.') == 1 ? inserted : refused;
    }
    if (ch == '-' && o.minus) {
        copy.insert(std::size_t(selStart), 1, '-');
        if (copy.find('-') != 0) return refused;
        return std::count(copy.begin(), copy.end(), '-') == 1 ? inserted : refused;
    }
    return refused;
}

bool IsNumberText(const std::string& text, const NumberOptions& o) {
    std::size_t i = 0;
    if (o.minus && i < text.size() && text[i] == '-') ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(static_cast<unsigned char>(text[i])))
            digit = true;
        else if (text[i] == '.' && o.point && !point)
            point = true;
        else
            return false;
    }
    // "5." and ".5" pass, while an empty text, "-" and "." fail for want of a digit.
    return digit;
}

}  // namespace kovanta
