#include "viewer/albumviewhostimpl.h"

#include "platform/ui/winapp.h"
#include "viewer/mainframe.h"
#include "viewer/viewersettings.h"

namespace {
// The album's entry of the settings' view modes (the thumbnail list's is 1).
constexpr int kAlbumModeSelector = 0;
}  // namespace

void CKovantaAlbumViewHost::SetActivePaneKind(int kind) {
    CWinApp* app = AfxGetApp();
    if (auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr)
        frame->SetActivePaneKind(kind);
}

int CKovantaAlbumViewHost::GetAlbumZoomMode() {
    return int(g_settings.GetViewMode(kAlbumModeSelector));
}

void CKovantaAlbumViewHost::SetAlbumZoomMode(int mode) {
    g_settings.SetViewMode(DWORD(mode), kAlbumModeSelector);
}
