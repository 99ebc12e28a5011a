// CWnd: the framework object of a window. It binds itself to the window it creates (or attaches
// to), receives the window's messages through WindowProc, looks them up in its message map
// chain and leaves the rest to the default procedure. Commands from menus, accelerators and
// controls arrive as WM_COMMAND and route through OnCmdMsg.
#pragma once

#include <string>

#include "platform/core/cstring.h"
#include "platform/gdi/dc.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/winapi.h"

class CWnd;
class CMenu;
class CScrollBar;  // the scroll-bar control; null for a window's own bars

// The thread's record of the message being handled (window, message, wParam, lParam, time,
// point) and of the last message its loop took.
struct AFX_THREAD_STATE {
    // Filled by AfxCallWndProc for the length of one WindowProc call and then put back to the
    // outer message. Its time and pt are filled in by GetCurrentMessage.
    MSG m_lastSentMsg{};
    // Copied by CWinThread::PumpMessage as soon as a message is taken, before pre-translation.
    MSG m_msgCur{};
};
// The answer is never null and points to the calling thread's own record, so it must not be handed
// to another thread.
AFX_THREAD_STATE* AfxGetThreadState();

// The window procedure of every window bound to a CWnd.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls pWnd->WindowProc with the thread's current-message record set for the call.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Objects come in two kinds. A bound object is registered with its window, receives its messages
// and destroys the window in its destructor; a temporary one carries a handle for calls and
// receives nothing. The binding is one to one. When the window ends first, AfxCallWndProc unbinds
// the object and calls PostNcDestroy. When the object ends first, the destructor unbinds it before
// it destroys the window, so no handler runs on a half-destroyed object.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd();
    // Destroys the window only if this object is the one bound to it. Handlers and PostNcDestroy
    // do not run for that destruction, so a class that depends on them calls DestroyWindow
    // beforehand.
    ~CWnd() override;

    // Places in the z-order for SetWindowPos.
    static const CWnd wndTop;
    // A place holds a z-order constant in m_hWnd and stands for no window. Pass its address as
    // insertAfter and use it for nothing else.
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Null while the object has no window. Bound objects change it through CreateEx, Attach and
    // Detach, which keep the window's link back to the object in step; setting it by hand gives an
    // object that receives no messages.
    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to a window, or a temporary one that lives until the thread's next idle
    // pass (null for no window).
    static CWnd* FromHandle(HWND hwnd);
    // Answers the registered object or null and creates nothing. Use it to learn whether a window
    // has an object of its own, or to reach overridden methods, since a temporary from FromHandle
    // is a plain CWnd.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Ends the temporary objects of the calling thread. The base CWinThread::OnIdle calls it on
    // pass 1, so do not keep a pointer from FromHandle across a return to the message loop; keep
    // the HWND and look it up again.
    static void DeleteTempMap();

    // Answers FALSE for a null handle, for an object that already has a window and for a window
    // that already has an object. The window procedure is left as it is, so messages reach the
    // object only if it is AfxWndProc already; SubclassWindow handles the other case.
    BOOL Attach(HWND hwnd);
    // Gives up the window without destroying it and returns its handle, or null if there was none.
    // The window procedure and m_pfnSuper stay as they are; UnsubclassWindow resets them too.
    HWND Detach();
    // Binds the object to an existing window and routes the window's messages through it; the
    // window's own procedure becomes the default procedure. PreSubclassWindow runs last.
    BOOL SubclassWindow(HWND hwnd);
    // SubclassWindow for the child `id` of `parent` (a control of a dialog template); FALSE when
    // there is no such child or it already has an object.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Puts the saved procedure back while m_hWnd is still valid and then detaches. The window
    // lives on, and the caller gets its handle.
    HWND UnsubclassWindow();
    // Called once the object has subclassed an existing window (SubclassWindow, SubclassDlgItem,
    // DDX_Control), before the window's next message reaches it. A control that builds its parts
    // at WM_CREATE when made in code builds them here when it comes from a dialog template,
    // whose windows hear WM_CREATE before any object is bound to them. Nothing by default.
    virtual void PreSubclassWindow();

    // The class name may be null for the framework's default window class.
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menuOrId,
                          LPVOID param = nullptr);
    // Turns the edges into a position and a size: a rectangle from (10, 20) to (110, 70) gives 10,
    // 20 and 100 by 50. The id travels in the menu argument, where a child window's id belongs. A
    // null parent is allowed and gives a null parent handle.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    // Adds WS_CHILD whatever style is given, so the id is taken as a child id and not as a menu
    // handle.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID context = nullptr);
    // Answers FALSE without a window. The binding ends during the call, when WM_NCDESTROY arrives
    // and PostNcDestroy runs, so an object that deletes itself there must not be used after this
    // returns.
    virtual BOOL DestroyWindow();
    // The last chance to change class, style, place or size, since CreateEx builds the window from
    // cs as this leaves it. FALSE cancels the creation and leads to PostNcDestroy, so an object
    // that deletes itself there is already gone when CreateEx answers FALSE.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // After WM_NCDESTROY, when the object no longer has a window; may delete the object.
    virtual void PostNcDestroy();

    // Messages of a bound window enter here. An override that does not call the base skips both
    // the message map and the default procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Reached from WindowProc for messages nobody took and from Default for those a handler passes
    // on, so an override sees both.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE means the message was taken and its answer stored; on FALSE the result is left alone
    // and WindowProc asks the default procedure. A null result pointer is accepted.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The low word of wParam is the id and the high word the code; lParam is the control's window,
    // or 0 for a menu or accelerator. With lParam 0, wParam 0x00010064 is id 100 from an
    // accelerator. TRUE is also the answer for a command refused as disabled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // lParam must point at an NMHDR that stays valid during the call; a null one answers FALSE.
    // OnWndMsg starts the answer at 0, so a handler that sets nothing leaves 0.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this window sent to its parent, offered back to it before the parent's
    // own map (WM_NOTIFY only); TRUE when it took it and the parent is to leave it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Looks for a reflected entry through this control's own OnCmdMsg. An override of
    // OnChildNotify can call it directly; it answers FALSE for anything but WM_NOTIFY.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // TRUE means the message is used up and is neither translated nor dispatched.
    // WalkPreTranslateTree asks the target window before its parents, so an inner window can claim
    // a key before the main window's accelerators see it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers the message to PreTranslateMessage of its window and each parent up to `stop`.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    // The default procedure for the message being handled.
    LRESULT Default();
    // Adds the time and cursor position to the thread's record and returns its address. The next
    // message handled on the thread overwrites the record, so copy whatever must last.
    static const MSG* GetCurrentMessage();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Returns before the message is handled, so anything lParam points to must stay valid until
    // then.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // With deep set, grandchildren and lower levels are reached too. With onlyPermanent set, a
    // window without a bound object is skipped, but its children are still visited. The base
    // OnIdle sets both, so update requests reach bound windows at any depth.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL deep = TRUE, BOOL onlyPermanent = FALSE) const;

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);

    // The thread's caret, given to this window (winapi.h).
    BOOL CreateSolidCaret(int width, int height) { return ::CreateCaret(m_hWnd, nullptr, width, height); }
    void ShowCaret() { ::ShowCaret(m_hWnd); }
    void HideCaret() { ::HideCaret(m_hWnd); }
    static void SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
    static CPoint GetCaretPos();
    BOOL KillTimer(UINT_PTR id);

    // The answer may be a temporary object, as with the other lookups here that go through
    // FromHandle, so use it at once and do not store it.
    CWnd* GetParent() const;
    // The object given to SetOwner comes first, then the parent, then the system's owner window;
    // null when there is none of these.
    CWnd* GetOwner() const;
    // Keeps the pointer without owning it, and nothing resets it when that object ends. The owner
    // must outlive its use here or be replaced with null first.
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // Climbs only while WS_CHILD is set, so a window that is not a child answers itself, and an
    // owned popup is not followed to its owner.
    CWnd* GetTopLevelParent() const;
    CWnd* SetParent(CWnd* newParent);
    CWnd* GetDlgItem(int id) const;
    // The child `id`'s text, number and check state; nothing happens (and empty text, 0 or
    // unchecked comes back) when there is no such child.
    void SetDlgItemText(int id, LPCSTR text);
    // The string takes the text at its full length, while the buffer form below cuts it to what
    // fits in size, terminator included.
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, LPSTR buffer, int size) const;
    // The flag decides how the same bits are read: 4294967295 is written as -1 when signed and as
    // 4294967295 when not.
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    // A whole decimal number, blanks around it allowed; `translated` FALSE (and 0) when the
    // text holds none, or a negative one while `isSigned` is FALSE.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Sets each id from firstId to lastId, so the group's ids must be consecutive. For 10 to 12
    // with checkId 11, buttons 10 and 12 are cleared and 11 is checked; a checkId outside the
    // range clears the whole group.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // Answers the first checked id in the range. Since 0 means that none is checked, a button with
    // id 0 could not be told apart from that.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    // A missing control gives 0, which looks the same as a control that answers 0.
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id);
    BOOL IsChild(const CWnd* wnd) const;
    DWORD GetStyle() const { return DWORD(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
    // Clears the remove bits and then sets the add bits, so a bit in both ends up set: style 0x5
    // with remove 0x4 and add 0x2 gives 0x3. If nothing changes the answer is FALSE and flags are
    // ignored. Pass SWP_FRAMECHANGED in flags when a border or caption bit changes, so that the
    // frame is computed again.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR buffer, int size) const;
    void GetWindowText(CString& text) const { text = GetWindowText(); }
    std::string GetWindowText() const;
    int GetWindowTextLength() const;

    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    // A null insertAfter means the top of the z-order, so pass SWP_NOZORDER to keep the present
    // order. The static places work here because only their m_hWnd is read.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void BringWindowToTop();
    // Centres the window over its owner (or `alternateOwner`), over its parent for a child
    // window, or on the screen's work area without either; it stays on the work area.
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Gives screen coordinates for a child too, so convert them with the parent's ScreenToClient
    // before moving a child by them.
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;

    // A context on the backing image for drawing outside WM_PAINT; give it back with ReleaseDC.
    // GetDC draws in the client area, GetWindowDC in the whole window (its non-client frame
    // included), in window coordinates.
    CDC* GetDC();
    CDC* GetWindowDC();
    // The context must come from GetDC or GetWindowDC of this same window. Null is accepted and
    // answers 0.
    int ReleaseDC(CDC* dc);
    // After success the system owns the region, so the caller must neither change nor delete it.
    int SetWindowRgn(HRGN region, BOOL redraw);

    // The window's own scroll bars (SB_HORZ, SB_VERT).
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    // The caller fills in cbSize and fMask here, while GetScrollInfo sets them itself. TRUE says
    // only that info was not null; it does not report the resulting position.
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) {
        return ::SetScrollPos(m_hWnd, bar, pos, redraw);
    }
    void GetScrollRange(int bar, int* min, int* max) const {
        ::GetScrollRange(m_hWnd, bar, min, max);
    }
    void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, bar, min, max, redraw);
    }
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, int(bar), show); }
    BOOL EnableScrollBar(int bars, UINT arrows = ESB_DISABLE_BOTH) {
        return ::EnableScrollBar(m_hWnd, UINT(bars), arrows);
    }
    void ScrollWindow(int dx, int dy, const RECT* scrollRect = nullptr,
                      const RECT* clipRect = nullptr) {
        ::ScrollWindow(m_hWnd, dx, dy, scrollRect, clipRect);
    }

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // Runs messages until EndModalLoop (or the window goes); a WM_QUIT that arrives meanwhile
    // ends the loop and is posted again for the loop outside. Answers EndModalLoop's result,
    // -1 when the window went away.
    virtual int RunModalLoop(DWORD flags = 0);
    // Meant for a handler that runs inside RunModalLoop. It records the result and lowers the flag
    // but does not destroy the window; the loop ends once the current message has been handled.
    virtual void EndModalLoop(int result);
    // Needs a live object, so code whose window may have deleted it must check that first, as
    // RunModalLoop does.
    BOOL ContinueModal() const { return m_bInModalLoop && m_hWnd; }

    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();

    // Default handlers: each passes the message being handled to the default procedure.
    void OnPaint() { Default(); }
    // These handlers are not virtual: a derived class declares a function of the same name and
    // adds the map entry. They ignore their arguments, since Default reads the recorded message,
    // so passing changed values to the base version has no effect.
    void OnDestroy() { Default(); }
    // The object is still bound while this runs; AfxCallWndProc unbinds it afterwards.
    void OnNcDestroy() { Default(); }
    void OnClose() { Default(); }
    void OnSize(UINT, int, int) { Default(); }
    void OnMove(int, int) { Default(); }
    void OnTimer(UINT_PTR) { Default(); }
    void OnSetFocus(CWnd*) { Default(); }
    void OnKillFocus(CWnd*) { Default(); }
    void OnShowWindow(BOOL, UINT) { Default(); }
    void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    // The application gains (TRUE) or loses the active window; the thread id of the other side.
    void OnActivateApp(BOOL, DWORD) { Default(); }
    BOOL OnNcActivate(BOOL) { return BOOL(Default()); }
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
    void OnNcPaint() { Default(); }
    void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
    void OnEnable(BOOL) { Default(); }
    void OnCaptureChanged(CWnd*) { Default(); }
    void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
    void OnWindowPosChanged(WINDOWPOS*) { Default(); }
    void OnWindowPosChanging(WINDOWPOS*) { Default(); }
    void OnCancelMode() { Default(); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    void OnContextMenu(CWnd*, POINT) { Default(); }
    void OnLButtonDown(UINT, POINT) { Default(); }
    void OnLButtonUp(UINT, POINT) { Default(); }
    void OnLButtonDblClk(UINT, POINT) { Default(); }
    void OnRButtonDown(UINT, POINT) { Default(); }
    void OnRButtonUp(UINT, POINT) { Default(); }
    void OnRButtonDblClk(UINT, POINT) { Default(); }
    void OnMButtonDown(UINT, POINT) { Default(); }
    void OnMButtonUp(UINT, POINT) { Default(); }
    void OnMouseMove(UINT, POINT) { Default(); }
    BOOL OnMouseWheel(UINT, short, POINT) { return BOOL(Default()); }
    void OnKeyDown(UINT, UINT, UINT) { Default(); }
    void OnKeyUp(UINT, UINT, UINT) { Default(); }
    void OnChar(UINT, UINT, UINT) { Default(); }
    void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
    void OnSysKeyUp(UINT, UINT, UINT) { Default(); }
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
    LRESULT OnNcHitTest(POINT) { return Default(); }
    int OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
    int OnCreate(LPCREATESTRUCT) { return int(Default()); }
    BOOL OnEraseBkgnd(CDC*) { return BOOL(Default()); }
    void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
    void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
    // The brush is lent for painting and not handed over, so whoever made it must keep it alive
    // and delete it later.
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

protected:
    struct PlaceTag {};
    // Stores the constant without registering the object, so the destructor finds no window bound
    // to it and destroys nothing.
    CWnd(PlaceTag, HWND place);

    // Stays null when the window used AfxWndProc from the start. It must not hold AfxWndProc
    // itself, or DefWindowProc would call back into it without end.
    WNDPROC m_pfnSuper = nullptr;  // the procedure the window had before it was bound
    // Raised by RunModalLoop and lowered by EndModalLoop; while it is set, another RunModalLoop on
    // this object answers -1.
    bool m_bInModalLoop = false;
    // Set to -1 when a loop starts, so that is the answer if WM_QUIT ends the loop before
    // EndModalLoop is called.
    int m_nModalResult = -1;
    CWnd* m_pOwner = nullptr;

    DECLARE_MESSAGE_MAP()
};

