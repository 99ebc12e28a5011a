// Numbers in files and texts, read in the C locale whatever the user's locale is (a decimal
// point, never a comma). Formatting goes through kovanta::StrFormat, which is C-locale too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovanta {

// Strict parsing: the whole text must be the number (no blanks, no trailing characters) and it
// must fit the type; otherwise false and `out` stays as it was. Integers take an optional sign
// and decimal digits; "0x" and octal forms are not numbers here.
bool ParseInt32(std::string_view text, std::int32_t& out);
bool ParseUInt32(std::string_view text, std::uint32_t& out);
bool ParseInt64(std::string_view text, std::int64_t& out);
// A decimal or exponent form ("1.5", "-2e3"); infinities and NaN are refused.
bool ParseDouble(std::string_view text, double& out);

// The lenient readers of the C library (atoi, atof), in the C locale: leading blanks are
// skipped, the longest number-shaped prefix is read, and 0 comes back when there is none.
// Unlike atoi, a value beyond the range of int is clamped instead of being undefined.
int AtoI(std::string_view text);
double AtoF(std::string_view text);

// The shortest "%g" form that reads back as the same double ("0.1", "2", "1e+20").
std::string FormatDouble(double value);

}  // namespace kovanta
