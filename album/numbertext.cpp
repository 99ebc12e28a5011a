/*
 * Converts doubles to int without overflow and fills numbers into format text without printf.
 */
#include "album/numbertext.h"

#include <climits>
#include <cmath>

namespace kovanta {

int TruncToInt(double value) {
    // NaN must go first: it fails both comparisons below, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

std::string FormatNumbers(const std::string& format, std::initializer_list<int> numbers) {
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char following = i + 1 < format.size() ? format[i + 1] : '\0';
        // Skipping the second sign makes "%%d" the text "%d", using up no number. Once the numbers
        // run out, "%d" stays as it is.
        if (c == '%' && following == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (following == 'd' || following == 'i') && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace kovanta