// ---- window message macros ---------------------------------------------------------------
#define KOVANTA_POINT_OF(lp)               \
    POINT {                                \
        GET_X_LPARAM(lp), GET_Y_LPARAM(lp) \
    }
// For handlers without arguments or answer. Like the other entry macros, it expands to a table
// entry with its own trailing comma, so map lines need no commas between them. It assigns no
// call.result, so an answer that Default gave inside the handler is not passed on.
#define KOVANTA_ON_VOID(message, memberFxn)                                       \
    { message, 0, 0, 0, nullptr, KOVANTA_THUNK(self->memberFxn(); return true;) } \
    ,
// GET_X_LPARAM and GET_Y_LPARAM keep the sign, which matters while the mouse is captured and
// leaves the window: lParam 0x0014FFF6 is the point (-10, 20).
#define KOVANTA_ON_MOUSE(message, memberFxn)                                                 \
    {                                                                                        \
        message, 0, 0, 0, nullptr,                                                           \
            KOVANTA_THUNK(self->memberFxn(UINT(call.wParam), KOVANTA_POINT_OF(call.lParam)); \
                          return true;)                                                      \
    }                                                                                        \
    ,
// The low word of lParam is the repeat count and the high word holds the scan code and key flags:
// 0x001E0001 gives 1 and 0x001E.
#define KOVANTA_ON_KEY(message, memberFxn)                                              \
    {                                                                                   \
        message, 0, 0, 0, nullptr,                                                      \
            KOVANTA_THUNK(self->memberFxn(UINT(call.wParam), UINT(LOWORD(call.lParam)), \
                                          UINT(HIWORD(call.lParam)));                   \
                          return true;)                                                 \
    }                                                                                   \
    ,

