#include "platform/ui/dlgkeyboard.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/ui/ctrldefs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"

namespace kovanta::ui {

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

bool IsCheckedRadio(HWND hwnd) {
    return (DialogCode(hwnd) & DLGC_RADIOBUTTON) &&
           ::SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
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
    return MenuMnemonic(text);
}

// The controls of the group that begins at the WS_GROUP control at or before `index`.
std::pair<size_t, size_t> GroupBounds(const std::vector<HWND>& controls, size_t index) {
    size_t first = index;
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    size_t last = index;
    while (last + 1 < controls.size() && !(StyleOf(controls[last + 1]) & WS_GROUP)) ++last;
    return {first, last};
}

}  // namespace

std::vector<HWND> ControlsInOrder(HWND parent) {
    // The window system lists children top first, and a new window goes on top.
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    std::reverse(children.begin(), children.end());
    return children;
}

HWND DialogKeyboard::NextTabItem(HWND dialog, HWND control, bool previous) {
    const std::vector<HWND> controls = ControlsInOrder(dialog);
    const size_t n = controls.size();
    if (!n) return nullptr;
    const auto at = control ? std::find(controls.begin(), controls.end(), control) : controls.end();
    const size_t start =
        at != controls.end() ? size_t(at - controls.begin()) : (previous ? 0 : n - 1);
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
        if ((DialogCode(h) & DLGC_RADIOBUTTON) && !IsCheckedRadio(h)) {
            const auto [first, last] = GroupBounds(controls, index);
            for (size_t j = first; j <= last; ++j) {
                if (Usable(controls[j]) && IsCheckedRadio(controls[j])) {
                    h = controls[j];
                    break;
                }
            }
        }
        return h;
    }
    return nullptr;
}

HWND DialogKeyboard::NextGroupItem(HWND dialog, HWND control, bool previous) {
    if (!control) return nullptr;
    const std::vector<HWND> controls = ControlsInOrder(dialog);
    const auto at = std::find(controls.begin(), controls.end(), control);
    if (at == controls.end()) return nullptr;
    const size_t index = size_t(at - controls.begin());
    const auto [first, last] = GroupBounds(controls, index);
    const size_t size = last - first + 1;
    for (size_t i = 1; i < size; ++i) {
        const size_t offset = index - first;
        const size_t step = previous ? (offset + size - i) % size : (offset + i) % size;
        if (Usable(controls[first + step])) return controls[first + step];
    }
    return control;
}

void DialogKeyboard::Focus(HWND control) {
    remembered_ = control;
    ::SetFocus(control);
    if (DialogCode(control) & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
}

void DialogKeyboard::Leaving(HWND dialog) {
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(dialog, focus)) remembered_ = focus;
}

bool DialogKeyboard::PassFocus(HWND dialog) {
    if (remembered_ && ::IsChild(dialog, remembered_) && Usable(remembered_)) {
        Focus(remembered_);
        return true;
    }
    if (const HWND first = NextTabItem(dialog, nullptr, false)) {
        Focus(first);
        return true;
    }
    return false;
}

bool DialogKeyboard::PressDefault(HWND dialog, HWND focus) {
    UINT id;
    HWND control;
    if (focus && focus != dialog && IsPushButton(focus)) {
        id = UINT(::GetDlgCtrlID(focus));
        control = focus;
    } else {
        const LRESULT def = ::SendMessage(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        control = ::GetDlgItem(dialog, int(id));
        // A default that names no control does nothing, except the implicit IDOK.
        if (!control && id != IDOK) return false;
    }
    if (control && !::IsWindowEnabled(control)) return false;
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(control));
    return true;
}

bool DialogKeyboard::Mnemonic(HWND dialog, HWND focus, UINT ch) {
    const unsigned wanted = ch < 0x80 ? unsigned(std::toupper(int(ch))) : ch;
    if (!wanted) return false;
    const std::vector<HWND> controls = ControlsInOrder(dialog);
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
    if (DialogCode(target) & DLGC_STATIC) {
        // A label (or a group box) hands the focus to the first usable control after it that
        // is no label.
        for (size_t i = index + 1; i < n; ++i) {
            if (Usable(controls[i]) && !(DialogCode(controls[i]) & DLGC_STATIC)) {
                Focus(controls[i]);
                break;
            }
        }
        return true;
    }
    // A button is pressed: a push button without taking the focus, others after taking it.
    // Two controls with one mnemonic only take the focus in turn.
    if (matches.size() > 1) {
        Focus(target);
        return true;
    }
    if (!IsPushButton(target)) Focus(target);
    ::SendMessage(target, BM_CLICK, 0, 0);
    return true;
}

void DialogKeyboard::ShowDefaultFor(HWND dialog, HWND focus) {
    // A focused push button looks like the default button; elsewhere the look goes back to
    // the button that DM_GETDEFID names.
    HWND target = nullptr;
    if (focus && ::IsChild(dialog, focus) && IsPushButton(focus)) {
        target = focus;
    } else {
        const LRESULT def = ::SendMessage(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) target = ::GetDlgItem(dialog, int(LOWORD(def)));
    }
    for (HWND control : ControlsInOrder(dialog)) {
        if (!IsPushButton(control)) continue;
        const DWORD style = StyleOf(control);
        const DWORD type = control == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((style & 0xF) != type)
            ::SendMessage(control, BM_SETSTYLE, (style & 0xFFF0) | type, TRUE);
    }
}

bool DialogKeyboard::Key(HWND dialog, MSG* msg) {
    if (!dialog || !msg->hwnd || (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd)))
        return false;
    if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR) {
        // Alt with a letter, or the letter alone where the focus takes no characters, goes to
        // the control whose text marks it with "&".
        const UINT code = msg->message == WM_CHAR
                              ? UINT(::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                                                   reinterpret_cast<LPARAM>(msg)))
                              : 0;
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && msg->wParam >= 0x20 &&
            Mnemonic(dialog, msg->hwnd, UINT(msg->wParam)))
            return true;
        return false;
    }
    if (msg->message != WM_KEYDOWN) return false;
    const UINT code =
        UINT(::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            const bool back = ::GetKeyState(VK_SHIFT) < 0;
            const HWND from = ::GetFocus();
            if (const HWND next =
                    NextTabItem(dialog, ::IsChild(dialog, from) ? from : nullptr, back))
                Focus(next);
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            const HWND next = NextGroupItem(dialog, msg->hwnd, back);
            if (next && next != msg->hwnd) {
                Focus(next);
                if (IsAutoRadio(next)) ::SendMessage(next, BM_CLICK, 0, 0);
            }
            return true;
        }
        case VK_RETURN:
            PressDefault(dialog, msg->hwnd);
            return true;
        case VK_ESCAPE: {
            const HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
            if (cancel && !::IsWindowEnabled(cancel)) return true;
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kovanta::ui
