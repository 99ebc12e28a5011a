#include "uikit/base/appservices.h"

#include <string>

#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace kovanta {

bool ReplaceApplicationName(const char* name) {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    // Kept for the rest of the process: the application object may outlive every object of ours.
    static std::string* kept = new std::string;
    *kept = name;
    app->m_pszAppName = kept->c_str();
    return true;
}

HWND ApplicationMainWindow() {
    CWinApp* app = AfxGetApp();
    CWnd* window = app ? app->GetMainWnd() : nullptr;
    return window ? window->GetSafeHwnd() : nullptr;
}

void ShowStopMessage(const char* text, const char* caption) {
    ::MessageBox(nullptr, text, caption, MB_OK | MB_ICONHAND);
}

}  // namespace kovanta