// The handler's answer becomes the message result: 0 lets creation go on and -1 makes it fail.
#define ON_WM_CREATE()                                                                       \
    {                                                                                        \
        WM_CREATE, 0, 0, 0, nullptr,                                                         \
            KOVANTA_THUNK(call.result =                                                      \
                              self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); \
                          return true;)                                                      \
    }                                                                                        \
    ,
#define ON_WM_DESTROY() KOVANTA_ON_VOID(WM_DESTROY, OnDestroy)
// The handler must leave the object bound and must not delete it, because AfxCallWndProc still
// compares m_hWnd afterwards. Deleting belongs in PostNcDestroy.
#define ON_WM_NCDESTROY() KOVANTA_ON_VOID(WM_NCDESTROY, OnNcDestroy)
#define ON_WM_PAINT() KOVANTA_ON_VOID(WM_PAINT, OnPaint)
// A handler that calls neither Default nor DestroyWindow keeps the window open, which is how a
// close is refused.
#define ON_WM_CLOSE() KOVANTA_ON_VOID(WM_CLOSE, OnClose)
#define ON_WM_CANCELMODE() KOVANTA_ON_VOID(WM_CANCELMODE, OnCancelMode)
// The halves are read unsigned, since a client area has no negative size: lParam 0x012C0190 gives
// width 400 and height 300.
#define ON_WM_SIZE()                                                                \
    {                                                                               \
        WM_SIZE, 0, 0, 0, nullptr,                                                  \
            KOVANTA_THUNK(self->OnSize(UINT(call.wParam), int(LOWORD(call.lParam)), \
                                       int(HIWORD(call.lParam)));                   \
                          return true;)                                             \
    }                                                                               \
    ,
