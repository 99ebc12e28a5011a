#include "album/fexeption.h"

#include <cstring>

namespace kovanta {

std::string SystemErrorText(int code) {
    char buffer[256] = {};
    // The GNU form answers a pointer that may or may not be the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

}  // namespace kovanta

CFExeption::CFExeption(DWORD code) : m_text(kovanta::SystemErrorText(int(code))), m_code(code) {}

CFExeption::CFExeption(const CString& text) : m_text(text), m_code(0) {}
