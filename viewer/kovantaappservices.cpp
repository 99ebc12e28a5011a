#include "viewer/kovantaappservices.h"

#include "platform/ui/winapp.h"
#include "uikit/base/appservices.h"
#include "viewer/kovantaapp.h"
#include "viewer/viewersettings.h"

void CKovantaAppServices::EnableStatusTracking(BOOL) {}

std::string CKovantaAppServices::GetCurrentFolderText() {
    return g_settings.GetCurrentFolderText().StdString();
}

ISyncMgr* CKovantaAppServices::GetSyncMgr() {
    CKovantaApp* app = KovantaApp();
    return app ? app->GetSyncMgr() : nullptr;
}

void CKovantaAppServices::EditImage(const std::string& path, const std::string& switchArg) {
    g_settings.EditImage(CString(path), switchArg.empty() ? nullptr : switchArg.c_str());
}

HWND CKovantaAppServices::GetMainWindow() {
    return kovanta::ApplicationMainWindow();
}

void CKovantaAppServices::StopThumbWatching() {}

void CKovantaAppServices::WatchThumbFolder(const std::string&) {}

void CKovantaAppServices::AddToRecentFileList(const std::string& path) {
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path.c_str());
}