// Each half passes through SHORT first, because a window may lie left of or above the origin:
// 0xFFF8 becomes -8, where a plain int would give 65528.
#define ON_WM_MOVE()                                                                            \
    {                                                                                           \
        WM_MOVE, 0, 0, 0, nullptr,                                                              \
            KOVANTA_THUNK(                                                                      \
                self->OnMove(int(SHORT(LOWORD(call.lParam))), int(SHORT(HIWORD(call.lParam)))); \
                return true;)                                                                   \
    }                                                                                           \
    ,
// One handler serves the window's timers, so it tells them apart by the id given to SetTimer and
// passes unknown ids to Default.
#define ON_WM_TIMER()                                                         \
    {                                                                         \
        WM_TIMER, 0, 0, 0, nullptr,                                           \
            KOVANTA_THUNK(self->OnTimer(UINT_PTR(call.wParam)); return true;) \
    }                                                                         \
    ,
#define ON_WM_SETFOCUS()                                                                           \
    {                                                                                              \
        WM_SETFOCUS, 0, 0, 0, nullptr,                                                             \
            KOVANTA_THUNK(self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); \
                          return true;)                                                            \
    }                                                                                              \
    ,
// wParam is the window that gains the focus here, while in WM_SETFOCUS it is the one that lost it.
// Either can be null, for example when the other side belongs to no window.
#define ON_WM_KILLFOCUS()                                                                 \
    {                                                                                     \
        WM_KILLFOCUS, 0, 0, 0, nullptr,                                                   \
            KOVANTA_THUNK(                                                                \
                self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); \
                return true;)                                                             \
    }                                                                                     \
    ,
