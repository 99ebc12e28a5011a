// Starting programs and opening documents and web addresses with the desktop's default
// application. Everything starts with an argument vector, detached and reaped; nothing is
// handed to a shell or put into one command string.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta {

// Starts `program` with `args` (not counting the program itself); false when it cannot start.
bool LaunchProgram(const std::string& program, const std::vector<std::string>& args);
// Opens an existing file or folder with the desktop's default application (xdg-open). The path
// is made absolute first, so it can never be read as an option or an address.
bool OpenDocument(const std::string& path);
// Whether `url` is an http or https address without blanks or control characters.
bool IsWebAddress(const std::string& url);
// Opens a web address with the desktop's browser; anything but IsWebAddress is refused.
bool OpenWebAddress(const std::string& url);

}  // namespace kovanta

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// The shell's "open" (or no verb) on a web address ("www." alone means http) or a document,
// which goes to its default application; nothing is run as a program. "edit" and other verbs,
// for which the desktop keeps no separate application, answer SE_ERR_NOASSOC, so that callers
// fall back to "open". Answers a value above 32 on success, else SE_ERR_FNF (no such file),
// SE_ERR_ACCESSDENIED (an address that is not http or https) or SE_ERR_NOASSOC.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder,
                       int show);
