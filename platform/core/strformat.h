// printf-style formatting into std::string, always in the C locale whatever the process locale
// is, so numbers in files and texts never take the user's decimal separator.
#pragma once

#include <cstdarg>
#include <string>

namespace kovanta {

std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Appends to `out`; returns `out`.
std::string& StrAppendFormat(std::string& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace kovanta