#define ON_WM_SHOWWINDOW()                                                                        \
    {                                                                                             \
        WM_SHOWWINDOW, 0, 0, 0, nullptr,                                                          \
            KOVANTA_THUNK(self->OnShowWindow(BOOL(call.wParam), UINT(call.lParam)); return true;) \
    }                                                                                             \
    ,
// The low word of wParam tells how the window is activated and the high word whether it is
// minimised. They must be split, since a minimised window would otherwise give an unexpected state
// value.
#define ON_WM_ACTIVATE()                                                                          \
    {                                                                                             \
        WM_ACTIVATE, 0, 0, 0, nullptr,                                                            \
            KOVANTA_THUNK(self->OnActivate(UINT(LOWORD(call.wParam)),                             \
                                           CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                           BOOL(HIWORD(call.wParam)));                            \
                          return true;)                                                           \
    }                                                                                             \
    ,
#define ON_WM_ACTIVATEAPP()                                                                   \
    {                                                                                         \
        WM_ACTIVATEAPP, 0, 0, 0, nullptr,                                                     \
            KOVANTA_THUNK(self->OnActivateApp(BOOL(call.wParam), DWORD(call.lParam)); return true;) \
    }                                                                                         \
    ,
#define ON_WM_NCACTIVATE()                                                                  \
    {                                                                                       \
        WM_NCACTIVATE, 0, 0, 0, nullptr,                                                    \
            KOVANTA_THUNK(call.result = self->OnNcActivate(BOOL(call.wParam)); return true;) \
    }                                                                                       \
    ,
