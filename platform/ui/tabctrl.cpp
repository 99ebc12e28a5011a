/*
 * Implements the SysTabControl32 window class in one window procedure, which CTabCtrl drives with
 * TCM_ messages. TabProc fetches the window's TabState, lets CommonMessage answer first and then
 * handles what is particular to tabs. No tab positions are stored: painting, hit testing and
 * TCM_ADJUSTRECT compute them afresh from the tabs, the item size and the image list, so a change
 * to these needs only an invalidate. Clicks and keys go through UserSelect, which tells the
 * parent; TCM_SETCURSEL sets the selection directly. Because the parent may destroy the window
 * while it is told of a key or a selection, IsWindow is checked before the state is used again.
 */
#include "platform/ui/tabctrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/imagelist.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The window class has to be registered before CWnd::Create names it, or the window cannot be
    // created.
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("SysTabControl32", "", style, rect, parent, id);
}

namespace kovanta::ui {

namespace detail {
namespace {

// The size of one picture of the tab's image list; nothing without a list.
SIZE ImageSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    if (!list || !::ImageList_GetIconSize(list, &cx, &cy)) return SIZE{0, 0};
    return SIZE{cx, cy};
}

// kRowTop and kFirstLeft match the 2 pixels by which ShownRect grows the selected tab. With
// smaller values the selected tab would start outside the client area.
constexpr int kRowTop = 2;      // room above the tabs for the selected one to stand out
constexpr int kFirstLeft = 2;   // where the first tab starts
constexpr int kPadding = 6;     // between a tab's edges and its image or text
constexpr int kImageGap = 3;    // between the image and the text
constexpr int kPageMargin = 4;  // between the window's edges and the display area

struct Tab {
    std::string text;
    int image = -1;
    LPARAM data = 0;
};

// `selected` is -1 or an index into `tabs`; whatever inserts or erases tabs must adjust it in the
// same step, since painting and hit testing rely on it.
struct TabState : ControlState {
    std::vector<Tab> tabs;
    int selected = -1;
    SIZE itemSize{0, 0};  // TCM_SETITEMSIZE; 0 for "as the text needs"
    // A borrowed handle: replacing the list hands the old one back to the caller and destroys
    // nothing.
    HIMAGELIST images = nullptr;
    bool focus = false;
};

DWORD Style(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Valid(const TabState* s, int index) {
    return index >= 0 && index < int(s->tabs.size());
}

bool HasImage(const TabState* s, const Tab& tab) {
    return s->images && tab.image >= 0 && ImageSize(s->images).cx > 0;
}

// A height set by TCM_SETITEMSIZE wins whatever the style. Otherwise the taller of text and image
// counts: text of 13 and images of 16 give 16 + 6 = 22. The image height is included even if no
// tab shows an image, so the row does not depend on the single tabs.
int RowHeight(const TabState* s) {
    if (s->itemSize.cy > 0) return s->itemSize.cy;
    const int image = s->images ? int(ImageSize(s->images).cy) : 0;
    return std::max(TextMeasure(s).Height(), image) + kPadding;
}

// The set width counts only with one of the two fixed styles; otherwise the tab fits its content.
// A text 40 wide with a 16 wide image gives 2 * 6 + 40 + 16 + 3 = 71.
int TabWidth(HWND hwnd, const TabState* s, const Tab& tab) {
    const bool fixed = Style(hwnd) & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED);
    if (fixed && s->itemSize.cx > 0) return s->itemSize.cx;
    int width = 2 * kPadding + TextMeasure(s).Width(tab.text);
    if (HasImage(s, tab)) width += ImageSize(s->images).cx + kImageGap;
    return width;
}

// The rectangle of tab `index` as it stands when not selected.
RECT TabRect(HWND hwnd, const TabState* s, int index) {
    // Widths may differ from tab to tab, so the left edge is the sum of the widths before it. The
    // index must be valid, as the tab itself is read for the right edge.
    int x = kFirstLeft;
    for (int i = 0; i < index; ++i) x += TabWidth(hwnd, s, s->tabs[std::size_t(i)]);
    return RECT{x, kRowTop, x + TabWidth(hwnd, s, s->tabs[std::size_t(index)]), kRowTop + RowHeight(s)};
}

// The selected tab stands out: wider, taller and over the top edges of the display area's frame.
RECT ShownRect(HWND hwnd, const TabState* s, int index) {
    RECT r = TabRect(hwnd, s, index);
    // An unselected tab at 2..73 across is shown at 0..75 once selected. The 2 pixels added below
    // reach over the frame's top edge, so that tab and page look joined.
    if (index == s->selected) {
        r.left -= 2;
        r.right += 2;
        r.top -= 2;
        r.bottom += 2;
    }
    return r;
}

// The frame begins where the unselected tabs end; painting and TCM_ADJUSTRECT both take it from
// here and so stay in step.
int FrameTop(const TabState* s) {
    return kRowTop + RowHeight(s);
}

int TabAt(HWND hwnd, const TabState* s, POINT p) {
    // The selected tab lies over its neighbours.
    if (Valid(s, s->selected)) {
        const RECT r = ShownRect(hwnd, s, s->selected);
        if (::PtInRect(&r, p)) return s->selected;
    }
    for (int i = 0; i < int(s->tabs.size()); ++i) {
        // PtInRect leaves out the right and bottom edges, so a point on the border of two tabs
        // belongs to the right one.
        const RECT r = TabRect(hwnd, s, i);
        if (::PtInRect(&r, p)) return i;
    }
    return -1;
}

// Sends synchronously and returns the parent's answer. Without a parent the answer is 0, which
// UserSelect reads as consent to the change.
LRESULT Notify(HWND hwnd, UINT code) {
    const HWND parent = ::GetParent(hwnd);
    if (!parent) return 0;
    NMHDR nm{hwnd, UINT_PTR(::GetDlgCtrlID(hwnd)), code};
    return ::SendMessage(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// The user selects tab `index`: TCN_SELCHANGING, which the parent may refuse, then the change
// and TCN_SELCHANGE.
void UserSelect(HWND hwnd, TabState* s, int index) {
    // Choosing the selected tab again sends nothing, so the parent hears only of real changes.
    if (!Valid(s, index) || index == s->selected) return;
    // IsWindow comes after the notification because the parent's handler may have destroyed the
    // control, and then `s` must not be touched.
    if (Notify(hwnd, TCN_SELCHANGING) || !::IsWindow(hwnd)) return;
    s->selected = index;
    ::InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, TCN_SELCHANGE);
}

// The parent hears TCN_KEYDOWN for each key before the key has its effect. The number of tabs is
// read only afterwards, since the handler may have added or removed some.
void Key(HWND hwnd, TabState* s, UINT vk) {
    const HWND parent = ::GetParent(hwnd);
    if (parent) {
        NMTCKEYDOWN nm{{hwnd, UINT_PTR(::GetDlgCtrlID(hwnd)), TCN_KEYDOWN}, WORD(vk), 0};
        ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        if (!::IsWindow(hwnd)) return;
    }
    const int last = int(s->tabs.size()) - 1;
    if (last < 0) return;
    switch (vk) {
        case VK_LEFT:
        case VK_UP:
            // The arrows stop at the ends instead of wrapping: on tab 0, max(0, -1) is 0 again and
            // UserSelect does nothing. With no selection (-1) either direction leads to tab 0.
            UserSelect(hwnd, s, std::max(0, s->selected - 1));
            break;
        case VK_RIGHT:
        case VK_DOWN:
            UserSelect(hwnd, s, std::min(last, s->selected + 1));
            break;
        case VK_HOME:
            UserSelect(hwnd, s, 0);
            break;
        case VK_END:
            UserSelect(hwnd, s, last);
            break;
        default:
            break;
    }
}

void PaintTab(HWND hwnd, TabState* s, HDC dc, int index) {
    const Tab& tab = s->tabs[std::size_t(index)];
    const bool selected = index == s->selected;
    RECT r = ShownRect(hwnd, s, index);
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    ::DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    // The inside leaves out the 2 pixel edge on three sides; no edge is drawn at the bottom, where
    // the tab opens to the page.
    RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom};
    if (Style(hwnd) & TCS_OWNERDRAWFIXED) {
        // An owner-drawn tab gets its background and edge here and its inside from DrawOwnerItem.
        // The early return skips text, image and focus rectangle, so the drawing code shows the
        // focus itself if it wants to.
        DRAWITEMSTRUCT dis{ODT_TAB, UINT(::GetDlgCtrlID(hwnd)), UINT(index), ODA_DRAWENTIRE,
                           UINT(selected ? ODS_SELECTED : 0), hwnd, dc, inside, ULONG_PTR(tab.data)};
        DrawOwnerItem<CTabCtrl>(hwnd, &dis);
        return;
    }
    // The saved state brings back the clip region, text colour and background mode, so that one
    // tab's clipping does not cut off the next.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    // The image and the text together, centred in the tab.
    const TextMeasure m(s);
    const SIZE image = HasImage(s, tab) ? ImageSize(s->images) : SIZE{0, 0};
    const int content = m.Width(tab.text) + (image.cx ? image.cx + kImageGap : 0);
    // With a text of 40 and an image of 16 the content is 59. Unselected, the inside is 4..71 and
    // x = (4 + 71 - 59) / 2 = 8; selected, it is 2..73 and x is 8 again. The tab grows evenly on
    // both sides, so its content does not jump when it is selected.
    int x = (inside.left + inside.right - content) / 2;
    if (image.cx) {
        ::ImageList_Draw(s->images, tab.image, dc, x,
                         (inside.top + inside.bottom - int(image.cy)) / 2, ILD_TRANSPARENT);
        x += image.cx + kImageGap;
    }
    RECT text{x, inside.top, inside.right, inside.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::DrawText(dc, tab.text.c_str(), int(tab.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::RestoreDC(dc, saved);
    if (selected && s->focus) {
        RECT focus{inside.left + 1, inside.top + 1, inside.right - 1, inside.bottom - 2};
        ::DrawFocusRect(dc, &focus);
    }
}

void Paint(HWND hwnd, TabState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    const RECT client = paint.client();
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT frame{client.left, FrameTop(s), client.right, client.bottom};
    ::DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    // The order matters: the selected tab overlaps its neighbours and the frame, so it is painted
    // after both.
    for (int i = 0; i < int(s->tabs.size()); ++i) {
        if (i != s->selected) PaintTab(hwnd, s, dc, i);
    }
    if (Valid(s, s->selected)) PaintTab(hwnd, s, dc, s->selected);
}

// Only the fields named in the mask are taken, so TCM_SETITEM leaves the others as they were and a
// new tab keeps its defaults. A null text counts as empty.
void CopyIn(const TCITEM& in, Tab* tab) {
    if (in.mask & TCIF_TEXT) tab->text = in.pszText ? in.pszText : "";
    if (in.mask & TCIF_IMAGE) tab->image = in.iImage;
    if (in.mask & TCIF_PARAM) tab->data = in.lParam;
}

void CopyOut(const Tab& tab, TCITEM* out) {
    if (out->mask & TCIF_IMAGE) out->iImage = tab.image;
    if (out->mask & TCIF_PARAM) out->lParam = tab.data;
    // The caller supplies the buffer, and cchTextMax is passed along as its size.
    if (out->mask & TCIF_TEXT) CopyTextOut(tab.text, out->pszText, out->cchTextMax);
}

}  // namespace

LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<TabState>(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    // Only a tab index for the messages that carry one. An index of -1 sent as WPARAM comes back
    // as -1 here, so Valid rejects it.
    const int index = int(wParam);
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_SIZE:
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE:
            // Without this a dialog would use the arrow keys to move between its controls and Key
            // would not see them.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = message == WM_SETFOCUS;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_KEYDOWN:
            Key(hwnd, s, UINT(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The coordinates are signed 16-bit values; without the SHORT casts a position left of
            // or above the client area would become a large positive one.
            const int at = TabAt(hwnd, s, POINT{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))});
            if (at < 0) return 0;
            // Taking the focus runs handlers of other windows, which may destroy this one, hence
            // the IsWindow check before the selection.
            if (::GetFocus() != hwnd) ::SetFocus(hwnd);
            if (::IsWindow(hwnd)) UserSelect(hwnd, s, at);
            return 0;
        }
        case TCM_GETITEMCOUNT:
            return LRESULT(s->tabs.size());
        case TCM_INSERTITEM: {
            const auto* in = reinterpret_cast<const TCITEM*>(lParam);
            if (!in || index < 0) return -1;
            Tab tab;
            CopyIn(*in, &tab);
            // An index past the end appends: 100 with three tabs becomes 3, and that real position
            // is returned.
            const int at = std::min(index, int(s->tabs.size()));
            s->tabs.insert(s->tabs.begin() + at, tab);
            // The first tab is selected; a tab put before the selected one moves it.
            if (s->selected < 0)
                s->selected = 0;
            else if (at <= s->selected)
                ++s->selected;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return at;
        }
        case TCM_DELETEITEM:
            if (!Valid(s, index)) return FALSE;
            s->tabs.erase(s->tabs.begin() + index);
            // Deleting the selected tab leaves none selected. Deleting one before it shifts the
            // index, from 2 to 1 for instance, so that the same tab stays selected. The parent is
            // not notified in either case.
            if (s->selected == index) s->selected = -1;
            else if (s->selected > index) --s->selected;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case TCM_DELETEALLITEMS:
            s->tabs.clear();
            s->selected = -1;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case TCM_GETITEM: {
            auto* out = reinterpret_cast<TCITEM*>(lParam);
            if (!Valid(s, index) || !out) return FALSE;
            CopyOut(s->tabs[std::size_t(index)], out);
            return TRUE;
        }
        case TCM_SETITEM: {
            const auto* in = reinterpret_cast<const TCITEM*>(lParam);
            if (!Valid(s, index) || !in) return FALSE;
            CopyIn(*in, &s->tabs[std::size_t(index)]);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case TCM_GETCURSEL:
        case TCM_GETCURFOCUS:
            return s->selected;
        case TCM_SETCURSEL: {
            // An invalid index, -1 included, changes nothing, so this message cannot clear the
            // selection. The answer is also -1 when no tab was selected before.
            if (!Valid(s, index)) return -1;
            const int previous = s->selected;
            if (index != previous) {
                s->selected = index;
                ::InvalidateRect(hwnd, nullptr, FALSE);
            }
            return previous;
        }
        case TCM_GETITEMRECT:
            if (!Valid(s, index) || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = TabRect(hwnd, s, index);
            return TRUE;
        case TCM_SETITEMSIZE: {
            // The old size travels in one value, width in the low word and height in the high
            // word, which CTabCtrl::SetItemSize takes apart again.
            const LRESULT old = MAKELRESULT(WORD(s->itemSize.cx), WORD(s->itemSize.cy));
            s->itemSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return old;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int at = TabAt(hwnd, s, info->pt);
            info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
            return at;
        }
        case TCM_ADJUSTRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            // The same margins are applied inwards for wParam FALSE and outwards for TRUE, so the
            // two conversions undo each other. With a row height of 22 the frame starts at 24 and
            // the top moves by 24 + 4 = 28, the other sides by 4.
            const int top = FrameTop(s) + kPageMargin;
            const int sign = wParam ? -1 : 1;
            r->left += sign * kPageMargin;
            r->top += sign * top;
            r->right -= sign * kPageMargin;
            r->bottom -= sign * kPageMargin;
            return 0;
        }
        case TCM_SETIMAGELIST: {
            HIMAGELIST previous = s->images;
            s->images = reinterpret_cast<HIMAGELIST>(lParam);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return reinterpret_cast<LRESULT>(previous);
        }
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(s->images);
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace detail
}  // namespace kovanta::ui
