#include "platform/core/trace.h"

#include "platform/core/strformat.h"

#include <unistd.h>

#include <cstdarg>

namespace kovanta {

void Trace([[maybe_unused]] const char* format, ...) {
#ifndef NDEBUG
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string line = StrFormat("[%d] ", int(::getpid())) + StrFormatV(format, args);
    va_end(args);
    if (line.empty() || line.back() != '\n') line += '\n';
    // One write, so that lines of several threads and processes do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
#endif
}

}  // namespace kovanta
