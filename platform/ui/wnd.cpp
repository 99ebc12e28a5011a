/*
 * Binds CWnd objects to windows and carries each message from the window procedure to a handler.
 * AfxWndProc finds the bound object, AfxCallWndProc records the message in the thread state, and
 * WindowProc tries OnWndMsg before it falls back to DefWindowProc; commands and notifications
 * branch off to OnCommand and OnNotify. CreateEx, Attach and SubclassWindow make the binding,
 * while Detach, the destructor or WM_NCDESTROY ends it. Handles without an object get temporary
 * wrappers from a per-thread map until DeleteTempMap empties it. Much of the rest forwards m_hWnd
 * to the window function of the same name.
 */
#include "platform/ui/wnd.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/strformat.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/windowinternal.h"
#include "platform/ui/winthread.h"

namespace {

constexpr const char* kDefaultClass = "KovantaWnd";

thread_local AFX_THREAD_STATE t_state;
// Holds at most one temporary object per handle and owns it. These objects are not registered with
// SetWindowObject, so they receive no messages.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_tempMap;

// Registers the class on first use; the static initialiser runs once even when threads race for
// it. AfxWndProc is the class procedure, so CreateEx swaps no procedure for these windows and
// m_pfnSuper stays null.
LPCSTR DefaultClass() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kDefaultClass;
        return RegisterClass(&wc) != FALSE;
    }();
    (void)registered;
    return kDefaultClass;
}

}  // namespace

