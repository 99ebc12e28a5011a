// The main frame's entries that reach the album view: its answers for the commands the frame
// decides, zoom, Select All Pages, Refresh, the album model's registered messages and the
// relayout of the first idle pass.

#include "album/albumdoc.h"
#include "platform/ui/winapi.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "browser/shelltreectrl.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"

namespace kovanta::viewer {
// Registering the same string gives the same id throughout the Windows session, but the number is
// known only at run time, so it can't serve as a case label.
const UINT kLinkChangeMessage = ::RegisterWindowMessage("LINK~CHANGE");
const UINT kUndoChangeMessage = ::RegisterWindowMessage("UNDO~CHANGE");
}  // namespace kovanta::viewer

void CMainFrame::AskAlbumView(kovanta::viewer::PaneAnswers& answers) const {
    // Without a view window, the fields of `answers` keep whatever the caller put in them.
    if (!m_albumView || !m_albumView->m_hWnd) return;
    answers.albumNotEmpty = m_albumView->IsAlbumNotEmpty();
    answers.albumHasPages = m_albumView->HasPages();
    answers.albumCanEditText = m_albumView->CanEditText();
    answers.albumCanEditImage = m_albumView->CanEditImage();
    answers.albumHasSelection = m_albumView->HasSelection();
    answers.albumCanPaste = m_albumView->CanPaste();
    // Zoom needs the container as well as the view, the same condition the zoom handlers below
    // test.
    answers.albumCanZoom = m_container != nullptr;
}

void CMainFrame::DoPendingRelayout() {
    if (!m_bPendingRelayout) return;
    // Cleared before the calls, so an idle pass entered during them doesn't start the relayout
    // again.
    m_bPendingRelayout = FALSE;
    if (m_container) m_container->RecalcLayout();
    if (m_tree) m_tree->Refresh();
}

void CMainFrame::OnViewZoom(UINT id) {
    if (m_albumView && m_container) m_albumView->OnViewZoom(id);
}

void CMainFrame::OnUpdateViewZoom(CCmdUI* ui) {
    if (m_albumView && m_container)
        m_albumView->OnUpdateViewZoom(ui);
    else
        ui->Enable(FALSE);
}

void CMainFrame::OnZoomStep(UINT id) {
    if (m_albumView && m_container) m_albumView->OnZoomStep(id);
}

void CMainFrame::OnLayoutSelectAll() {
    if (!m_albumView) return;
    m_albumView->SelectAllPages();
    SetActiveView(m_albumView, FALSE);
    // Posted, not sent: the view handles it after this command has returned to the message loop.
    m_albumView->PostMessage(WM_SETFOCUS);
}

void CMainFrame::OnEditSelectAllThumbs() {
    if (!m_thumbs) return;
    const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    m_thumbs->OnSelectAll();
    ::SetCursor(previous);
}

void CMainFrame::OnSelectAll() {
    const HWND focus = ::GetFocus();
    if (!focus) return;
    // IsChild covers descendants at any depth but not the pane itself, hence the separate
    // comparison.
    auto within = [focus](CWnd* pane) {
        return pane && pane->m_hWnd && (focus == pane->m_hWnd || ::IsChild(pane->m_hWnd, focus));
    };
    if (within(m_thumbs)) {
        // A name being edited in the list takes the keys as an edit does: its whole text.
        if (CThumbListCtrl* list = m_thumbs->GetListCtrl(); list && list->GetEditControl() &&
                                                            list->GetEditControl()->m_hWnd == focus) {
            ::SendMessage(focus, EM_SETSEL, 0, -1);
            return;
        }
        m_thumbs->OnSelectAll();
    } else if (within(m_container)) {
        // Goes through the menu command's handler so that the view also becomes the active one.
        // Focus in any other pane selects nothing.
        OnLayoutSelectAll();
    }
}

LRESULT CMainFrame::OnLinkChange(WPARAM, LPARAM) {
    if (m_albumView) {
        m_albumView->RecheckImageFiles();
        m_albumView->RefreshItems();
    }
    return 0;
}

LRESULT CMainFrame::OnUndoChange(WPARAM, LPARAM) {
    UpdateAlbumToolbar();
    return 0;
}

void CMainFrame::OnLayoutDeleteAll() {
    if (m_albumView && m_albumView->m_hWnd) m_albumView->OnAlbumDeleteAll();
    // Runs even when there is no view to empty.
    UpdateAlbumToolbar();
}

void CMainFrame::OnFileInsertAlbum() {
    if (m_albumView && m_albumView->m_hWnd) m_albumView->OnInsertAlbum();
    UpdateAlbumToolbar();
}

void CMainFrame::OnThumbnailSize(UINT id) {
    // The menu ids must be consecutive, in mode order: the first gives 0 + 1 = 1 (Large), the one
    // three above it gives 3 + 1 = 4 (Detail).
    if (m_thumbs) m_thumbs->SetViewMode(int(id - ID_VIEW_LARGE_THUMBNAILS) + 1);
}

// ---- the folder pane's entries ----

LRESULT CMainFrame::OnDeviceChange(WPARAM event, LPARAM data) {
    // Sent, not posted, because `data` may point to a structure valid only during this message,
    // and the tree's result is the reply. With no tree, TRUE grants a device query.
    if (m_tree && m_tree->GetTree()) return m_tree->GetTree()->SendMessage(WM_DEVICECHANGE, event, data);
    return TRUE;
}
