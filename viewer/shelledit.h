// Editing a file with the desktop's own program, kept in a source of its own: the shell's
// header and the window layer's both define the show commands.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// Asks the desktop to edit `path`, else to open it. Empty on success, else the system's text
// for why neither could be done.
std::string ShellEditOrOpen(HWND owner, const std::string& path);

}  // namespace kovanta::viewer