// void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS*): without calcValidRects the
// parameter points at a single RECT (the window rectangle, to become the client rectangle).
#define ON_WM_NCCALCSIZE()                                                                 \
    {                                                                                      \
        WM_NCCALCSIZE, 0, 0, 0, nullptr,                                                   \
            KOVANTA_THUNK(self->OnNcCalcSize(BOOL(call.wParam),                            \
                                             reinterpret_cast<NCCALCSIZE_PARAMS*>(call.lParam)); \
                          return true;)                                                    \
    }                                                                                      \
    ,
#define ON_WM_NCPAINT() KOVANTA_ON_VOID(WM_NCPAINT, OnNcPaint)
// void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu); the caller includes menu.h.
#define ON_WM_INITMENUPOPUP()                                                                 \
    {                                                                                         \
        WM_INITMENUPOPUP, 0, 0, 0, nullptr,                                                   \
            KOVANTA_THUNK(self->OnInitMenuPopup(                                              \
                              CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)),        \
                              UINT(LOWORD(call.lParam)), BOOL(HIWORD(call.lParam)));          \
                          return true;)                                                       \
    }                                                                                         \
    ,
#define ON_WM_ENABLE()                                                     \
    {                                                                      \
        WM_ENABLE, 0, 0, 0, nullptr,                                       \
            KOVANTA_THUNK(self->OnEnable(BOOL(call.wParam)); return true;) \
    }                                                                      \
    ,
