/*
 * Keeps a document's title, path, modified flag and list of views, and runs saving and closing.
 * Views are linked both ways, and AddView and RemoveView change both sides before
 * OnChangedViewList reacts. With m_bAutoDelete set, removing the last view closes and deletes the
 * document, so callers must not use it after a call that can empty the list. Save commands pass
 * through DoSave, which prompts when it has no path.
 */
#include "platform/ui/document.h"

#include <algorithm>
#include <string>

#include "platform/core/utf8.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/commandids.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views that outlive their document forget it.
    for (CView* view : m_viewList) view->m_pDocument = nullptr;
    // The template drops its pointer here; without this it would go on handing out a deleted
    // document.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
    m_strTitle = title;
    UpdateFrameTitles();
}

void CDocument::UpdateFrameTitles() {
    for (CView* view : m_viewList) {
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCSTR path, BOOL addToMRU) {
    m_strPathName = path ? path : "";
    const std::string& p = m_strPathName.StdString();
    const size_t slash = p.find_last_of('/');
    // The title is what follows the last slash: "/data/a/report.txt" gives "report.txt". A path
    // without a slash is used whole.
    SetTitle(slash == std::string::npos ? p.c_str() : p.c_str() + slash + 1);
    if (addToMRU) {
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
    }
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) return;
    // A view belongs to one document at a time. Taking the last view from the other document may
    // delete that one, so it is not used again here.
    if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    // Must come before OnChangedViewList, which may delete this document.
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const {
    return kovanta::ui::FirstPosition(m_viewList);
}

CView* CDocument::GetNextView(POSITION& pos) const {
    return kovanta::ui::NextAt(m_viewList, pos);
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // A view may leave the list while it updates.
    const std::vector<CView*> views = m_viewList;
    // The walk uses a copy, and each view is looked up in the live list first, so a pointer to a
    // view removed meanwhile is compared but not followed. Views added during the walk are not
    // called.
    for (CView* view : views) {
        if (view != sender &&
            std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
            view->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // Without a path, the next save asks for a name.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Loads nothing itself: it ignores the path and only empties the document, so reading the file is
// up to an override.
BOOL CDocument::OnOpenDocument(LPCSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // closing the frames must not delete the document under us
    // Each pass takes the front view out, through its frame's destruction or through RemoveView,
    // so the loop ends. The list is read afresh every time because one frame may take several
    // views with it.
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        // A frame already on its way out leaves the view to go with it.
        if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // The object may be gone after this, so neither this method nor its callers may touch it
    // afterwards.
    if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on and drop the contents: nothing was changed, the save succeeded,
// or the answer was No. Cancel and a failed or abandoned save give FALSE.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    const int slash = name.ReverseFind('/');
    if (slash >= 0) name = name.Mid(slash + 1);
    if (name.IsEmpty()) name = "Untitled";
    // The question is a text of the bundle; its "%s" is replaced by the name as plain text, so
    // that a translation can never make the name a format of its own. A control character in the
    // name shows escaped.
    std::string question = kovanta::LoadString(IDS_SAVE_CHANGES_QUESTION);
    // Only the first "%s" is replaced; a text without one is shown unchanged.
    if (const std::size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, kovanta::DisplayName(name.StdString()));
    const CString prompt(question);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoFileSave();
        default:
            return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    // Another frame on the document keeps it alive; the last one asks about saving.
    for (CView* view : m_viewList) {
        if (view->GetParentFrame() != frame) return TRUE;
    }
    return SaveModified();
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) {
        // With auto-delete on, this call deletes the document, hence the return before the titles
        // are touched.
        OnCloseDocument();
        return;
    }
    UpdateFrameTitles();
}

BOOL CDocument::DoSave(LPCSTR path, BOOL replace) {
    // A copy is needed because DoFileSave passes a pointer into m_strPathName, which SetPathName
    // later overwrites.
    CString newName = path ? path : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (replace && newName.IsEmpty()) newName = m_strTitle;
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(newName, "Save As", 0, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    // The new name is taken over only once the save has succeeded; with `replace` FALSE the
    // document keeps its old path and title, as for a saved copy.
    if (replace) SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The document's own handlers come first; the template sees only commands they leave
    // unhandled.
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}

void CDocument::OnFileSave() {
    DoFileSave();
}
void CDocument::OnFileSaveAs() {
    DoSave(nullptr, TRUE);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}
