/*
 * Carries out what the album view asks by finding the main frame afresh on each call and passing
 * the request to the frame or one of its panes. The stored zoom mode and the status bar go to the
 * settings and the status tracker, which need no frame. While the frame or the pane is missing,
 * getters answer null, zero or FALSE and setters do nothing, so callers may ask during start-up
 * and closing.
 */
#include "viewer/albumviewhostimpl.h"

#include "browser/thumblistctrl.h"
#include "platform/ui/winapp.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/statuspanes.h"
#include "viewer/viewersettings.h"

namespace {
// The album's entry of the settings' view modes (the thumbnail list's is 1).
constexpr int kAlbumModeSelector = 0;

CMainFrame* MainFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

CThumbListCtrl* ThumbList() {
    CMainFrame* frame = MainFrame();
    CThumbContainer* thumbs = frame ? frame->GetThumbContainer() : nullptr;
    return thumbs ? thumbs->GetListCtrl() : nullptr;
}
}  // namespace

CWnd* CKovantaAlbumViewHost::GetMainWindow() {
    return MainFrame();
}

int CKovantaAlbumViewHost::GetThumbnailViewMode() {
    const CThumbListCtrl* list = ThumbList();
    // The list object can exist without its window, so the handle is tested too; in both cases the
    // answer is 0.
    return list && list->m_hWnd ? list->GetViewMode() : 0;
}

void CKovantaAlbumViewHost::SetThumbnailViewMode(int mode) {
    CMainFrame* frame = MainFrame();
    if (CThumbContainer* thumbs = frame ? frame->GetThumbContainer() : nullptr)
        thumbs->SetViewMode(mode);
}

BOOL CKovantaAlbumViewHost::CycleAlbumZoom() {
    CMainFrame* frame = MainFrame();
    CAlbumView* view = frame ? frame->GetAlbumView() : nullptr;
    // FALSE tells the caller that no zoom step was made.
    if (!view || !view->m_hWnd) return FALSE;
    view->CycleZoom();
    return TRUE;
}

BOOL CKovantaAlbumViewHost::GetFrameBox(int index, RECT* rect) {
    CMainFrame* frame = MainFrame();
    return frame && frame->GetPaneFrameRect(index, rect);
}

void CKovantaAlbumViewHost::SetActivePaneKind(int kind) {
    CWinApp* app = AfxGetApp();
    if (auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr)
        frame->SetActivePaneKind(kind);
}

int CKovantaAlbumViewHost::GetAlbumZoomMode() {
    // This is the stored setting, not the state of an open view.
    return int(g_settings.GetViewMode(kAlbumModeSelector));
}

void CKovantaAlbumViewHost::SetAlbumZoomMode(int mode) {
    g_settings.SetViewMode(DWORD(mode), kAlbumModeSelector);
}

void CKovantaAlbumViewHost::UpdateStatusBar(BOOL force) {
    kovanta::viewer::StatusTracker().UpdateStatusBar(force);
}
