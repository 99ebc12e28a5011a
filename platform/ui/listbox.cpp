#include "platform/ui/listbox.h"

#include <QtCore/QString>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("ListBox", "", style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const {
    const int length = GetTextLen(index);
    if (length == LB_ERR) {
        text = "";
        return;
    }
    // Room for an item's value too, which a list without texts copies out instead.
    char* buffer = text.GetBuffer(std::max<int>(length, sizeof(ULONG_PTR)));
    GetText(index, buffer);
    text.ReleaseBuffer(length);
}

UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
    const auto answer = DWORD(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(WORD(point.x), WORD(point.y))));
    outside = HIWORD(answer) != 0;
    return LOWORD(answer);
}

namespace kovanta::ui::detail {
namespace {

using Clock = std::chrono::steady_clock;
// Keys typed within this time of each other make one prefix to look for.
constexpr auto kTypeAheadPause = std::chrono::milliseconds(1000);

struct Item {
    std::string text;
    ULONG_PTR data = 0;
    int height = 0;  // owner-drawn variable height only
};

struct ListBoxState : ControlState {
    std::vector<Item> items;
    int selected = -1;
    int caret = -1;  // the item with the focus frame
    int top = 0;
    int itemHeight = 0;  // every item's height unless the heights vary; 0 until measured
    bool ownBar = false;  // made with WS_VSCROLL (the style bit goes while the bar is hidden)
    bool focus = false;
    bool tracking = false;
    std::string typed;  // the type-ahead prefix
    Clock::time_point typedAt;
};

DWORD Style(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}
bool OwnerDrawn(HWND hwnd) {
    return Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}
bool VariableHeights(HWND hwnd) {
    return Style(hwnd) & LBS_OWNERDRAWVARIABLE;
}
bool HasStrings(HWND hwnd) {
    return !OwnerDrawn(hwnd) || (Style(hwnd) & LBS_HASSTRINGS);
}
bool Notifies(HWND hwnd) {
    return Style(hwnd) & LBS_NOTIFY;
}
bool Bordered(HWND hwnd) {
    return (Style(hwnd) & WS_BORDER) || (::GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

// The client area less the border that the list draws itself.
RECT Inner(HWND hwnd) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    if (Bordered(hwnd)) ::InflateRect(&r, -1, -1);
    return r;
}

bool Valid(const ListBoxState* s, int index) {
    return index >= 0 && index < int(s->items.size());
}

// Asks the parent (or the list's own object) for the height of item `index`, or of every item
// of a fixed-height list when `index` is 0 and the list has no items yet.
int Measure(HWND hwnd, ListBoxState* s, int index, ULONG_PTR data) {
    const TextMeasure m(s);
    RECT inner = Inner(hwnd);
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, UINT(::GetDlgCtrlID(hwnd)), UINT(index),
                          UINT(std::max<LONG>(0, inner.right - inner.left)), UINT(m.Height()), data};
    const HWND parent = ::GetParent(hwnd);
    const LRESULT handled =
        parent ? ::SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis)) : 0;
    if (!handled) {
        if (auto* list = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(hwnd)))
            list->MeasureItem(&mis);
    }
    return std::clamp(int(mis.itemHeight), 1, 255);
}

// The height shared by every item of a list whose heights do not vary: the font's, or the
// owner's answer for an owner-drawn list, asked once.
int FixedHeight(HWND hwnd, ListBoxState* s) {
    if (s->itemHeight == 0) {
        if (Style(hwnd) & LBS_OWNERDRAWFIXED)
            s->itemHeight = Measure(hwnd, s, 0, 0);
        else
            s->itemHeight = std::max(1, TextMeasure(s).Height());
    }
    return s->itemHeight;
}

int HeightOf(HWND hwnd, ListBoxState* s, int index) {
    if (VariableHeights(hwnd) && Valid(s, index)) return s->items[std::size_t(index)].height;
    return FixedHeight(hwnd, s);
}