// lParam is the window that takes the capture, or null. A drag in progress should end here, since
// its button-up message may go elsewhere.
#define ON_WM_CAPTURECHANGED()                                                                 \
    {                                                                                          \
        WM_CAPTURECHANGED, 0, 0, 0, nullptr,                                                   \
            KOVANTA_THUNK(                                                                     \
                self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))); \
                return true;)                                                                  \
    }                                                                                          \
    ,
#define ON_WM_GETMINMAXINFO()                                                                \
    {                                                                                        \
        WM_GETMINMAXINFO, 0, 0, 0, nullptr,                                                  \
            KOVANTA_THUNK(self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)); \
                          return true;)                                                      \
    }                                                                                        \
    ,
// The default procedure derives WM_SIZE and WM_MOVE from this message, so a handler that leaves
// out Default also silences OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED()                                                               \
    {                                                                                          \
        WM_WINDOWPOSCHANGED, 0, 0, 0, nullptr,                                                 \
            KOVANTA_THUNK(self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)); \
                          return true;)                                                        \
    }                                                                                          \
    ,
// Arrives before the change, so the handler can steer it by editing the structure in place. The
// pointer is valid only during the call.
#define ON_WM_WINDOWPOSCHANGING()                                                               \
    {                                                                                           \
        WM_WINDOWPOSCHANGING, 0, 0, 0, nullptr,                                                 \
            KOVANTA_THUNK(self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)); \
                          return true;)                                                         \
    }                                                                                           \
    ,
// The id is passed on unmasked, and its low four bits belong to the system, so compare id &
// 0xFFF0: 0xF012 becomes 0xF010, which is SC_MOVE. Commands the handler does not know must go to
// Default, or moving and closing stop working.
#define ON_WM_SYSCOMMAND()                                                                  \
    {                                                                                       \
        WM_SYSCOMMAND, 0, 0, 0, nullptr,                                                    \
            KOVANTA_THUNK(self->OnSysCommand(UINT(call.wParam), call.lParam); return true;) \
    }                                                                                       \
    ,
// The point is in screen coordinates. A menu asked for by keyboard has lParam -1, which gives (-1,
// -1), and the handler then picks a place itself.
#define ON_WM_CONTEXTMENU()                                                                \
    {                                                                                      \
        WM_CONTEXTMENU, 0, 0, 0, nullptr,                                                  \
            KOVANTA_THUNK(                                                                 \
                self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                    KOVANTA_POINT_OF(call.lParam));                        \
                return true;)                                                              \
    }                                                                                      \
    ,
#define ON_WM_LBUTTONDOWN() KOVANTA_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() KOVANTA_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
// Double clicks arrive only for window classes with CS_DBLCLKS, which the framework's default
// class sets; other classes get a second button-down instead.
#define ON_WM_LBUTTONDBLCLK() KOVANTA_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KOVANTA_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() KOVANTA_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() KOVANTA_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() KOVANTA_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() KOVANTA_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() KOVANTA_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// The distance is signed, so the high word 0xFF88 is -120, one notch towards the user. The point
// is in screen coordinates, unlike that of the button messages.
#define ON_WM_MOUSEWHEEL()                                                                 \
    {                                                                                      \
        WM_MOUSEWHEEL, 0, 0, 0, nullptr,                                                   \
            KOVANTA_THUNK(call.result = self->OnMouseWheel(UINT(LOWORD(call.wParam)),      \
                                                           short(HIWORD(call.wParam)),     \
                                                           KOVANTA_POINT_OF(call.lParam)); \
                          return true;)                                                    \
    }                                                                                      \
    ,
