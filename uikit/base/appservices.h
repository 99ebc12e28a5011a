// The toolkit's services reach the framework's application object and message box through these
// calls, kept in a source of their own: the framework's window constants and the resource
// scripts' constants (platform/res/resdefs.h, included by the resource id headers) share names,
// so no source includes both.
#pragma once

#include "platform/core/wintypes.h"

namespace kovanta {

// Replaces the application object's name (window titles, message-box captions) with `name`;
// false when there is no application object.
bool ReplaceApplicationName(const char* name);
// The application's main window; NULL when there is none.
HWND ApplicationMainWindow();
// The process-wide message box without owner, with the stop icon and an OK button.
void ShowStopMessage(const char* text, const char* caption);

}  // namespace kovanta
