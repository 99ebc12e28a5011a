// CFrameWnd: the top-level window around views. It makes its view from a creation context,
// lays it out over its client area, keeps the active view, routes commands (active view, its
// document, the frame, the application), translates its accelerators and keeps its title as
// "document - application". Before one of its pop-up menus shows (WM_INITMENUPOPUP) the update
// handlers set its items (enable, check, radio, text); with m_bAutoMenuEnable an item whose
// command nobody handles is greyed. The system menu is left alone.
#pragma once

#include "platform/ui/view.h"

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();

    // Makes the window with the application's name as title and the creation context's view.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    using CWnd::Create;
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
                CWnd* parent = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = 0xE900);
    // The first pane fills the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // Sends WM_INITIALUPDATE to the views, activates the first one and shows the frame.
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    // The main window answers for the application: each modified document is offered for saving,
    // and Cancel keeps the session from ending. Other frames agree.
    LRESULT OnQueryEndSession(WPARAM, LPARAM);
    // The session ends (wParam TRUE) for the main window: the application keeps the unsaved work
    // when nobody could be asked (ENDSESSION_CRITICAL), the frame is destroyed with the windows
    // it owns, then the documents close.
    LRESULT OnEndSession(WPARAM ending, LPARAM how);
    void OnSetFocus(CWnd* old);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    // The lock-key panes of a status bar show their text while the lock is on.
    void OnUpdateKeyIndicator(CCmdUI* ui);

    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;
    CString m_strTitle;

protected:
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);

    CView* m_pViewActive = nullptr;

    DECLARE_MESSAGE_MAP()
};