#define ON_WM_KEYDOWN() KOVANTA_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() KOVANTA_ON_KEY(WM_KEYUP, OnKeyUp)
// The first argument is a character code here, not a virtual key. TranslateMessage produces these
// messages from key-downs, so a key taken by PreTranslateMessage gives no OnChar.
#define ON_WM_CHAR() KOVANTA_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() KOVANTA_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() KOVANTA_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)
// The answer is passed back because TRUE tells the sender that the cursor is set and stops further
// processing. The low word of lParam is the hit-test code and the high word the mouse message.
#define ON_WM_SETCURSOR()                                                            \
    {                                                                                \
        WM_SETCURSOR, 0, 0, 0, nullptr,                                              \
            KOVANTA_THUNK(call.result = self->OnSetCursor(                           \
                              CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                              UINT(LOWORD(call.lParam)), UINT(HIWORD(call.lParam))); \
                          return true;)                                              \
    }                                                                                \
    ,
// Takes a point in screen coordinates and passes back a code such as HTCLIENT or HTCAPTION, which
// decides how the system treats the mouse at that point.
#define ON_WM_NCHITTEST()                                                                 \
    {                                                                                     \
        WM_NCHITTEST, 0, 0, 0, nullptr,                                                   \
            KOVANTA_THUNK(call.result = self->OnNcHitTest(KOVANTA_POINT_OF(call.lParam)); \
                          return true;)                                                   \
    }                                                                                     \
    ,
#define ON_WM_MOUSEACTIVATE()                                                        \
    {                                                                                \
        WM_MOUSEACTIVATE, 0, 0, 0, nullptr,                                          \
            KOVANTA_THUNK(call.result = self->OnMouseActivate(                       \
                              CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                              UINT(LOWORD(call.lParam)), UINT(HIWORD(call.lParam))); \
                          return true;)                                              \
    }                                                                                \
    ,
// TRUE says that the background is done. The context belongs to the sender, so the handler must
// not release it or keep the pointer.
#define ON_WM_ERASEBKGND()                                                          \
    {                                                                               \
        WM_ERASEBKGND, 0, 0, 0, nullptr,                                            \
            KOVANTA_THUNK(call.result = self->OnEraseBkgnd(                         \
                              CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); \
                          return true;)                                             \
    }                                                                               \
    ,
// Every WM_CTLCOLOR... message: HBRUSH OnCtlColor(CDC*, CWnd* control, UINT kind), the kind
// being CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN, CTLCOLOR_DLG, CTLCOLOR_SCROLLBAR or
// CTLCOLOR_STATIC.
#define KOVANTA_ON_CTLCOLOR(message, kind)                                                   \
    {                                                                                        \
        message, 0, 0, 0, nullptr,                                                           \
            KOVANTA_THUNK(call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(          \
                              CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)),           \
                              CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), kind)); \
                          return true;)                                                      \
    }                                                                                        \
    ,
// Adds six table entries for one handler, which tells the kinds of control apart by its third
// argument. Each entry brings its own comma, so none stands between them.
#define ON_WM_CTLCOLOR()                                          \
    KOVANTA_ON_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)           \
    KOVANTA_ON_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)     \
    KOVANTA_ON_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)             \
    KOVANTA_ON_CTLCOLOR(WM_CTLCOLORDLG, CTLCOLOR_DLG)             \
    KOVANTA_ON_CTLCOLOR(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
    KOVANTA_ON_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
// void OnHScroll / OnVScroll(UINT code, UINT pos, CScrollBar* control); the position is the
// signed 16-bit value of the message, the control null for the window's own bars.
#define KOVANTA_ON_SCROLL(message, memberFxn)                                           \
    {                                                                                   \
        message, 0, 0, 0, nullptr,                                                      \
            KOVANTA_THUNK(self->memberFxn(                                              \
                UINT(LOWORD(call.wParam)), UINT(int(SHORT(HIWORD(call.wParam)))),       \
                reinterpret_cast<CScrollBar*>(                                          \
                    call.lParam ? CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)) \
                                : nullptr));                                            \
                          return true;)                                                 \
    }                                                                                   \
    ,
// The position keeps its sign through UINT: 0xFFFB becomes -5 and travels as 4294967291, so a
// handler reads it as int(pos). Sixteen bits end at 32767; for longer ranges the handler asks
// GetScrollInfo.
#define ON_WM_HSCROLL() KOVANTA_ON_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() KOVANTA_ON_SCROLL(WM_VSCROLL, OnVScroll)
