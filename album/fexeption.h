// The failure of a file operation: the text to show and the system's error code. Codes are the
// system's errno values; 0 means the failure has no system code (a missing name, a refused
// operation, the user's cancel). Thrown and caught by value inside CFileOps only.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CFExeption {
public:
    // The system's message for `code`.
    explicit CFExeption(DWORD code);
    // A text of our own; the code is 0.
    explicit CFExeption(const CString& text);

    const CString& GetText() const { return m_text; }
    DWORD GetCode() const { return m_code; }

private:
    CString m_text;
    DWORD m_code = 0;
};

namespace kovanta {

// The system's message for an errno value, in the C locale's words.
std::string SystemErrorText(int code);

}  // namespace kovanta
