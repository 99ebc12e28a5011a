/*
 * Converts between text and numbers without depending on the process locale. The strict integer
 * parsers share ParseDecimal, which checks the sign, digits and range on an unsigned magnitude
 * before the result is narrowed to its type. Floating-point text goes through strtod_l with one
 * cached C locale, and FormatDouble tests its own output by parsing it back.
 */
#include "platform/core/numbers.h"

#include "platform/core/strformat.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace kovanta {
namespace {

locale_t CLocale() {
    // Created on first use, with thread-safe static initialisation, and kept for the life of the
    // process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// Reads an optional sign and at least one decimal digit covering all of `text`; the magnitude
// must not exceed `limit` (for a negative number, `limit` + 1 when `allowNegative`).
bool ParseDecimal(std::string_view text, bool allowNegative, std::uint64_t limit, bool& negative,
                  std::uint64_t& magnitude) {
    std::size_t pos = 0;
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // This also refuses "-0" for unsigned types.
    if (negative && !allowNegative) return false;
    if (pos == text.size()) return false;
    const std::uint64_t max = negative ? limit + 1 : limit;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') return false;
        const unsigned digit = unsigned(c - '0');
        // Tests before multiplying, so nothing overflows. With a maximum of 2147483647 and
        // 214748364 read so far, a 7 passes, but an 8 fails because (2147483647 - 8) / 10 is
        // 214748363.
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    magnitude = value;
    return true;
}

template <typename T>
bool ParseSigned(std::string_view text, T& out, std::uint64_t limit) {
    bool negative;
    std::uint64_t magnitude;
    if (!ParseDecimal(text, true, limit, negative, magnitude)) return false;
    // Negating magnitude - 1 and then subtracting 1 reaches the minimum without overflow:
    // 2147483648 gives -2147483647 - 1. For "-0" the subtraction wraps, the cast gives -1, and the
    // result is 0.
    out = negative ? T(-T(magnitude - 1) - 1) : T(magnitude);
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

bool ParseInt32(std::string_view text, std::int32_t& out) {
    return ParseSigned(text, out, INT32_MAX);
}

bool ParseInt64(std::string_view text, std::int64_t& out) {
    return ParseSigned(text, out, INT64_MAX);
}

bool ParseUInt32(std::string_view text, std::uint32_t& out) {
    bool negative;
    std::uint64_t magnitude;
    if (!ParseDecimal(text, false, UINT32_MAX, negative, magnitude)) return false;
    out = std::uint32_t(magnitude);
    return true;
}

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || IsBlank(text.front())) return false;
    for (char c : text) {
        // Only decimal forms: hexadecimal floats, "inf" and "nan" are no numbers of a file.
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return false;
    }
    // strtod_l needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(copy.c_str(), &end, CLocale());
    // The end check refuses leftovers such as the second point in "1.2.3"; the finite check
    // refuses overflow such as "1e999".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    if (errno == ERANGE && value != 0.0) return false;
    out = value;
    return true;
}

int AtoI(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Clamping after each digit keeps `value` small enough for the next step however long the
        // text is. The limit is one above INT_MAX so that "-2147483648" keeps its exact value.
        if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
    }
    if (negative) return int(-value < INT_MIN ? INT_MIN : -value);
    return int(value > INT_MAX ? INT_MAX : value);
}

double AtoF(std::string_view text) {
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

std::string FormatDouble(double value) {
    for (int precision = 1; precision <= 17; ++precision) {
        // For 0.25, one digit gives "0.2", which reads back differently, and two digits give
        // "0.25", which ends the search.
        std::string s = StrFormat("%.*g", precision, value);
        double back;
        if (!ParseDouble(s, back) || back == value) return s;
    }
    return StrFormat("%.17g", value);
}

}  // namespace kovanta
