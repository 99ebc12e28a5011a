// The list view's keyboard and mouse: moving the focus and the selection, type-ahead, clicks
// and drags with their notifications, and label editing in an edit control over the label.
// The header's clicks and divider drags belong to the header child (listviewheader.cpp).
#include <QtCore/QString>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/gdi/syscolor.h"
#include "platform/ui/labeledit.h"
#include "platform/ui/listviewimpl.h"

namespace kovanta::ui::detail {
namespace {

constexpr UINT_PTR kEditTimer = 0x4C56;  // a click on the focused label edits it after a pause
constexpr UINT kEditDelayMs = 500;
constexpr DWORD kTypeAheadMs = 1000;

DWORD NowMs() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Valid(const ListState* s, int index) {
    return index >= 0 && index < int(s->items.size());
}

bool KeyDown(int key) {
    return ::GetKeyState(key) < 0;
}

bool SingleSelection(HWND hwnd) {
    return ListStyle(hwnd) & LVS_SINGLESEL;
}

// NM_CLICK, NM_DBLCLK, NM_RCLICK and NM_RDBLCLK with the item under the point.
void TellClick(HWND hwnd, ListState* s, UINT code, POINT p) {
    NMITEMACTIVATE nm{};
    UINT flags = 0;
    nm.iItem = HitTest(hwnd, s, p, &flags, &nm.iSubItem);
    nm.ptAction = p;
    nm.lParam = Valid(s, nm.iItem) ? s->items[std::size_t(nm.iItem)].param : 0;
    nm.uKeyFlags = (KeyDown(VK_SHIFT) ? 0x0004u : 0u) | (KeyDown(VK_CONTROL) ? 0x0001u : 0u);
    NotifyList(hwnd, code, &nm.hdr);
}

// Moves the focus to `index`, and the selection as the keys held say: Shift selects from the
// mark, Ctrl moves the focus alone, otherwise the item alone is selected and becomes the mark.
void MoveTo(HWND hwnd, ListState* s, int index, bool shift, bool ctrl) {
    if (!Valid(s, index)) return;
    if (shift && !SingleSelection(hwnd)) {
        const int mark = Valid(s, s->mark) ? s->mark : index;
        SelectRange(hwnd, s, mark, index, ctrl);
        s->mark = mark;
    } else if (!ctrl) {
        SelectRange(hwnd, s, index, index, false);
        s->mark = index;
    }
    FocusItem(hwnd, s, index);
}

// The item a navigation key leads to from the focused one; -1 for none.
int KeyTarget(HWND hwnd, ListState* s, UINT key) {
    const int count = int(s->items.size());
    if (!count) return -1;
    const ListMetrics m = Metrics(hwnd, s);
    const bool icon = IsIconView(hwnd);
    const int across = icon ? m.columns : 1;
    const int page = std::max(1, icon ? m.perPage * m.columns : m.perPage);
    const int from = Valid(s, s->focus) ? s->focus : -1;
    if (from < 0 && key != VK_END) return 0;
    int to = from;
    switch (key) {
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count - 1;
            break;
        case VK_UP:
            to = from - across;
            break;
        case VK_DOWN:
            to = from + across;
            break;
        case VK_LEFT:
            to = icon ? from - 1 : from;
            break;
        case VK_RIGHT:
            to = icon ? from + 1 : from;
            break;
        case VK_PRIOR:
            to = from - page;
            break;
        case VK_NEXT:
            to = from + page;
            break;
        default:
            return -1;
    }
    // Steps by a row or page stop at the first or last item; single steps past them do nothing.
    if (key == VK_PRIOR || key == VK_NEXT) return std::clamp(to, 0, count - 1);
    return Valid(s, to) ? to : -1;
}

bool Navigate(HWND hwnd, ListState* s, UINT key) {
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    const ListMetrics m = Metrics(hwnd, s);
    // The report view's Left and Right scroll sideways.
    if (!IsIconView(hwnd) && (key == VK_LEFT || key == VK_RIGHT)) {
        ScrollBy(hwnd, s, key == VK_LEFT ? -m.lineHeight : m.lineHeight, 0);
        return true;
    }
    const int to = KeyTarget(hwnd, s, key);
    if (to < 0) return key >= VK_PRIOR && key <= VK_DOWN;
    MoveTo(hwnd, s, to, shift, ctrl);
    return true;
}

// Type-ahead: characters typed within a second of each other make a prefix; the next item
// (after the focused one for a new search or a repeated letter) whose label starts with it
// is selected.
void TypeAhead(HWND hwnd, ListState* s, UINT ch) {
    if (s->items.empty()) return;
    const DWORD now = NowMs();
    if (now - s->typedAt > kTypeAheadMs) s->typed.clear();
    s->typedAt = now;
    QString typed = QString::fromUtf8(s->typed.data(), qsizetype(s->typed.size()));
    typed.append(QChar(char16_t(ch)));
    s->typed = typed.toStdString();
    // "aaa" steps through the items starting with "a".
    const bool repeated = typed.size() > 1 && typed.count(typed.at(0)) == typed.size();
    const QString prefix = repeated ? QString(typed.at(0)) : typed;
    const int count = int(s->items.size());
    const int focus = Valid(s, s->focus) ? s->focus : -1;
    const int start = (typed.size() == 1 || repeated) ? focus + 1 : std::max(focus, 0);
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        const std::string label = ItemText(hwnd, s, i, 0);
        if (QString::fromUtf8(label.data(), qsizetype(label.size())).startsWith(prefix, Qt::CaseInsensitive)) {
            MoveTo(hwnd, s, i, false, false);
            return;
        }
    }
}

void KeyDownMessage(HWND hwnd, ListState* s, UINT key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = WORD(key);
    NotifyList(hwnd, LVN_KEYDOWN, &nm.hdr);
    if (!::IsWindow(hwnd)) return;
    const bool ctrl = KeyDown(VK_CONTROL);
    if (Navigate(hwnd, s, key)) return;
    switch (key) {
        case VK_SPACE:
            if (!Valid(s, s->focus)) return;
            if (ctrl && !SingleSelection(hwnd))
                SetState(hwnd, s, s->focus,
                         (s->items[std::size_t(s->focus)].state & LVIS_SELECTED) ^ LVIS_SELECTED,
                         LVIS_SELECTED);
            else
                MoveTo(hwnd, s, s->focus, KeyDown(VK_SHIFT), false);
            return;
        case VK_F2:
            if (Valid(s, s->focus)) BeginLabelEdit(hwnd, s, s->focus);
            return;
        case VK_RETURN: {
            NMHDR nmhdr{};
            NotifyList(hwnd, NM_RETURN, &nmhdr);
            return;
        }
        case 'A':
            if (ctrl && !SingleSelection(hwnd)) SetState(hwnd, s, -1, LVIS_SELECTED, LVIS_SELECTED);
            return;
        default:
            return;
    }
}

// ---- mouse --------------------------------------------------------------------------------

POINT PointOf(LPARAM lParam) {
    return POINT{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
}

void ButtonDown(HWND hwnd, ListState* s, POINT p, bool right) {
    if (::GetFocus() != hwnd) ::SetFocus(hwnd);
    if (!::IsWindow(hwnd)) return;
    if (s->edit) EndLabelEdit(hwnd, s, true);
    ::KillTimer(hwnd, kEditTimer);
    UINT flags = 0;
    const int index = HitTest(hwnd, s, p, &flags);
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    s->clickPending = true;
    if (index < 0) {
        if (!ctrl && !shift) SetState(hwnd, s, -1, 0, LVIS_SELECTED);
        return;
    }
    const LvItem& item = s->items[std::size_t(index)];
    s->pressOnSelectedFocus = !right && index == s->focus && (item.state & LVIS_SELECTED) &&
                              (flags & LVHT_ONITEMLABEL) && s->selected == 1;
    if (right) {
        // A right click on an unselected item makes it the selection; a selected one keeps it.
        if (!(item.state & LVIS_SELECTED)) MoveTo(hwnd, s, index, false, false);
        else FocusItem(hwnd, s, index);
    } else if (ctrl && !shift && !SingleSelection(hwnd)) {
        SetState(hwnd, s, index, (item.state & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
        s->mark = index;
        FocusItem(hwnd, s, index);
    } else if (!(item.state & LVIS_SELECTED) || shift) {
        MoveTo(hwnd, s, index, shift, ctrl);
    } else {
        // A press on a selected item keeps the selection for a drag; the release selects it alone.
        FocusItem(hwnd, s, index);
    }
    s->pressed = index;
    s->pressPoint = p;
    ::SetCapture(hwnd);
}

void MouseMove(HWND hwnd, ListState* s, POINT p, bool right) {
    if (s->pressed < 0) return;
    const int grip = ::GetSystemMetrics(SM_CXDRAG);
    if (std::abs(p.x - s->pressPoint.x) <= grip && std::abs(p.y - s->pressPoint.y) <= grip) return;
    const int index = s->pressed;
    s->pressed = -1;
    s->pressOnSelectedFocus = false;
    s->clickPending = false;
    ::ReleaseCapture();
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.ptAction = s->pressPoint;
    nm.lParam = Valid(s, index) ? s->items[std::size_t(index)].param : 0;
    NotifyList(hwnd, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, &nm.hdr);
}

void ButtonUp(HWND hwnd, ListState* s, POINT p, bool right) {
    const int pressed = s->pressed;
    s->pressed = -1;
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    if (!right && pressed >= 0 && !KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT) &&
        s->selected > 1 && Valid(s, pressed)) {
        MoveTo(hwnd, s, pressed, false, false);
    }
    if (!right && s->pressOnSelectedFocus && (ListStyle(hwnd) & LVS_EDITLABELS))
        ::SetTimer(hwnd, kEditTimer, kEditDelayMs, nullptr);
    s->pressOnSelectedFocus = false;
    // A click is a press and a release in the list; not the release after a double click, a
    // drag.
    if (std::exchange(s->clickPending, false)) TellClick(hwnd, s, right ? NM_RCLICK : NM_CLICK, p);
}

}  // namespace

HWND BeginLabelEdit(HWND hwnd, ListState* s, int index) {
    if (s->edit) EndLabelEdit(hwnd, s, true);
    if (!Valid(s, index) || !(ListStyle(hwnd) & LVS_EDITLABELS)) return nullptr;
    ::KillTimer(hwnd, kEditTimer);
    EnsureVisible(hwnd, s, index, false);
    if (::GetFocus() != hwnd) ::SetFocus(hwnd);
    RECT r;
    ItemRect(hwnd, s, index, LVIR_LABEL, &r);
    const ListMetrics m = Metrics(hwnd, s);
    if (IsIconView(hwnd)) {
        // Room for a longer name: the whole cell's width.
        const int centre = (r.left + r.right) / 2;
        r.left = centre - m.spacingX / 2;
        r.right = centre + m.spacingX / 2;
    }
    r.bottom = std::max(r.bottom, LONG(r.top + m.lineHeight + 6));
    // The edit exists before the parent hears of it, so that it may fill it.
    LabelEdit* edit = LabelEdit::Make(hwnd, r, s->font, ItemText(hwnd, s, index, 0),
                                      [hwnd](bool keep) {
                                          if (ListState* st = ListOf(hwnd)) EndLabelEdit(hwnd, st, keep);
                                      });
    if (!edit) return nullptr;
    const std::string text = edit->GetWindowText();
    s->edit = edit->m_hWnd;
    s->editItem = index;
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = index;
    info.item.pszText = const_cast<LPSTR>(text.c_str());
    info.item.lParam = s->items[std::size_t(index)].param;
    info.item.state = s->items[std::size_t(index)].state;
    if (NotifyList(hwnd, LVN_BEGINLABELEDIT, &info.hdr) || !::IsWindow(hwnd) || !s->edit) {
        if (::IsWindow(hwnd) && s->edit) {
            const HWND gone = s->edit;
            s->edit = nullptr;
            s->editItem = -1;
            edit->Forget();
            ::DestroyWindow(gone);
        }
        return nullptr;
    }
    const HWND e = s->edit;
    InvalidateItem(hwnd, s, index);
    ::ShowWindow(e, SW_SHOW);
    ::SetFocus(e);
    // The whole text is selected when the user starts typing, also when the parent put a text
    // of its own into the edit (which leaves the caret at its start), so typing replaces it.
    ::SendMessage(e, EM_SETSEL, 0, -1);
    return e;
}

void EndLabelEdit(HWND hwnd, ListState* s, bool save) {
    const HWND edit = s->edit;
    const int index = s->editItem;
    if (!edit) return;
    // Ended once: whatever the notification does, the edit is no longer ours.
    s->edit = nullptr;
    s->editItem = -1;
    std::string text;
    if (auto* label = dynamic_cast<LabelEdit*>(CWnd::FromHandlePermanent(edit))) {
        label->Forget();
        if (save) text = label->GetWindowText();
    }
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = index;
    info.item.pszText = save ? text.data() : nullptr;
    info.item.cchTextMax = int(text.size()) + 1;
    info.item.lParam = Valid(s, index) ? s->items[std::size_t(index)].param : 0;
    const bool focusWasInEdit = ::GetFocus() == edit;
    const LRESULT accepted = NotifyList(hwnd, LVN_ENDLABELEDIT, &info.hdr);
    if (::IsWindow(hwnd) && accepted && save && Valid(s, index) &&
        !s->items[std::size_t(index)].textCallback)
        s->items[std::size_t(index)].text = text;
    if (::IsWindow(edit)) ::DestroyWindow(edit);
    if (!::IsWindow(hwnd)) return;
    if (focusWasInEdit) ::SetFocus(hwnd);
    InvalidateItem(hwnd, s, index);
}

bool InputMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_GETDLGCODE:
            *result = DLGC_WANTARROWS | DLGC_WANTCHARS;
            return true;
        case WM_KEYDOWN:
            KeyDownMessage(hwnd, s, UINT(wParam));
            return true;
        case WM_CHAR:
            if (wParam >= 0x20 && wParam != 0x7F && !KeyDown(VK_CONTROL)) TypeAhead(hwnd, s, UINT(wParam));
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            s->hasFocus = message == WM_SETFOCUS;
            // The selection changes colour with the focus.
            ::InvalidateRect(hwnd, nullptr, TRUE);
            NMHDR nm{};
            NotifyList(hwnd, s->hasFocus ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
            return true;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            ButtonDown(hwnd, s, PointOf(lParam), message == WM_RBUTTONDOWN);
            return true;
        case WM_MOUSEMOVE:
            MouseMove(hwnd, s, PointOf(lParam), (wParam & MK_RBUTTON) != 0);
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            ButtonUp(hwnd, s, PointOf(lParam), message == WM_RBUTTONUP);
            return true;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: {
            ::KillTimer(hwnd, kEditTimer);
            const POINT p = PointOf(lParam);
            TellClick(hwnd, s, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, p);
            return true;
        }
        case WM_CAPTURECHANGED:
            s->pressed = -1;
            return true;
        case WM_TIMER:
            if (wParam != kEditTimer) return false;
            ::KillTimer(hwnd, kEditTimer);
            if (Valid(s, s->focus) && ::GetFocus() == hwnd) BeginLabelEdit(hwnd, s, s->focus);
            return true;
        case WM_MOUSEWHEEL: {
            const int notches = SHORT(HIWORD(wParam)) / WHEEL_DELTA;
            const ListMetrics m = Metrics(hwnd, s);
            const int step = IsIconView(hwnd) ? m.spacingY / 2 : 3 * m.rowHeight;
            if (s->edit) EndLabelEdit(hwnd, s, true);
            ScrollBy(hwnd, s, 0, -notches * step);
            return true;
        }
        case WM_VSCROLL:
        case WM_HSCROLL: {
            // The bar's requests, from the list's own bars or from whoever drives it.
            const bool vertical = message == WM_VSCROLL;
            const ListMetrics m = Metrics(hwnd, s);
            RECT client;
            ::GetClientRect(hwnd, &client);
            const bool rows = vertical && !IsIconView(hwnd);
            const int unit = rows ? m.rowHeight : 1;
            const int line = rows ? m.rowHeight : vertical ? m.lineHeight + 4 : m.lineHeight;
            const int page = rows ? std::max(1, m.perPage) * m.rowHeight
                                  : int(vertical ? client.bottom : client.right);
            const int current = (vertical ? s->scrollY : s->scrollX) * unit;
            int target = current;
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    target = current - line;
                    break;
                case SB_LINEDOWN:
                    target = current + line;
                    break;
                case SB_PAGEUP:
                    target = current - page;
                    break;
                case SB_PAGEDOWN:
                    target = current + page;
                    break;
                case SB_THUMBPOSITION:
                case SB_THUMBTRACK:
                    target = int(HIWORD(wParam)) * unit;
                    break;
                case SB_TOP:
                    target = 0;
                    break;
                case SB_BOTTOM:
                    target = 1 << 28;
                    break;
                default:
                    return true;
            }
            if (s->edit) EndLabelEdit(hwnd, s, true);
            ScrollBy(hwnd, s, vertical ? 0 : target - current, vertical ? target - current : 0);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kovanta::ui::detail