// The rectangle of item `index` in client coordinates (above the client area for an item
// before the top one).
RECT ItemRect(HWND hwnd, ListBoxState* s, int index) {
    const RECT inner = Inner(hwnd);
    int y = inner.top;
    if (index >= s->top) {
        for (int i = s->top; i < index; ++i) y += HeightOf(hwnd, s, i);
    } else {
        for (int i = index; i < s->top; ++i) y -= HeightOf(hwnd, s, i);
    }
    return RECT{inner.left, y, inner.right, y + HeightOf(hwnd, s, index)};
}

// How many items from `from` on fit wholly into the list (at least one).
int WholeItemsFrom(HWND hwnd, ListBoxState* s, int from) {
    const RECT inner = Inner(hwnd);
    const int room = inner.bottom - inner.top;
    int used = 0, count = 0;
    for (int i = from; i < int(s->items.size()); ++i) {
        used += HeightOf(hwnd, s, i);
        if (used > room) break;
        ++count;
    }
    if (from >= int(s->items.size())) count = room / FixedHeight(hwnd, s);
    return std::max(1, count);
}

// The last top index: the one whose items fill the list down to the last item.
int LastTop(HWND hwnd, ListBoxState* s) {
    const RECT inner = Inner(hwnd);
    const int room = inner.bottom - inner.top;
    int used = 0;
    int top = int(s->items.size());
    while (top > 0 && used + HeightOf(hwnd, s, top - 1) <= room) used += HeightOf(hwnd, s, --top);
    return std::min(top, std::max(0, int(s->items.size()) - 1));
}

// The scroll bar of a list with WS_VSCROLL: the items, those that fit as the page, the top one.
void UpdateBar(HWND hwnd, ListBoxState* s) {
    if (!s->ownBar) return;
    UINT mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (Style(hwnd) & LBS_DISABLENOSCROLL) mask |= SIF_DISABLENOSCROLL;
    SCROLLINFO info{sizeof(SCROLLINFO), mask, 0, std::max(0, int(s->items.size()) - 1),
                    UINT(WholeItemsFrom(hwnd, s, s->top)), s->top, 0};
    ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void Redraw(HWND hwnd) {
    if (!(Style(hwnd) & LBS_NOREDRAW)) ::InvalidateRect(hwnd, nullptr, FALSE);
}

// Makes `top` the first item shown, kept between the first and the last top; a list already
// showing it from there repaints nothing.
void SetTop(HWND hwnd, ListBoxState* s, int top) {
    top = std::clamp(top, 0, LastTop(hwnd, s));
    if (top == s->top) return;
    s->top = top;
    UpdateBar(hwnd, s);
    // Scrolling erases the background first (WM_ERASEBKGND), as a scrolled window's uncovered
    // part is; owners that keep a scroll bar of their own beside the list follow it there.
    if (!(Style(hwnd) & LBS_NOREDRAW)) ::InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls the least that shows item `index` whole.
void ShowItem(HWND hwnd, ListBoxState* s, int index) {
    if (!Valid(s, index)) return;
    if (index < s->top) {
        SetTop(hwnd, s, index);
        return;
    }
    const RECT inner = Inner(hwnd);
    int top = s->top;
    int bottom = ItemRect(hwnd, s, index).bottom;
    while (top < index && bottom > inner.bottom) bottom -= HeightOf(hwnd, s, top++);
    SetTop(hwnd, s, top);
}

// Selects `index` (-1: nothing), the focus frame going with it.
void Select(HWND hwnd, ListBoxState* s, int index) {
    if (index == s->selected && (index < 0 || index == s->caret)) return;
    s->selected = index;
    if (index >= 0) s->caret = index;
    ShowItem(hwnd, s, index);
    Redraw(hwnd);
}

// A change the user made: the selection moves and the parent hears of it when the list
// notifies.
void UserSelect(HWND hwnd, ListBoxState* s, int index) {
    if (!Valid(s, index) || index == s->selected) return;
    Select(hwnd, s, index);
    if (Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

// Texts compare without regard to case, the way a person reads a list.
int CompareNoCase(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
        .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive);
}
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()))
        .startsWith(QString::fromUtf8(prefix.data(), qsizetype(prefix.size())), Qt::CaseInsensitive);
}

