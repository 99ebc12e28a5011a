/*
 * Formats text through one routine, AppendV, which the public functions reach with their arguments
 * as a va_list. It measures the result with a first pass into a stack buffer and formats a second
 * time only when that buffer was too small. The calling thread's locale is switched around both
 * passes and put back on return.
 */
#include "platform/core/strformat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace kovanta {
namespace {

// Switches the calling thread to the C locale for the lifetime of the object.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t previous_;
};

void AppendV(std::string& out, const char* format, va_list args) {
    CLocaleScope cLocale;
    char small[256];
    va_list copy;
    // The first pass uses up the list it is given, so it gets a copy and args stays fresh for the
    // second.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return;
    // The count leaves out the closing zero: 255 characters still fit, 256 take the second pass.
    if (static_cast<size_t>(needed) < sizeof small) {
        out.append(small, static_cast<size_t>(needed));
        return;
    }
    const size_t start = out.size();
    // One byte more for the zero that vsnprintf writes, cut off again below.
    out.resize(start + static_cast<size_t>(needed) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(needed) + 1, format, args);
    out.resize(start + static_cast<size_t>(needed));
}

}  // namespace

std::string StrFormatV(const char* format, va_list args) {
    std::string out;
    AppendV(out, format, args);
    return out;
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = StrFormatV(format, args);
    va_end(args);
    return out;
}

std::string& StrAppendFormat(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
    return out;
}

}  // namespace kovanta
