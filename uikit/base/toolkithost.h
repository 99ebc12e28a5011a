// What the toolkit's window-free services need of the window layer above them: the application
// object's name, the main window and the process-wide message box. The window layer implements
// ToolkitHost and installs it at start-up, before the language bundle is loaded; until then (and
// in programs without windows) there is no application object and no main window, and a message
// box is written to standard error instead of being shown.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

namespace kovanta {

// The message-box style the toolkit's services use: the stop icon (MB_ICONHAND) with an OK
// button (MB_OK, 0).
constexpr UINT kMessageBoxStopIcon = 0x00000010;

class ToolkitHost {
public:
    virtual ~ToolkitHost() = default;
    // Replaces the application object's name (window titles and message-box captions); false
    // when there is no application object.
    virtual bool SetApplicationName(const CString& name) = 0;
    // The application's main window; NULL when there is none.
    virtual HWND MainWindow() = 0;
    // Shows the process-wide message box (the skinned one once it exists) and returns the
    // button chosen.
    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) = 0;
};

// Installs the host (not owned; it must outlive its use); NULL removes it.
void SetToolkitHost(ToolkitHost* host);
ToolkitHost* GetToolkitHost();

// The message box of the installed host; without one the texts go to standard error and the
// answer is IDOK (1).
int ToolkitMessageBox(HWND owner, const CString& text, const CString& caption, UINT type);

}  // namespace kovanta
