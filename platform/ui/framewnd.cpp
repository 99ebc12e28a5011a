/*
 * Implements the frame window that hosts a view, routes commands and keys, and closes documents.
 * Creation runs from LoadFrame or Create through OnCreate to OnCreateClient, which makes the view,
 * and RecalcLayout, which fits it to the client area. InitialUpdateFrame then picks the active
 * view; commands, focus and the title all depend on that pointer. The object deletes itself once
 * its window is gone, so code running after DestroyWindow must not touch members.
 */
#include "platform/ui/framewnd.h"

#include "platform/core/utf8.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/commandids.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
ON_MESSAGE(WM_ENDSESSION, OnEndSession)
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old) return;
    // The pointer changes before either view is told, so a handler that asks for the active view
    // already gets the new one. Setting the same view again does nothing.
    m_pViewActive = view;
    if (!notify) return;
    if (old) old->OnActivateView(FALSE, view, old);
    if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT, DWORD style, CWnd* parent, CCreateContext* context) {
    CWinApp* app = AfxGetApp();
    m_strTitle = app && app->m_pszAppName ? app->m_pszAppName : "";
    const RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    return Create(nullptr, m_strTitle, style & ~FWS_ADDTOTITLE, rect, parent, 0, context);
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       DWORD exStyle, CCreateContext* context) {
    if (m_strTitle.IsEmpty() && title) m_strTitle = title;
    // Only the left edge decides. With default placement the width and height must stay
    // CW_USEDEFAULT, since subtracting the equal edges would give 0; a rectangle from 100 to 500
    // gives a width of 400.
    const bool byDefault = rect.left == CW_USEDEFAULT;
    return CreateEx(exStyle, className, title, style, rect.left, rect.top,
                    byDefault ? CW_USEDEFAULT : rect.right - rect.left,
                    byDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr, nullptr, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Returning -1 makes window creation fail, so a frame whose view could not be made does not
    // come up.
    if (!OnCreateClient(cs, context)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (context && context->m_pNewViewClass) return CreateView(context) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->m_pNewViewClass) return nullptr;
    CObject* object = context->m_pNewViewClass->CreateObject();
    if (!object) return nullptr;
    // The class comes from the context at run time, so its kind is checked before the cast below;
    // an object that is no window is deleted here because nothing else owns it.
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete object;
        return nullptr;
    }
    auto* view = static_cast<CWnd*>(object);
    // A view whose window fails deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, id, context))
        return nullptr;
    return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Only the child with the first pane id is laid out, and it gets the whole client area.
    // Without such a child there is nothing to do.
    CWnd* pane = GetDlgItem(int(AFX_IDW_PANE_FIRST));
    if (!pane) return;
    RECT client;
    GetClientRect(&client);
    pane->MoveWindow(&client);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CDocument* doc = GetActiveDocument();
    CString title = m_strTitle;
    if (addToTitle && doc && !doc->GetTitle().IsEmpty())
        title = CString(kovanta::DisplayName(doc->GetTitle().StdString())) + CString(" - ") +
                m_strTitle;
    // This also runs on every idle update, so the caption is set only when it differs, sparing
    // needless window text changes.
    if (GetWindowText() != title.StdString()) SetWindowText(title);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    if (!GetActiveView()) {
        CWnd* pane = GetDlgItem(int(AFX_IDW_PANE_FIRST));
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView)))
            SetActiveView(static_cast<CView*>(pane), FALSE);
    }
    if (makeVisible) {
        // Views are filled before the frame is shown, and activated only after that.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        ActivateFrame();
        // The view is passed as both the new and the old one, because no other view loses the
        // activation.
        if (CView* view = GetActiveView()) view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
    BringWindowToTop();
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The active view (and through it its document) first, then the frame, then the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    // Without an accelerator table, or for messages outside the key range, the message goes on
    // untranslated.
    if (m_hAccelTable && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg) ? TRUE : FALSE;
    return FALSE;
}

void CFrameWnd::PostNcDestroy() {
    // Frames live on the heap and go with their windows.
    delete this;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, so the pane keeps its last size.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    // A refused save stops the close before any document is touched.
    if (app && app->m_pMainWnd == this) {
        // Closing the main window closes the application's documents.
        if (!app->SaveAllModified()) return;
        // The handle is copied because closing the documents may delete this object, after which
        // m_hWnd must not be read.
        const HWND hwnd = m_hWnd;
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(hwnd)) return;  // the frame went with its document (and is deleted)
    } else if (CDocument* doc = GetActiveDocument(); doc && !doc->CanCloseFrame(this)) {
        // For another frame its active document decides; a frame without one closes unasked.
        return;
    }
    DestroyWindow();
}

LRESULT CFrameWnd::OnQueryEndSession(WPARAM, LPARAM) {
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != this) return TRUE;
    // A false result refuses the end of the session; frames other than the main one always agree.
    return app->SaveAllModified();
}

LRESULT CFrameWnd::OnEndSession(WPARAM ending, LPARAM how) {
    CWinApp* app = AfxGetApp();
    if (!ending || !app || app->m_pMainWnd != this) return 0;
    if (how & ENDSESSION_CRITICAL) app->KeepUnsavedWork();
    // The frame goes first, with the windows it owns (a dialog may still be open), while the
    // documents they show still exist; then the documents close. The frame is gone after this.
    DestroyWindow();
    // Only the local pointer is used here, since the frame's members are gone.
    app->CloseAllDocuments(TRUE);
    return 0;
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    if (CView* view = GetActiveView()) {
        // The frame keeps no focus of its own while a view is active, so keys reach the view.
        view->SetFocus();
    } else {
        CWnd::OnSetFocus(old);
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu) {
    if (systemMenu || !popup) return;
    kovanta::ui::UpdateMenuCommandUI(popup->m_hMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui) {
    const int key = ui->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
                    : ui->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                    : VK_SCROLL;
    // The low bit of the key state is the toggle, on or off; the high bit would tell whether the
    // key is held down.
    ui->Enable(::GetKeyState(key) & 1);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    OnUpdateFrameTitle(TRUE);
    return 0;
}
