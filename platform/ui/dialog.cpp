#include "platform/ui/dialog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/strformat.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/dlgtemplate.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winthread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

DWORD StyleOf(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Visible (by its own style bit, so that a dialog not yet shown can place its focus) and enabled.
bool Usable(HWND hwnd) {
    const DWORD style = StyleOf(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

UINT DialogCode(HWND hwnd) {
    return UINT(::SendMessage(hwnd, WM_GETDLGCODE, 0, 0));
}

bool IsAutoRadio(HWND hwnd) {
    return (StyleOf(hwnd) & 0xF) == BS_AUTORADIOBUTTON;
}

bool IsPushButton(HWND hwnd) {
    return (DialogCode(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The mnemonic of a control: the character after the "&" of a button's or a label's text
// (upper-cased as menus do); 0 for other controls and for labels with SS_NOPREFIX.
unsigned ControlMnemonic(HWND hwnd) {
    const UINT code = DialogCode(hwnd);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC))) return 0;
    // SS_NOPREFIX shows "&" as it stands (for a group box the bit means a picture, no text).
    if ((code & DLGC_STATIC) && (StyleOf(hwnd) & SS_NOPREFIX)) return 0;
    const int length = ::GetWindowTextLength(hwnd);
    if (length <= 0) return 0;
    std::string text(size_t(length) + 1, '\0');
    text.resize(size_t(std::max(::GetWindowText(hwnd, text.data(), int(text.size())), 0)));
    return kovanta::ui::MenuMnemonic(text);
}

// The children of a window in creation order (the window system lists them top first, and a
// new window goes on top).
std::vector<HWND> ChildrenInOrder(HWND parent) {
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    std::reverse(children.begin(), children.end());
    return children;
}

// The controls of the group that begins at the WS_GROUP control at or before `index`.
std::pair<size_t, size_t> GroupBounds(const std::vector<HWND>& controls, size_t index) {
    size_t first = index;
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    size_t last = index;
    while (last + 1 < controls.size() && !(StyleOf(controls[last + 1]) & WS_GROUP)) ++last;
    return {first, last};
}

std::string ControlText(HWND hwnd) {
    const int length = ::GetWindowTextLength(hwnd);
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    const int got = ::GetWindowText(hwnd, text.data(), int(text.size()));
    text.resize(size_t(std::max(got, 0)));
    return text;
}

// A whole decimal number that fits in int, spaces around it allowed.
bool ParseInt(const std::string& text, long& value) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (!*begin) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

}  // namespace

// ---- data exchange --------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id) {
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    return m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND hwnd = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return hwnd;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_pDlgWnd) {
        if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
            ::SetFocus(control);
            if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
        }
    }
    throw Failure{};
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = CString(ControlText(control));
    else
        ::SetWindowText(control, value.GetString());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(control, kovanta::StrFormat("%d", value).c_str());
        return;
    }
    long parsed = 0;
    if (!ParseInt(ControlText(control), parsed)) {
        AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = int(parsed);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, WPARAM(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    if (!first) return;
    const std::vector<HWND> controls = ChildrenInOrder(dx->m_pDlgWnd->m_hWnd);
    const auto at = std::find(controls.begin(), controls.end(), first);
    if (at == controls.end()) return;
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (auto it = at; it != controls.end(); ++it) {
        if (it != at && (StyleOf(*it) & WS_GROUP)) break;
        if (!(DialogCode(*it) & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(*it, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    if (HWND hwnd = dx->PrepareCtrl(id)) control.SubclassWindow(hwnd);
}

// ---- the dialog ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(DM_GETDEFID, OnGetDefID)
    ON_MESSAGE(DM_SETDEFID, OnSetDefID)
    ON_WM_ERASEBKGND()
    {WM_CLOSE, 0, 0, 0, nullptr, KOVANTA_THUNK(self->OnCancel(); return true;)},
END_MESSAGE_MAP()

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
    ReleaseFont();
}

void CDialog::InitModalIndirect(const kovanta::DialogTemplate& dialogTemplate, CWnd* parent) {
    indirect_ = dialogTemplate;
    if (parent) m_pParentWnd = parent;
}

std::optional<kovanta::DialogTemplate> CDialog::ResolveTemplate(UINT templateId) const {
    if (indirect_) return indirect_;
    if (templateId) return kovanta::LoadDialogTemplate(templateId);
    return std::nullopt;
}

void CDialog::ReleaseFont() {
    if (font_ && ownsFont_) ::DeleteObject(font_);
    font_ = nullptr;
    ownsFont_ = false;
}

void CDialog::SetFont(const kovanta::DialogTemplate* dialogTemplate) {
    ReleaseFont();
    const kovanta::ui::DialogFontInfo info = kovanta::ui::MakeDialogFont(dialogTemplate);
    font_ = info.font;
    ownsFont_ = info.owned;
    baseUnits_ = info.baseUnits;
}

void CDialog::MapDialogRect(RECT* rect) const {
    kovanta::ui::MapDialogUnits(rect, baseUnits_);
}

BOOL CDialog::CreateFromTemplate(const kovanta::DialogTemplate* t, CWnd* owner) {
    kovanta::ui::RegisterControlClasses();
    SetFont(t);
    defId_ = 0;
    ended_ = false;
    result_ = -1;
    DWORD style = t ? t->style : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
    if (modal_) style &= ~WS_CHILD;
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    RECT frame{t ? t->x : 0, t ? t->y : 0, t ? t->x + t->cx : 0, t ? t->y + t->cy : 0};
    MapDialogRect(&frame);
    HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    if (ownerHwnd && !(style & WS_CHILD)) {
        // A pop-up's position counts from its owner's client area.
        POINT origin{0, 0};
        ::ClientToScreen(ownerHwnd, &origin);
        ::OffsetRect(&frame, origin.x, origin.y);
    }
    if (!CreateEx(t ? t->exStyle : 0, nullptr, t ? t->caption.c_str() : "",
                  style & ~WS_VISIBLE, frame.left, frame.top, frame.right - frame.left,
                  frame.bottom - frame.top, ownerHwnd, nullptr))
        return FALSE;
    ::SendMessage(m_hWnd, WM_SETFONT, WPARAM(font_), FALSE);
    if (t && !kovanta::ui::CreateDialogControls(m_hWnd, *t, font_, baseUnits_, &defId_)) {
        DestroyWindow();
        return FALSE;
    }
    if (style & DS_CENTER) CenterWindow();
    const HWND self = m_hWnd;
    CWnd* first = GetNextDlgTabItem(nullptr);
    const LRESULT focusFirst =
        ::SendMessage(self, WM_INITDIALOG, WPARAM(first ? first->m_hWnd : nullptr), 0);
    if (!::IsWindow(self)) return FALSE;
    if (focusFirst) {
        if (CWnd* target = GetNextDlgTabItem(nullptr)) FocusControl(target->m_hWnd);
    } else if (const HWND focus = ::GetFocus(); focus && ::IsChild(m_hWnd, focus)) {
        // The focus that OnInitDialog placed itself stays when the dialog is shown.
        focus_ = focus;
    }
    if (!modal_ && (style & WS_VISIBLE) && !ended_) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    std::optional<kovanta::DialogTemplate> t = ResolveTemplate(templateId_);
    if (templateId_ && !t) return -1;
    CWnd* owner = m_pParentWnd;
    if (!owner) {
        CWinThread* thread = AfxGetThread();
        owner = thread ? thread->GetMainWnd() : nullptr;
    }
    if (owner && owner->m_hWnd) owner = owner->GetTopLevelParent();
    const HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    const bool disabledOwner = ownerHwnd && ::IsWindowEnabled(ownerHwnd);
    if (disabledOwner) ::EnableWindow(ownerHwnd, FALSE);
    auto giveBack = [&] {
        if (disabledOwner && ::IsWindow(ownerHwnd)) {
            ::EnableWindow(ownerHwnd, TRUE);
            ::SetActiveWindow(ownerHwnd);
        }
    };

    modal_ = true;
    if (!CreateFromTemplate(t ? &*t : nullptr, owner)) {
        giveBack();
        return -1;
    }
    const HWND hwnd = m_hWnd;
    auto alive = [hwnd, this] { return ::IsWindow(hwnd) && FromHandlePermanent(hwnd) == this; };
    if (!ended_) {
        ShowWindow(SW_SHOWNORMAL);
        kovanta::ui::MessageLoopScope loop;
        m_bInModalLoop = true;
        MSG msg;
        while (alive() && !ended_) {
            if (!::GetMessage(&msg, nullptr, 0, 0)) {
                // The application is ending: the loop outside must see the quit too.
                ::PostQuitMessage(int(msg.wParam));
                break;
            }
            const bool ours = msg.hwnd == hwnd || ::IsChild(hwnd, msg.hwnd);
            if (ours && WalkPreTranslateTree(hwnd, &msg)) continue;
            kovanta::ui::PumpOne(&msg);
        }
        if (!alive()) {
            giveBack();
            return -1;
        }
        m_bInModalLoop = false;
    }
    const int result = ended_ ? result_ : -1;
    // The owner comes back before the dialog goes, so that it takes the activation.
    ShowWindow(SW_HIDE);
    giveBack();
    DestroyWindow();
    modal_ = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    templateId_ = templateId;
    m_nIDHelp = templateId;
    if (parent) m_pParentWnd = parent;
    std::optional<kovanta::DialogTemplate> t = ResolveTemplate(templateId);
    if (templateId && !t) return FALSE;
    modal_ = false;
    return CreateFromTemplate(t ? &*t : nullptr, m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const kovanta::DialogTemplate& dialogTemplate, CWnd* parent) {
    InitModalIndirect(dialogTemplate, parent);
    modal_ = false;
    return CreateFromTemplate(&*indirect_, m_pParentWnd);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (modal_) {
        if (m_bInModalLoop) EndModalLoop(result);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    return kovanta::ui::RunDataExchange(this, saveAndValidate,
                                        [this](CDataExchange* dx) { DoDataExchange(dx); });
}

// ---- items ----------------------------------------------------------------------------------

void CDialog::SetDlgItemText(int id, LPCSTR text) {
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::SetWindowText(control, text);
}

int CDialog::GetDlgItemText(int id, CString& text) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    text = control ? CString(ControlText(control)) : CString();
    return text.GetLength();
}

int CDialog::GetDlgItemText(int id, LPSTR buffer, int size) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return ::GetWindowText(control, buffer, size);
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    SetDlgItemText(id, isSigned ? kovanta::StrFormat("%d", int(value)).c_str()
                                : kovanta::StrFormat("%u", value).c_str());
}

UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString text;
    GetDlgItemText(id, text);
    long value = 0;
    const bool ok = ParseInt(text.StdString(), value) && (isSigned || value >= 0);
    if (translated) *translated = ok;
    return ok ? UINT(value) : 0;
}

void CDialog::CheckDlgButton(int id, UINT check) {
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::SendMessage(control, BM_SETCHECK, check, 0);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    return control ? UINT(::SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : 0);
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

// ---- default button -------------------------------------------------------------------------

DWORD CDialog::GetDefID() const {
    return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT id) {
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

LRESULT CDialog::OnGetDefID(WPARAM, LPARAM) {
    return defId_ ? MAKELRESULT(WORD(defId_), DC_HASDEFID) : 0;
}

LRESULT CDialog::OnSetDefID(WPARAM wParam, LPARAM) {
    defId_ = UINT(LOWORD(wParam));
    // The new default button shows as such unless a push button has the focus.
    ShowDefaultFor(::GetFocus());
    return TRUE;
}

// ---- keyboard ----------------------------------------------------------------------------------

std::vector<HWND> CDialog::Controls() const {
    return ChildrenInOrder(m_hWnd);
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    const std::vector<HWND> controls = Controls();
    const size_t n = controls.size();
    if (!n) return nullptr;
    const auto at =
        control ? std::find(controls.begin(), controls.end(), control->m_hWnd) : controls.end();
    const size_t start = at != controls.end() ? size_t(at - controls.begin()) : (previous ? 0 : n - 1);
    // A group of radio buttons is one stop: Tab leaves the group of the control it starts from.
    std::pair<size_t, size_t> home{n, n};
    if (at != controls.end() && (DialogCode(*at) & DLGC_RADIOBUTTON))
        home = GroupBounds(controls, start);
    for (size_t i = 1; i <= n; ++i) {
        const size_t index = previous ? (start + n - i % n) % n : (start + i) % n;
        HWND h = controls[index];
        if (!(StyleOf(h) & WS_TABSTOP) || !Usable(h)) continue;
        if (index != start && index >= home.first && index <= home.second &&
            (DialogCode(h) & DLGC_RADIOBUTTON))
            continue;
        // Into a group of radio buttons, Tab goes to the checked one.
        if ((DialogCode(h) & DLGC_RADIOBUTTON) && ::SendMessage(h, BM_GETCHECK, 0, 0) != BST_CHECKED) {
            const auto [first, last] = GroupBounds(controls, index);
            for (size_t j = first; j <= last; ++j) {
                if (Usable(controls[j]) && (DialogCode(controls[j]) & DLGC_RADIOBUTTON) &&
                    ::SendMessage(controls[j], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                    h = controls[j];
                    break;
                }
            }
        }
        return FromHandle(h);
    }
    return nullptr;
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
    if (!control) return nullptr;
    const std::vector<HWND> controls = Controls();
    const auto at = std::find(controls.begin(), controls.end(), control->m_hWnd);
    if (at == controls.end()) return nullptr;
    const size_t index = size_t(at - controls.begin());
    const auto [first, last] = GroupBounds(controls, index);
    const size_t size = last - first + 1;
    for (size_t i = 1; i < size; ++i) {
        const size_t offset = index - first;
        const size_t step = previous ? (offset + size - i) % size : (offset + i) % size;
        if (Usable(controls[first + step])) return FromHandle(controls[first + step]);
    }
    return control;
}

void CDialog::FocusControl(HWND control) {
    focus_ = control;
    ::SetFocus(control);
    if (DialogCode(control) & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control && control->m_hWnd) FocusControl(control->m_hWnd);
}

void CDialog::NextDlgCtrl() {
    if (CWnd* next = GetNextDlgTabItem(FromHandle(::GetFocus()))) FocusControl(next->m_hWnd);
}

void CDialog::PrevDlgCtrl() {
    if (CWnd* prev = GetNextDlgTabItem(FromHandle(::GetFocus()), TRUE)) FocusControl(prev->m_hWnd);
}

bool CDialog::PressDefault(HWND focus) {
    UINT id;
    HWND control;
    if (focus && focus != m_hWnd &&
        (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = UINT(::GetDlgCtrlID(focus));
        control = focus;
    } else {
        const LRESULT def = ::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        control = ::GetDlgItem(m_hWnd, int(id));
        // A default that names no control does nothing, except the implicit IDOK.
        if (!control && id != IDOK) return false;
    }
    if (control && !::IsWindowEnabled(control)) return false;
    ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(control));
    return true;
}

bool CDialog::Mnemonic(HWND focus, UINT ch) {
    const unsigned wanted = ch < 0x80 ? unsigned(std::toupper(int(ch))) : ch;
    if (!wanted) return false;
    const std::vector<HWND> controls = Controls();
    const size_t n = controls.size();
    const auto at = std::find(controls.begin(), controls.end(), focus);
    const size_t start = at != controls.end() ? size_t(at - controls.begin()) : n - 1;
    // The controls after the focus that carry the mnemonic, the nearest first.
    std::vector<size_t> matches;
    for (size_t i = 1; i <= n; ++i) {
        const size_t index = (start + i) % n;
        if (Usable(controls[index]) && ControlMnemonic(controls[index]) == wanted)
            matches.push_back(index);
    }
    if (matches.empty()) return false;
    const size_t index = matches.front();
    const HWND target = controls[index];
    const UINT code = DialogCode(target);
    if (code & DLGC_STATIC) {
        // A label (or a group box) hands the focus to the first usable control after it that
        // is no label.
        for (size_t i = index + 1; i < n; ++i) {
            if (Usable(controls[i]) && !(DialogCode(controls[i]) & DLGC_STATIC)) {
                FocusControl(controls[i]);
                break;
            }
        }
        return true;
    }
    // A button is pressed: a push button without taking the focus, others after taking it.
    // Two controls with one mnemonic only take the focus in turn.
    if (matches.size() > 1) {
        FocusControl(target);
        return true;
    }
    if (!IsPushButton(target)) FocusControl(target);
    ::SendMessage(target, BM_CLICK, 0, 0);
    return true;
}

void CDialog::ShowDefaultFor(HWND focus) {
    // A focused push button looks like the default button; elsewhere the look goes back to
    // the button that DM_GETDEFID names.
    HWND target = nullptr;
    if (focus && ::IsChild(m_hWnd, focus) && IsPushButton(focus)) {
        target = focus;
    } else {
        const LRESULT def = ::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) target = ::GetDlgItem(m_hWnd, int(LOWORD(def)));
    }
    for (HWND control : Controls()) {
        if (!IsPushButton(control)) continue;
        const DWORD style = StyleOf(control);
        const DWORD type = control == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((style & 0xF) != type)
            ::SendMessage(control, BM_SETSTYLE, (style & 0xFFF0) | type, TRUE);
    }
}

BOOL CDialog::IsDialogMessage(MSG* msg) {
    if (!m_hWnd || !msg->hwnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR) {
        // Alt with a letter, or the letter alone where the focus takes no characters, goes to
        // the control whose text marks it with "&".
        const UINT code = msg->message == WM_CHAR
                              ? UINT(::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                                                   reinterpret_cast<LPARAM>(msg)))
                              : 0;
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam >= 0x20 &&
            Mnemonic(msg->hwnd, UINT(msg->wParam)))
            return TRUE;
    }
    if (msg->message == WM_KEYDOWN) {
        const UINT code =
            UINT(::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
                case VK_TAB:
                    if (code & DLGC_WANTTAB) break;
                    if (::GetKeyState(VK_SHIFT) < 0)
                        PrevDlgCtrl();
                    else
                        NextDlgCtrl();
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) break;
                    const BOOL back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    CWnd* next = GetNextDlgGroupItem(FromHandle(msg->hwnd), back);
                    if (next && next->m_hWnd != msg->hwnd) {
                        const HWND target = next->m_hWnd;
                        FocusControl(target);
                        if (IsAutoRadio(target)) ::SendMessage(target, BM_CLICK, 0, 0);
                    }
                    return TRUE;
                }
                case VK_RETURN:
                    PressDefault(msg->hwnd);
                    return TRUE;
                case VK_ESCAPE: {
                    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
                    if (cancel && !::IsWindowEnabled(cancel)) return TRUE;
                    ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                  LPARAM(cancel));
                    return TRUE;
                }
                default:
                    break;
            }
        }
    }
    ::TranslateMessage(msg);
    ::DispatchMessage(msg);
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    return IsDialogMessage(msg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    if (message == kovanta::ui::detail::FocusMovingMessage()) {
        ShowDefaultFor(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    if (message == WM_GETFONT) return LRESULT(font_);
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        // Remembered for when the dialog is active again.
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus)) focus_ = focus;
    }
    if (message == WM_SETFOCUS) {
        // The dialog passes its focus on to the control that had it last, else the first stop.
        if (focus_ && ::IsChild(m_hWnd, focus_) && Usable(focus_)) {
            FocusControl(focus_);
        } else if (CWnd* first = GetNextDlgTabItem(nullptr)) {
            FocusControl(first->m_hWnd);
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