AFX_THREAD_STATE* AfxGetThreadState() {
    return &t_state;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // A window can outlive its object, as in ~CWnd, or get messages before one is bound; those go
    // to the system default.
    if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
    return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Messages nest, because a handler may send another one before it returns. Putting the outer
    // record back afterwards lets a later Default in the outer handler still see its own message.
    const MSG saved = state->m_lastSentMsg;
    state->m_lastSentMsg.hwnd = hwnd;
    state->m_lastSentMsg.message = message;
    state->m_lastSentMsg.wParam = wParam;
    state->m_lastSentMsg.lParam = lParam;
    // Works through the state pointer and not through pWnd, since PostNcDestroy may have deleted
    // the object by then. It also runs when a handler throws.
    struct Restore {
        AFX_THREAD_STATE* state;
        MSG saved;
        ~Restore() { state->m_lastSentMsg = saved; }
    } restore{state, saved};
    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    // Tested after WindowProc, so handlers of the window's last message still have a bound object.
    // If a handler has already detached it, the handles differ and PostNcDestroy is not called
    // from here.
    if (message == WM_NCDESTROY && pWnd->m_hWnd == hwnd) {
        // The window is gone: the object lets go of it and may delete itself. The end of the
        // thread's main window ends the thread's loop.
        if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == pWnd) {
            thread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        // Detach comes first because PostNcDestroy may delete the object, whose destructor must
        // not find a window to destroy again. pWnd is not touched after that call.
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
    return result;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::CWnd(PlaceTag, HWND place) : m_hWnd(place) {}

const CWnd CWnd::wndTop(PlaceTag{}, HWND_TOP);
const CWnd CWnd::wndBottom(PlaceTag{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(PlaceTag{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(PlaceTag{}, HWND_NOTOPMOST);

CWnd::~CWnd() {
    // Only the object registered for the window takes it down; a temporary object or a z-order
    // place merely carries a handle value.
    if (m_hWnd && kovanta::ui::detail::GetWindowObject(m_hWnd) == this) {
        // The object goes first: the window goes with it, without calling back into it.
        const HWND hwnd = Detach();
        // Relies on Detach leaving m_pfnSuper set. With its old procedure back, a subclassed
        // control handles its own WM_DESTROY and WM_NCDESTROY; AfxWndProc would find no object and
        // use the system default instead.
        if (m_pfnSuper) ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, LONG_PTR(m_pfnSuper));
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    return static_cast<CWnd*>(kovanta::ui::detail::GetWindowObject(hwnd));
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
    if (!::IsWindow(hwnd)) return nullptr;
    // Reached only for a live window, so dead handles add no entry. Later calls for the same
    // handle give the same object until the map is emptied.
    std::unique_ptr<CWnd>& temp = t_tempMap[hwnd];
    if (!temp) {
        temp = std::make_unique<CWnd>();
        temp->m_hWnd = hwnd;
    }
    return temp.get();
}

void CWnd::DeleteTempMap() {
    // Clears the handles first, so the destructors that clear runs have no window to act on.
    for (auto& [hwnd, wnd] : t_tempMap) wnd->m_hWnd = nullptr;
    t_tempMap.clear();
}

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
    m_hWnd = hwnd;
    kovanta::ui::detail::SetWindowObject(hwnd, this);
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND hwnd = m_hWnd;
    // A temporary object may carry the handle of a window bound to another object, so only the
    // registered object removes the registration.
    if (hwnd && FromHandlePermanent(hwnd) == this)
        kovanta::ui::detail::SetWindowObject(hwnd, nullptr);
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    const auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    if (old != AfxWndProc) {
        m_pfnSuper = old;
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || !parent->m_hWnd) return FALSE;
    const HWND item = ::GetDlgItem(parent->m_hWnd, int(id));
    return item ? SubclassWindow(item) : FALSE;
}

void CWnd::PreSubclassWindow() {}

CPoint CWnd::GetCaretPos() {
    CPoint point;
    ::GetCaretPos(&point);
    return point;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, LPVOID param) {
    if (m_hWnd) return FALSE;
    // The initialisers follow the field order of CREATESTRUCT, which has height before width and y
    // before x. PreCreateWindow may change the fields, so the creation below reads cs and not the
    // parameters.
    CREATESTRUCT cs{param,
                    nullptr,
                    menuOrId,
                    parent,
                    height,
                    width,
                    y,
                    x,
                    LONG(style),
                    windowName,
                    className ? className : DefaultClass(),
                    exStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Binds the object while the window is still being created, so messages sent from inside
    // CreateWindowEx after that point reach WindowProc. Binding once the call has returned would
    // miss them.
    kovanta::ui::detail::HookNextWindowCreate([this](HWND hwnd) {
        m_hWnd = hwnd;
        kovanta::ui::detail::SetWindowObject(hwnd, this);
        const auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWLP_WNDPROC));
        if (old != AfxWndProc) {
            m_pfnSuper = old;
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
        }
    });
    const HWND hwnd =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y,
                         cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
    // Drops a hook that was not used, for example when creation failed early, so it cannot bind
    // this object to an unrelated later window.
    kovanta::ui::detail::HookNextWindowCreate(nullptr);
    return hwnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(std::uintptr_t(id)),
                    param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, LPVOID context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The earlier procedure of a subclassed window gets what this object leaves, or a control
    // would lose its built-in painting and input.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// WM_COMMAND and WM_NOTIFY have routing of their own; other messages are looked up by number in
// the map chain that GetMessageMap gives.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        r = 1;
    } else if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message);
        if (!entry) return FALSE;
        kovanta::ui::HandlerCall call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        // The entry's return value is not used: a match counts as handled, and a handler that
        // wants the default procedure calls Default itself.
        entry->pfn(this, call);
        r = call.result;
    }
    if (result) *result = r;
    return TRUE;
}

namespace {

// Records what an update handler says about a command's enabled state, and nothing else.
class CTestCmdUI : public CCmdUI {
public:
    // Starts TRUE, so a command without an update handler, or with one that does not call Enable,
    // still runs.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        m_bEnabled = on;
    }
    void SetCheck(int) override {}
    void SetText(LPCSTR) override {}
    void SetPressed(BOOL) override {}
};

}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    if (lParam == 0 && (code == 0 || code == 1)) {
        // A menu choice, an accelerator (code 1) or a tool-bar button's command: it may have
        // been disabled since its item or button was drawn, so its update handler is asked
        // through the same routing first, and a disabled command does not run. A control's
        // notification (a window in lParam) is not a command and is not asked.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, int(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // Answers TRUE although nothing ran, so the refused command does not go on to the default
        // procedure.
        if (!state.m_bEnabled) return TRUE;
        // Folds the accelerator's 1 and the menu's 0 into one code, so both reach the same handler
        // entry.
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, int(code), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    // The control that sent it may take it first (ON_NOTIFY_REFLECT); then this window's map.
    CWnd* control = header->hwndFrom ? FromHandlePermanent(header->hwndFrom) : nullptr;
    // Only a registered control is asked, since a temporary object is a plain CWnd without
    // handlers of its own. The test against this keeps a window from reflecting its own
    // notification to itself.
    if (control && control != this && control->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    kovanta::ui::HandlerCall outer;
    outer.extra = header;
    outer.notifyResult = result;
    // The notification code goes in the low word and WM_NOTIFY in the high word, so one int tells
    // notifications from commands. With WM_NOTIFY at 0x004E, a code of -2 becomes 0x004EFFFE.
    return OnCmdMsg(UINT(header->idFrom), int(MAKELONG(WORD(header->code), WORD(WM_NOTIFY))),
                    &outer, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_NOTIFY) return FALSE;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    kovanta::ui::HandlerCall outer;
    outer.extra = header;
    outer.notifyResult = result;
    // The id is 0 because the control searches its own map for its own notification.
    // WM_NOTIFY_REFLECTED in the high word keeps these entries apart from notifications sent by
    // its children.
    return OnCmdMsg(0, int(MAKELONG(WORD(header->code), WORD(WM_NOTIFY_REFLECTED))), &outer,
                    nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    // A message posted to the thread has no window, so the loop does not run and the answer is
    // FALSE. The stop window is still offered the message before the walk ends; with a null stop
    // the walk goes on until there is no parent.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        if (hwnd == stop) break;
    }
    return FALSE;
}

LRESULT CWnd::Default() {
    // Takes the parameters AfxCallWndProc recorded, so changes a handler made to its own arguments
    // do not reach the default procedure.
    const MSG& m = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // The position packs two signed 16-bit values. SHORT keeps them negative on a monitor left of
    // or above the primary one: 0xFFF6 gives -10 and not 65526.
    const DWORD pos = ::GetMessagePos();
    state->m_lastSentMsg.time = DWORD(::GetMessageTime());
    state->m_lastSentMsg.pt = POINT{SHORT(LOWORD(pos)), SHORT(HIWORD(pos))};
    return &state->m_lastSentMsg;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                    BOOL onlyPermanent) const {
    // The list is taken before anything is sent, because a handler may create, destroy or reorder
    // siblings and so derail a walk along GW_HWNDNEXT.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::IsWindow(child)) continue;
        if (!onlyPermanent || FromHandlePermanent(child))
            ::SendMessage(child, message, wParam, lParam);
        // Checked again because the message just sent may have destroyed the child.
        if (deep && ::IsWindow(child)) {
            // A local object carries the handle for the recursion without adding to the temporary
            // map. The handle is cleared afterwards so that its destructor has nothing to do.
            CWnd temp;
            temp.m_hWnd = child;
            temp.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
            temp.m_hWnd = nullptr;
        }
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetOwner() const {
    if (m_pOwner) return m_pOwner;
    return FromHandle(::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND hwnd = m_hWnd;
    while (hwnd && (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
    return FromHandle(hwnd);
}

CWnd* CWnd::SetParent(CWnd* newParent) {
    return FromHandle(::SetParent(m_hWnd, newParent ? newParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::SetWindowText(control, text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    CWnd* control = GetDlgItem(id);
    text = control ? CString(control->GetWindowText()) : CString();
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, LPSTR buffer, int size) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) {
        // Gives the caller an empty string rather than old content; with size 0 there is no room
        // even for the terminator.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return ::GetWindowText(control, buffer, size);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    SetDlgItemText(id, isSigned ? kovanta::StrFormat("%d", int(value)).c_str()
                                : kovanta::StrFormat("%u", value).c_str());
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString text;
    GetDlgItemText(id, text);
    const char* begin = text.GetString();
    while (*begin == ' ' || *begin == '\t') ++begin;
    // For blank text end stays null, and the test of *begin below catches that. errno is cleared
    // first because strtol sets it on overflow but does not reset it.
    char* end = nullptr;
    errno = 0;
    const long value = *begin ? std::strtol(begin, &end, 10) : 0;
    // ERANGE catches numbers too large for long, the INT limits those that fit only a wider long.
    // Text 42 with blanks around it gives 42, 42x stops at the x and fails below, and -5 fails
    // when isSigned is FALSE.
    bool ok = *begin && end != begin && errno != ERANGE && value >= INT_MIN && value <= INT_MAX &&
              (isSigned || value >= 0);
    if (ok) {
        while (*end == ' ' || *end == '\t') ++end;
        ok = *end == '\0';
    }
    if (translated) *translated = ok;
    return ok ? UINT(value) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    SendDlgItemMessage(id, BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    return UINT(SendDlgItemMessage(id, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : 0);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    return control ? ::SendMessage(control, message, wParam, lParam) : 0;
}

int CWnd::SetDlgCtrlID(int id) {
    return int(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    return wnd && ::IsChild(m_hWnd, wnd->m_hWnd);
}

namespace {
BOOL ModifyWindowLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    const auto style = DWORD(::GetWindowLongPtr(hwnd, index));
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLongPtr(hwnd, index, LONG_PTR(changed));
    if (flags) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyWindowLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::SetWindowText(LPCSTR text) {
    ::SetWindowText(m_hWnd, text);
}

int CWnd::GetWindowText(LPSTR buffer, int size) const {
    return ::GetWindowText(m_hWnd, buffer, size);
}

std::string CWnd::GetWindowText() const {
    // The extra byte is for the terminator the call writes: the title Open has length 4, needs 5
    // bytes and is cut back to 4.
    std::string text(size_t(std::max(0, GetWindowTextLength())) + 1, '\0');
    text.resize(size_t(::GetWindowText(m_hWnd, text.data(), int(text.size()))));
    return text;
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    return ::GetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    RECT area;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // RECT edges are exclusive, while QRect::right is left + width - 1, so the far edges are
    // computed from the size: left 0 and width 1920 give 1920, not 1919.
    const RECT workArea{work.left(), work.top(), work.left() + work.width(),
                        work.top() + work.height()};
    const bool child = GetStyle() & WS_CHILD;
    HWND center = alternateOwner ? alternateOwner->m_hWnd
                                 : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    // A child takes the client rectangle because SetWindowPos places it in its parent's client
    // coordinates; a top-level window works in screen coordinates. An owner that is hidden or
    // minimised gives no useful place, so the work area is used.
    if (child && center) {
        ::GetClientRect(center, &area);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        area = workArea;
    }
    RECT self;
    GetWindowRect(&self);
    const int width = self.right - self.left, height = self.bottom - self.top;
    // An area from 100 to 500 has its middle at 300, so a window 200 wide starts at 200.
    int x = (area.left + area.right) / 2 - width / 2;
    int y = (area.top + area.bottom) / 2 - height / 2;
    // The far limit is applied first and the near one last, so the near edge wins for a window too
    // large for the area: width 1200 on a work area from 0 to 1024 gives -176 and then 0.
    if (!child) {
        // A top-level window is kept on the work area, its top-left corner first.
        x = std::max<int>(workArea.left, std::min<int>(x, workArea.right - width));
        y = std::max<int>(workArea.top, std::min<int>(y, workArea.bottom - height));
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::GetWindowRect(RECT* rect) const {
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::GetClientRect(RECT* rect) const {
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::ClientToScreen(POINT* point) const {
    ::ClientToScreen(m_hWnd, point);
}
void CWnd::ScreenToClient(POINT* point) const {
    ::ScreenToClient(m_hWnd, point);
}

// A RECT has the layout of two points, so both corners are mapped as an array of two.
void CWnd::ClientToScreen(RECT* rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::ScreenToClient(RECT* rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
    if (!info) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    if (!info) return FALSE;
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}

CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC() {
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc) {
    return dc ? ::ReleaseDC(m_hWnd, dc->GetSafeHdc()) : 0;
}

int CWnd::SetWindowRgn(HRGN region, BOOL redraw) {
    return ::SetWindowRgn(m_hWnd, region, redraw);
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::ValidateRect(const RECT* rect) {
    ::ValidateRect(m_hWnd, rect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

int CWnd::RunModalLoop(DWORD) {
    // A second loop on the same object is refused, since both would share m_bInModalLoop and
    // m_nModalResult.
    if (!m_hWnd || m_bInModalLoop) return -1;
    kovanta::ui::MessageLoopScope loop;
    m_bInModalLoop = true;
    m_nModalResult = -1;
    const HWND hwnd = m_hWnd;
    // While the window is bound, `this` is alive; once it is gone the loop stops touching it.
    auto alive = [hwnd, this] { return ::IsWindow(hwnd) && FromHandlePermanent(hwnd) == this; };
    MSG msg;
    // The order of the tests matters: once the window is gone the object may be deleted, and
    // m_bInModalLoop must not be read.
    while (alive() && m_bInModalLoop) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // The application is ending: the loop outside must see the quit too.
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        kovanta::ui::PumpOne(&msg);
    }
    // Returns without resetting the flag, because writing to the object is no longer allowed.
    if (!alive()) return -1;
    m_bInModalLoop = false;
    return m_nModalResult;
}

void CWnd::EndModalLoop(int result) {
    m_nModalResult = result;
    m_bInModalLoop = false;
    // Wake the loop in case nothing else is queued.
    if (m_hWnd) ::PostMessage(m_hWnd, WM_NULL);
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}
BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}
