// The frame's entries for the information pane, help and the settings: F1, the Help menu,
// Website, Preferences and the clicked thumbnail the status tracker reports.
#include "data/ids/kovanta.h"
#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"
#include "uikit/aboutdlg.h"
#include "uikit/base/aboutoeminfo.h"
#include "uikit/base/programsettings.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/preferencesdlg.h"
#include "viewer/statuspanes.h"

namespace {
// The help file the Help menu opens; the help launcher finds its compiled form.
constexpr const char* kHelpFile = "Kovanta.chm";
}  // namespace

LRESULT CMainFrame::OnHelpInfo(WPARAM, LPARAM) {
    kovanta::viewer::StatusTracker().ShowContextHelp();
    return TRUE;
}

void CMainFrame::OnHelpCommand(UINT id) {
    const UINT command = id == ID_HELP_INDEX    ? kHelpIndex
                         : id == ID_HELP_SEARCH ? kHelpSearch
                                                : kHelpContents;
    OpenHelpTopic(kHelpFile, command, 0);
}

void CMainFrame::OnHelpWebsite() {
    CAboutOemInfo info;
    if (!info.Load()) return;
    OpenBrandingWebAddress(info);
}

void CMainFrame::OnEditPreferences() {
    CPreferencesDlg dialog(this);
    dialog.DoModal();
}

LRESULT CMainFrame::OnItemClicked(WPARAM, LPARAM lParam) {
    std::string path;
    // The message owns its copy of the path; anything else is not a path of ours.
    if (!kovanta::viewer::TakeClickedPath(lParam, path)) return 0;
    if (m_info && ::IsWindow(m_info->m_hWnd)) m_info->ShowFileInfo(path);
    return 0;
}
