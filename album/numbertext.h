// Small number helpers of the album model: truncation of scaled coordinates, and numbers put
// into string-table formats.
#pragma once

#include <initializer_list>
#include <string>

namespace kovanta {

// A double truncated toward zero into the range of int (NaN gives 0): scaled coordinates that
// come from files must not overflow.
int TruncToInt(double value);

// Replaces the "%d" and "%i" of a string-table format with `numbers`, in order, and "%%" with
// "%"; any other text stays. A language bundle's text is never handed to printf.
std::string FormatNumbers(const std::string& format, std::initializer_list<int> numbers);

}  // namespace kovanta
