#include "viewer/browserappservices.h"

#include "album/albumdoc.h"
#include "data/ids/kovanta.h"
#include "platform/ui/winapp.h"
#include "uikit/base/programsettings.h"
#include "viewer/mainframe.h"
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

void CBrowserAppServices::PauseAlbumWatching(BOOL on) {
    CMainFrame* frame = Frame();
    auto* doc = frame ? dynamic_cast<CAlbumDoc*>(frame->GetActiveDocument()) : nullptr;
    if (!doc) return;
    if (on)
        doc->StartAlbumWatching();
    else
        doc->StopAlbumWatching();
}

void CBrowserAppServices::ChangeFolder(const std::string& folder) {
    g_settings.SetWorkPath(CString(folder));
    if (CMainFrame* frame = Frame()) frame->SetFolderText(folder.c_str());
}

bool CBrowserAppServices::IsActiveView(const CView* view) {
    CMainFrame* frame = Frame();
    return frame && view && frame->GetActiveView() == view;
}

void CBrowserAppServices::SetActivePane(CView* view) {
    CMainFrame* frame = Frame();
    if (frame && view && frame->GetActiveView() != view) frame->SetActiveView(view, FALSE);
}

void CBrowserAppServices::ShowProgressText(const CString& text) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    frame->SetPaneTextById(ID_INDICATOR_PROMPT, text);
    frame->ResetPaneTexts();
}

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
    if (m_progress.GetPercent() > 99) EndProgress();
}

void CBrowserAppServices::EndProgress() {
    if (!m_progress.IsActive()) return;
    ShowProgressText(LoadStr(IDS_STATUS_READY));
    m_progress.End();
    m_progress.Reset(TRUE);
}

void CBrowserAppServices::EditImage(const std::string& path) {
    g_settings.EditImage(CString(path), nullptr);
}

int CBrowserAppServices::GetViewMode() {
    return int(g_settings.GetViewMode(1));
}

void CBrowserAppServices::SetViewMode(int mode) {
    g_settings.SetViewMode(DWORD(mode), 1);
}
