/*
 * Passes the album document's requests on to the global settings object, the status tracker or the
 * running application, and keeps no state of its own: the application and its window are looked up
 * again at each call, so a missing one makes the request do nothing or answer null.
 */
#include "viewer/kovantaappservices.h"

#include "platform/ui/winapp.h"
#include "uikit/base/appservices.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "viewer/kovantaapp.h"
#include "viewer/mainframe.h"
#include "viewer/statuspanes.h"
#include "viewer/viewersettings.h"

void CKovantaAppServices::EnableStatusTracking(BOOL enable) {
    kovanta::viewer::StatusTracker().EnableStatusTracking(enable);
}

std::string CKovantaAppServices::GetCurrentFolderText() {
    return g_settings.GetCurrentFolderText().StdString();
}

std::string CKovantaAppServices::GetLogFolder() {
    return g_settings.m_logPath.StdString();
}

ISyncMgr* CKovantaAppServices::GetSyncMgr() {
    CKovantaApp* app = KovantaApp();
    return app ? app->GetSyncMgr() : nullptr;
}

void CKovantaAppServices::EditImage(const std::string& path, const std::string& switchArg) {
    // An empty switch goes on as a null pointer, not as an empty string.
    g_settings.EditImage(CString(path), switchArg.empty() ? nullptr : switchArg.c_str());
}

HWND CKovantaAppServices::GetMainWindow() {
    return kovanta::ApplicationMainWindow();
}

namespace {

// Null as soon as one link is missing, or when the main window is not a CMainFrame, so callers
// test the result.
CThumbListCtrl* ThumbList() {
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    CThumbContainer* thumbs = frame ? frame->GetThumbContainer() : nullptr;
    return thumbs ? thumbs->GetListCtrl() : nullptr;
}

}  // namespace

void CKovantaAppServices::StopThumbWatching() {
    if (CThumbListCtrl* list = ThumbList()) list->StopWatching();
}

void CKovantaAppServices::WatchThumbFolder(const std::string& folder) {
    if (CThumbListCtrl* list = ThumbList()) list->Watch(folder);
}

void CKovantaAppServices::AddToRecentFileList(const std::string& path) {
    // Any CWinApp will do here, while GetSyncMgr needs a CKovantaApp.
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path.c_str());
}