// The first item after `start` (from the first item for -1 or an index beyond the list),
// wrapping round to `start` itself, for which `matches` holds; LB_ERR when none does.
template <class Match>
int Find(const ListBoxState* s, int start, Match matches) {
    const int count = int(s->items.size());
    if (count == 0) return LB_ERR;
    const int first = Valid(s, start) ? start + 1 : 0;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (matches(s->items[std::size_t(i)])) return i;
    }
    return LB_ERR;
}

int FindText(HWND hwnd, const ListBoxState* s, int start, LPARAM lParam, bool exact) {
    if (!HasStrings(hwnd))
        return Find(s, start, [lParam](const Item& item) { return item.data == ULONG_PTR(lParam); });
    const char* raw = reinterpret_cast<const char*>(lParam);
    const std::string text = raw ? raw : "";
    return Find(s, start, [&](const Item& item) {
        return exact ? CompareNoCase(item.text, text) == 0 : StartsWithNoCase(item.text, text);
    });
}

// Inserts an item at `index` (-1: at the end; a sorted list with texts finds its place itself
// when `sorted`); answers where it went.
int Insert(HWND hwnd, ListBoxState* s, int index, LPARAM lParam, bool sorted) {
    const int count = int(s->items.size());
    if (index < -1 || index > count) return LB_ERR;
    Item item;
    if (HasStrings(hwnd)) {
        const char* text = reinterpret_cast<const char*>(lParam);
        item.text = text ? text : "";
    } else {
        item.data = ULONG_PTR(lParam);
    }
    if (index == -1) index = count;
    if (sorted && HasStrings(hwnd) && (Style(hwnd) & LBS_SORT)) {
        index = 0;
        while (index < count && CompareNoCase(s->items[std::size_t(index)].text, item.text) <= 0) ++index;
    }
    s->items.insert(s->items.begin() + index, item);
    if (s->selected >= index) ++s->selected;
    if (s->caret >= index) ++s->caret;
    if (s->caret < 0) s->caret = 0;
    if (VariableHeights(hwnd)) s->items[std::size_t(index)].height = Measure(hwnd, s, index, item.data);
    UpdateBar(hwnd, s);
    Redraw(hwnd);
    return index;
}

int Delete(HWND hwnd, ListBoxState* s, int index) {
    if (!Valid(s, index)) return LB_ERR;
    s->items.erase(s->items.begin() + index);
    const int count = int(s->items.size());
    if (s->selected == index) s->selected = -1;
    else if (s->selected > index) --s->selected;
    if (s->caret >= count || s->caret > index) --s->caret;
    if (count > 0) s->caret = std::max(s->caret, 0);
    s->top = std::clamp(s->top, 0, LastTop(hwnd, s));
    UpdateBar(hwnd, s);
    Redraw(hwnd);
    return count;
}

// The item at client y, the nearest one when y lies above or below the items; `onItem` tells
// whether the point (x, y) is on that item.
int ItemAt(HWND hwnd, ListBoxState* s, int x, int y, bool* onItem) {
    *onItem = false;
    const int count = int(s->items.size());
    if (count == 0) return 0;
    const RECT inner = Inner(hwnd);
    int index = s->top;
    int bottom = ItemRect(hwnd, s, index).bottom;
    while (index + 1 < count && y >= bottom && bottom < inner.bottom) bottom += HeightOf(hwnd, s, ++index);
    if (y < inner.top) index = s->top;
    const RECT item = ItemRect(hwnd, s, index);
    const POINT p{x, y};
    *onItem = ::PtInRect(&inner, p) && ::PtInRect(&item, p);
    return index;
}

