/*
 * Tries the shell's "edit" verb on a file, then "open", and turns a failure of the second into
 * errno text; the first failure is dropped.
 */
#include "viewer/shelledit.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/shell/launch.h"

namespace kovanta::viewer {

std::string ShellEditOrOpen(HWND owner, const std::string& path) {
    auto code = [](HINSTANCE answer) { return reinterpret_cast<std::intptr_t>(answer); };
    // ShellExecute answers with a number in the form of a handle: above 32 is success, anything
    // else an error code.
    if (code(::ShellExecute(owner, "edit", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
        return std::string();
    const std::intptr_t open =
        code(::ShellExecute(owner, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (open > 32) return std::string();
    switch (open) {
        case SE_ERR_FNF:
            return std::strerror(ENOENT);
        case SE_ERR_ACCESSDENIED:
            return std::strerror(EACCES);
        default:
            // No program of the desktop takes the file.
            return std::strerror(ENOEXEC);
    }
}

}  // namespace kovanta::viewer
