/*
 * Serves the thumbnail pane's requests by passing them to the settings, the main frame and its
 * panes, the album document or the status tracker. The frame is looked up on each call, and a
 * request that needs it is dropped while it is missing. The one state kept here is the progress
 * job: BeginProgress starts it, AddProgress feeds it, and EndProgress or a share above 99 % ends
 * it.
 */
#include "viewer/browserappservices.h"

#include "album/albumdoc.h"
#include "browser/treeshellcustom.h"
#include "album/imageitem.h"
#include "browser/infodlgex.h"
#include "data/ids/kovanta.h"
#include "platform/ui/winapp.h"
#include "uikit/base/programsettings.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/statuspanes.h"
#include "viewer/viewersettings.h"

namespace {

CMainFrame* Frame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

}  // namespace

std::string CBrowserAppServices::GetWorkPath() {
    return g_settings.GetCurrentFolderText().StdString();
}

// TRUE turns status tracking and the album's folder watching on, FALSE turns both off. Tracking is
// switched even when no album document is open.
void CBrowserAppServices::PauseAlbumWatching(BOOL on) {
    // The status bar waits while the files change.
    kovanta::viewer::StatusTracker().EnableStatusTracking(on);
    CMainFrame* frame = Frame();
    auto* doc = frame ? dynamic_cast<CAlbumDoc*>(frame->GetActiveDocument()) : nullptr;
    if (!doc) return;
    if (on)
        doc->StartAlbumWatching();
    else
        doc->StopAlbumWatching();
}

void CBrowserAppServices::ChangeFolder(const std::string& folder) {
    // The setting is stored first and without a frame too; the frame is only given the text to
    // show.
    g_settings.SetWorkPath(CString(folder));
    if (CMainFrame* frame = Frame()) frame->SetFolderText(folder.c_str());
}

bool CBrowserAppServices::IsActiveView(const CView* view) {
    CMainFrame* frame = Frame();
    return frame && view && frame->GetActiveView() == view;
}

void CBrowserAppServices::SetActivePane(CView* view) {
    CMainFrame* frame = Frame();
    // Only the activation is skipped for a view that is active already; the pane kind below is set
    // again in any case.
    if (frame && view && frame->GetActiveView() != view) frame->SetActiveView(view, FALSE);
    // The folder tree is pane kind 1 to the frame's commands, the thumbnail pane kind 2.
    if (frame && view && view == frame->GetFolderTree()) frame->SetActivePaneKind(1);
    if (frame && view && view == frame->GetThumbContainer()) frame->SetActivePaneKind(2);
}

void CBrowserAppServices::ShowProgressText(const CString& text) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    frame->SetPaneTextById(ID_INDICATOR_PROMPT, text);
    frame->ResetPaneTexts();
}

// A total of zero or less leaves the job inactive, and the later AddProgress and EndProgress calls
// then do nothing.
void CBrowserAppServices::BeginProgress(double total) {
    // Nothing to load (a refresh that kept every thumbnail) shows no bar.
    if (total <= 0) return;
    ShowProgressText(LoadStr(IDS_STATUS_LOADING));
    m_progress.Begin();
    m_progress.SetAmount(total, TRUE);
}

void CBrowserAppServices::AddProgress(double done) {
    if (!m_progress.IsActive()) return;
    m_progress.AddWork(done, FALSE);
    // With a total of 2000, 1980 done is 99 % and the bar stays; at 2000 it is 100 % and the bar
    // goes without waiting for EndProgress.
    if (m_progress.GetPercent() > 99) EndProgress();
}

void CBrowserAppServices::EndProgress() {
    // The loader's own call may come after AddProgress has ended the bar; it must not write the
    // ready text over the prompt again.
    if (!m_progress.IsActive()) return;
    ShowProgressText(LoadStr(IDS_STATUS_READY));
    m_progress.End();
    m_progress.Reset(TRUE);
    // The prompt describes the list again once loading ends.
    kovanta::viewer::StatusTracker().UpdateStatusBar(TRUE);
}

void CBrowserAppServices::UpdateStatusBar() {
    kovanta::viewer::StatusTracker().UpdateStatusBar(TRUE);
}

void CBrowserAppServices::ShowProperties(std::shared_ptr<CImageItem> item, CWnd* parent) {
    // The dialog keeps the path: the list may drop the item while the dialog runs.
    if (item) kovanta::ShowImageProperties(item->GetFilePath(), parent);
}

void CBrowserAppServices::EditImage(const std::string& path) {
    g_settings.EditImage(CString(path), nullptr);
}

int CBrowserAppServices::GetViewMode() {
    // Selector 1 is the thumbnail list's entry of the view modes, the one SetViewMode writes.
    return int(g_settings.GetViewMode(1));
}

void CBrowserAppServices::SetViewMode(int mode) {
    g_settings.SetViewMode(DWORD(mode), 1);
}

void CBrowserAppServices::PasteFilesInAlbum() {
    CMainFrame* frame = Frame();
    CAlbumView* view = frame ? frame->GetAlbumView() : nullptr;
    if (view && view->m_hWnd) view->PasteFiles();
}
