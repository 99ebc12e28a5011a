// Diagnostic output for developers: one printf-style line on standard error in builds with
// assertions; nothing at all in Release builds (NDEBUG).
#pragma once

namespace kovanta {

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kovanta