void TypeAhead(HWND hwnd, ListBoxState* s, UINT ch) {
    if (!HasStrings(hwnd) || s->items.empty() || ch < 0x20 || ch == 0x7F) return;
    const Clock::time_point now = Clock::now();
    if (now - s->typedAt > kTypeAheadPause) s->typed.clear();
    s->typedAt = now;
    QString typed = QString::fromUtf8(s->typed.data(), qsizetype(s->typed.size()));
    typed += QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
    s->typed = typed.toStdString();
    // A first letter looks past the current item, so that typing it again steps through the
    // items that start with it; a longer prefix may still match the current item.
    const int current = s->caret >= 0 ? s->caret : -1;
    const int start = typed.size() == 1 ? current : (current > 0 ? current - 1 : -1);
    int found = FindText(hwnd, s, start, reinterpret_cast<LPARAM>(s->typed.c_str()), false);
    if (found == LB_ERR && typed.size() > 1 && s->typed.find_first_not_of(s->typed[0]) == std::string::npos) {
        // The same letter over and over steps through the items that start with it.
        const std::string letter(1, s->typed[0]);
        found = FindText(hwnd, s, current, reinterpret_cast<LPARAM>(letter.c_str()), false);
    }
    if (found != LB_ERR) UserSelect(hwnd, s, found);
}

void Key(HWND hwnd, ListBoxState* s, UINT vk) {
    const int count = int(s->items.size());
    if (count == 0) return;
    const int caret = std::max(0, s->caret);
    int to = caret;
    switch (vk) {
        case VK_UP:
        case VK_LEFT:
            to = s->selected < 0 ? caret : caret - 1;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            to = s->selected < 0 ? caret : caret + 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count - 1;
            break;
        case VK_PRIOR: {
            // To the top of the page first, then a page further up.
            if (caret != s->top) {
                to = s->top;
            } else {
                // As many items as fit with the current one at the bottom of the page.
                const RECT inner = Inner(hwnd);
                int room = inner.bottom - inner.top - HeightOf(hwnd, s, caret);
                to = caret;
                while (to > 0 && room - HeightOf(hwnd, s, to - 1) >= 0) room -= HeightOf(hwnd, s, --to);
                if (to == caret) to = caret - 1;
            }
            break;
        }
        case VK_NEXT: {
            // To the bottom of the page first, then a page further down.
            const int last = s->top + WholeItemsFrom(hwnd, s, s->top) - 1;
            if (caret != last) {
                to = last;
            } else {
                to = caret + WholeItemsFrom(hwnd, s, caret) - 1;
                if (to == caret) to = caret + 1;
            }
            break;
        }
        default:
            return;
    }
    to = std::clamp(to, 0, count - 1);
    if (to == s->selected) {
        ShowItem(hwnd, s, to);
        return;
    }
    UserSelect(hwnd, s, to);
}

void Scroll(HWND hwnd, ListBoxState* s, UINT code, int thumb) {
    const int page = WholeItemsFrom(hwnd, s, s->top);
    switch (code) {
        case SB_LINEUP: SetTop(hwnd, s, s->top - 1); break;
        case SB_LINEDOWN: SetTop(hwnd, s, s->top + 1); break;
        case SB_PAGEUP: SetTop(hwnd, s, s->top - page); break;
        case SB_PAGEDOWN: SetTop(hwnd, s, s->top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTop(hwnd, s, thumb); break;
        case SB_TOP: SetTop(hwnd, s, 0); break;
        case SB_BOTTOM: SetTop(hwnd, s, LastTop(hwnd, s)); break;
        default: break;
    }
}

UINT ItemState(HWND hwnd, const ListBoxState* s, int index) {
    UINT state = 0;
    if (index == s->selected) state |= ODS_SELECTED;
    if (s->focus && index == s->caret) state |= ODS_FOCUS;
    if (!::IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

void DrawItem(HWND hwnd, ListBoxState* s, HDC dc, int index, const RECT& rect) {
    DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(::GetDlgCtrlID(hwnd)), UINT(index), ODA_DRAWENTIRE,
                       ItemState(hwnd, s, index), hwnd, dc, rect, s->items[std::size_t(index)].data};
    DrawOwnerItem<CListBox>(hwnd, &dis);
}

void DrawTextItem(HWND hwnd, ListBoxState* s, HDC dc, int index, RECT rect, COLORREF textColour) {
    const bool selected = index == s->selected;
    if (selected) ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, !::IsWindowEnabled(hwnd) ? ::GetSysColor(COLOR_GRAYTEXT)
                       : selected               ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                : textColour);
    RECT text = rect;
    text.left += 2;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (Style(hwnd) & LBS_USETABSTOPS) format |= DT_EXPANDTABS;
    const std::string& label = s->items[std::size_t(index)].text;
    ::DrawText(dc, label.c_str(), int(label.size()), &text, format);
}

void Paint(HWND hwnd, ListBoxState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT client = paint.client();
    HBRUSH background = ControlColor(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    const COLORREF textColour = ::GetTextColor(dc);
    ::FillRect(dc, &client, background);
    if (Bordered(hwnd)) {
        const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
        CDC::FromHandle(dc)->Draw3dRect(&client, edge, edge);
    }
    const RECT inner = Inner(hwnd);
    ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    ::SetBkMode(dc, TRANSPARENT);
    const bool owner = OwnerDrawn(hwnd);
    for (int i = s->top; i < int(s->items.size()); ++i) {
        const RECT rect = ItemRect(hwnd, s, i);
        if (rect.top >= inner.bottom) break;
        if (owner) {
            DrawItem(hwnd, s, dc, i, rect);
        } else {
            DrawTextItem(hwnd, s, dc, i, rect, textColour);
            if (s->focus && i == s->caret) ::DrawFocusRect(dc, &rect);
        }
    }
    // An empty list with the focus shows the frame where its first item would be.
    if (s->focus && s->items.empty() && !owner) {
        const RECT first{inner.left, inner.top, inner.right, inner.top + FixedHeight(hwnd, s)};
        ::DrawFocusRect(dc, &first);
    }
}

LRESULT CopyText(HWND hwnd, const ListBoxState* s, int index, LPARAM buffer) {
    if (!Valid(s, index)) return LB_ERR;
    const Item& item = s->items[std::size_t(index)];
    if (!HasStrings(hwnd)) {
        if (buffer) std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof(item.data));
        return sizeof(item.data);
    }
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
    return LRESULT(item.text.size());
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<ListBoxState>(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (message == WM_SETFONT && !OwnerDrawn(hwnd)) {
        // The items take the new font's height.
        CommonMessage(hwnd, s, message, wParam, lParam, &result);
        s->itemHeight = 0;
        s->top = std::clamp(s->top, 0, LastTop(hwnd, s));
        UpdateBar(hwnd, s);
        return result;
    }
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    const int index = int(wParam);
    switch (message) {
        case WM_CREATE:
            s->ownBar = Style(hwnd) & WS_VSCROLL;
            UpdateBar(hwnd, s);
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SIZE:
            s->top = std::clamp(s->top, 0, LastTop(hwnd, s));
            UpdateBar(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS:
            s->focus = true;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            Key(hwnd, s, UINT(wParam));
            return 0;
        case WM_CHAR:
            TypeAhead(hwnd, s, UINT(wParam));
            return 0;
        case WM_LBUTTONDOWN: {
            if (::GetFocus() != hwnd) ::SetFocus(hwnd);
            bool onItem = false;
            const int at = ItemAt(hwnd, s, SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam)), &onItem);
            if (!s->items.empty()) Select(hwnd, s, at);
            s->tracking = true;
            ::SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking && !s->items.empty()) {
                // Dragging past the top or bottom scrolls the list one item at a time.
                const int y = SHORT(HIWORD(lParam));
                const RECT inner = Inner(hwnd);
                if (y < inner.top) SetTop(hwnd, s, s->top - 1);
                bool onItem = false;
                int at = ItemAt(hwnd, s, SHORT(LOWORD(lParam)), y, &onItem);
                if (y >= inner.bottom) {
                    ShowItem(hwnd, s, std::min(at + 1, int(s->items.size()) - 1));
                    at = ItemAt(hwnd, s, SHORT(LOWORD(lParam)), y, &onItem);
                }
                Select(hwnd, s, at);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking) {
                s->tracking = false;
                ::ReleaseCapture();
                if (!s->items.empty() && Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
            }
            return 0;
        case WM_CAPTURECHANGED:
            s->tracking = false;
            return 0;
        case WM_LBUTTONDBLCLK:
            if (Notifies(hwnd)) NotifyParent(hwnd, LBN_DBLCLK);
            return 0;
        case WM_MOUSEWHEEL: {
            // Three items for each notch of the wheel.
            const int notches = SHORT(HIWORD(wParam)) / 120;
            if (notches) SetTop(hwnd, s, s->top - 3 * notches);
            return 0;
        }
        case WM_VSCROLL:
            Scroll(hwnd, s, LOWORD(wParam), SHORT(HIWORD(wParam)));
            return 0;
        case LB_ADDSTRING:
            return Insert(hwnd, s, -1, lParam, true);
        case LB_INSERTSTRING:
            return Insert(hwnd, s, index, lParam, false);
        case LB_DELETESTRING:
            return Delete(hwnd, s, index);
        case LB_RESETCONTENT:
            s->items.clear();
            s->selected = s->caret = -1;
            s->top = 0;
            UpdateBar(hwnd, s);
            Redraw(hwnd);
            return 0;
        case LB_GETCOUNT:
            return LRESULT(s->items.size());
        case LB_SETCURSEL:
            if (index != -1 && !Valid(s, index)) return LB_ERR;
            Select(hwnd, s, index);
            return index == -1 ? LB_ERR : index;
        case LB_GETCURSEL:
            return s->selected;
        case LB_GETSEL:
            if (!Valid(s, index)) return LB_ERR;
            return index == s->selected ? 1 : 0;
        case LB_GETTEXT:
            return CopyText(hwnd, s, index, lParam);
        case LB_GETTEXTLEN:
            if (!Valid(s, index)) return LB_ERR;
            return HasStrings(hwnd) ? LRESULT(s->items[std::size_t(index)].text.size())
                                    : LRESULT(sizeof(ULONG_PTR));
        case LB_GETITEMDATA:
            if (!Valid(s, index)) return LB_ERR;
            return LRESULT(s->items[std::size_t(index)].data);
        case LB_SETITEMDATA:
            if (!Valid(s, index)) return LB_ERR;
            s->items[std::size_t(index)].data = ULONG_PTR(lParam);
            return TRUE;
        case LB_GETTOPINDEX:
            return s->top;
        case LB_SETTOPINDEX:
            if (!Valid(s, index) && !(index == 0 && s->items.empty())) return LB_ERR;
            SetTop(hwnd, s, index);
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return s->items.empty() ? 0 : s->caret;
        case LB_SETCARETINDEX:
            if (!Valid(s, index)) return LB_ERR;
            s->caret = index;
            if (!LOWORD(lParam)) ShowItem(hwnd, s, index);
            Redraw(hwnd);
            return LB_OKAY;
        case LB_GETITEMHEIGHT:
            return HeightOf(hwnd, s, VariableHeights(hwnd) && Valid(s, index) ? index : 0);
        case LB_SETITEMHEIGHT: {
            const int height = LOWORD(lParam);
            if (height <= 0 || height > 255) return LB_ERR;
            if (VariableHeights(hwnd)) {
                if (!Valid(s, index)) return LB_ERR;
                s->items[std::size_t(index)].height = height;
            } else {
                s->itemHeight = height;
            }
            s->top = std::clamp(s->top, 0, LastTop(hwnd, s));
            UpdateBar(hwnd, s);
            Redraw(hwnd);
            return LB_OKAY;
        }
        case LB_GETITEMRECT:
            if (!Valid(s, index) && !(index == 0 && s->items.empty())) return LB_ERR;
            if (lParam) *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
            return LB_OKAY;
        case LB_FINDSTRING:
            return FindText(hwnd, s, index, lParam, false);
        case LB_FINDSTRINGEXACT:
            return FindText(hwnd, s, index, lParam, true);
        case LB_ITEMFROMPOINT: {
            bool onItem = false;
            const int at = ItemAt(hwnd, s, SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam)), &onItem);
            return MAKELRESULT(WORD(at), onItem ? 0 : 1);
        }
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
