#include "platform/ui/header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("SysHeader32", "", style, rect, parent, id);
}

namespace kovanta::ui::detail {
namespace {

// The divider can be caught this far either side of an item's right edge.
constexpr int kDividerReach = 4;
// The room between an item's edges and its text.
constexpr int kTextMargin = 6;

struct HeaderItem {
    int width = 0;
    std::string text;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
    int image = -1;
};

struct HeaderState : ControlState {
    std::vector<HeaderItem> items;
    int tracking = -1;  // the item whose divider is being dragged
    int trackOffset = 0;  // the pointer's x less the divider's at the press
    int pressed = -1;  // the item held down like a button (HDS_BUTTONS)
    bool pressedShown = false;  // the pointer is over the pressed item
};

DWORD Style(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Valid(const HeaderState* s, int index) {
    return index >= 0 && index < int(s->items.size());
}

RECT ItemRect(HWND hwnd, const HeaderState* s, int index) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    int x = 0;
    for (int i = 0; i < index; ++i) x += s->items[std::size_t(i)].width;
    return RECT{x, 0, x + s->items[std::size_t(index)].width, client.bottom};
}

// The item whose divider lies under client x; the rightmost one when dividers of narrow items
// meet there. -1 for none.
int DividerAt(HWND hwnd, const HeaderState* s, int x) {
    for (int i = int(s->items.size()) - 1; i >= 0; --i) {
        const int edge = ItemRect(hwnd, s, i).right;
        if (x >= edge - kDividerReach && x < edge + kDividerReach) return i;
    }
    return -1;
}

// Where client point p lies: the item and the HHT_ flags.
int HitTest(HWND hwnd, const HeaderState* s, POINT p, UINT* flags) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    if (p.x < client.left) {
        *flags = HHT_TOLEFT;
        return -1;
    }
    if (p.x >= client.right) {
        *flags = HHT_TORIGHT;
        return -1;
    }
    if (const int divider = DividerAt(hwnd, s, p.x); divider >= 0) {
        *flags = HHT_ONDIVIDER;
        return divider;
    }
    for (int i = 0; i < int(s->items.size()); ++i) {
        const RECT r = ItemRect(hwnd, s, i);
        if (p.x >= r.left && p.x < r.right) {
            *flags = HHT_ONHEADER;
            return i;
        }
    }
    *flags = HHT_NOWHERE;
    return -1;
}

// Copies the fields of `mask` from `item` to the record the caller gave.
void CopyOut(const HeaderItem& item, int index, HDITEM* out) {
    if (out->mask & HDI_WIDTH) out->cxy = item.width;
    if (out->mask & HDI_FORMAT) out->fmt = item.format;
    if (out->mask & HDI_LPARAM) out->lParam = item.data;
    if (out->mask & HDI_IMAGE) out->iImage = item.image;
    if (out->mask & HDI_ORDER) out->iOrder = index;
    if (out->mask & HDI_TEXT) CopyTextOut(item.text, out->pszText, out->cchTextMax);
}

void CopyIn(const HDITEM& in, HeaderItem* item) {
    if (in.mask & HDI_WIDTH) item->width = std::max(0, in.cxy);
    if (in.mask & HDI_FORMAT) item->format = in.fmt;
    if (in.mask & HDI_LPARAM) item->data = in.lParam;
    if (in.mask & HDI_IMAGE) item->image = in.iImage;
    if (in.mask & HDI_TEXT) item->text = in.pszText ? in.pszText : "";
}

// WM_NOTIFY with an NMHEADER to the parent; answers the parent's answer.
LRESULT Notify(HWND hwnd, UINT code, int index, int button = 0, HDITEM* item = nullptr) {
    const HWND parent = ::GetParent(hwnd);
    if (!parent) return 0;
    NMHEADER nm{{hwnd, UINT_PTR(::GetDlgCtrlID(hwnd)), code}, index, button, item};
    return ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Gives item `index` a new width as the user asked: HDN_ITEMCHANGING, which the parent may
// refuse, then HDN_ITEMCHANGED.
void ChangeWidth(HWND hwnd, HeaderState* s, int index, int width) {
    width = std::max(0, width);
    if (!Valid(s, index) || s->items[std::size_t(index)].width == width) return;
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    if (Notify(hwnd, HDN_ITEMCHANGING, index, 0, &item)) return;
    if (!::IsWindow(hwnd) || !Valid(s, index)) return;
    s->items[std::size_t(index)].width = width;
    ::InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, HDN_ITEMCHANGED, index, 0, &item);
}

// The width that item `tracking` would take with the pointer at client x.
int TrackedWidth(HWND hwnd, const HeaderState* s, int x) {
    return std::max(0, x - s->trackOffset - int(ItemRect(hwnd, s, s->tracking).left));
}

void EndTracking(HWND hwnd, HeaderState* s, int x) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = TrackedWidth(hwnd, s, x);
    const int index = s->tracking;
    s->tracking = -1;
    Notify(hwnd, HDN_ENDTRACK, index, 0, &item);
    if (::IsWindow(hwnd) && !(Style(hwnd) & HDS_FULLDRAG)) ChangeWidth(hwnd, s, index, item.cxy);
}

void DrawItemText(HDC dc, const HeaderItem& item, RECT r) {
    r.left += kTextMargin;
    r.right -= kTextMargin;
    if (r.right <= r.left) return;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    const int justify = item.format & HDF_JUSTIFYMASK;
    if (justify == HDF_RIGHT) format |= DT_RIGHT;
    if (justify == HDF_CENTER) format |= DT_CENTER;
    ::DrawText(dc, item.text.c_str(), int(item.text.size()), &r, format);
}

void Paint(HWND hwnd, HeaderState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    const RECT client = paint.client();
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    int right = 0;
    for (int i = 0; i < int(s->items.size()); ++i) {
        const HeaderItem& item = s->items[std::size_t(i)];
        RECT r = ItemRect(hwnd, s, i);
        right = r.right;
        if (r.right <= r.left) continue;
        const bool down = i == s->pressed && s->pressedShown;
        if (item.format & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{ODT_HEADER, UINT(::GetDlgCtrlID(hwnd)), UINT(i), ODA_DRAWENTIRE,
                               UINT(down ? ODS_SELECTED : 0), hwnd, dc, r, ULONG_PTR(item.data)};
            DrawOwnerItem<CHeaderCtrl>(hwnd, &dis);
            continue;
        }
        RECT edge = r;
        ::DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (down) ::OffsetRect(&r, 1, 1);
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1);
        DrawItemText(dc, item, r);
        ::RestoreDC(dc, saved);
    }
    // The empty part right of the last item looks like an item without a text.
    if (right < client.right) {
        RECT rest{right, client.top, client.right, client.bottom};
        ::DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
    }
}

// The height a header takes: the font's with room above and below.
int LayoutHeight(HWND hwnd, const HeaderState* s) {
    if (Style(hwnd) & HDS_HIDDEN) return 0;
    return TextMeasure(s).Height() + 2 * 3;
}

}  // namespace

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<HeaderState>(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    const int index = int(wParam);
    const POINT point{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_SIZE:
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                POINT p;
                ::GetCursorPos(&p);
                ::ScreenToClient(hwnd, &p);
                UINT flags = 0;
                HitTest(hwnd, s, p, &flags);
                if (s->tracking >= 0 || flags == HHT_ONDIVIDER) {
                    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
                    return TRUE;
                }
            }
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN: {
            UINT flags = 0;
            const int at = HitTest(hwnd, s, point, &flags);
            if (flags == HHT_ONDIVIDER) {
                if (Notify(hwnd, HDN_BEGINTRACK, at) || !::IsWindow(hwnd)) return 0;
                s->tracking = at;
                s->trackOffset = point.x - ItemRect(hwnd, s, at).right;
                ::SetCapture(hwnd);
            } else if (flags == HHT_ONHEADER && (Style(hwnd) & HDS_BUTTONS)) {
                s->pressed = at;
                s->pressedShown = true;
                ::SetCapture(hwnd);
                ::InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking >= 0) {
                HDITEM item{};
                item.mask = HDI_WIDTH;
                item.cxy = TrackedWidth(hwnd, s, point.x);
                const int tracked = s->tracking;
                if (Notify(hwnd, HDN_TRACK, tracked, 0, &item) || !::IsWindow(hwnd)) return 0;
                if (Style(hwnd) & HDS_FULLDRAG) ChangeWidth(hwnd, s, tracked, item.cxy);
            } else if (s->pressed >= 0) {
                UINT flags = 0;
                const bool over = HitTest(hwnd, s, point, &flags) == s->pressed && flags == HHT_ONHEADER;
                if (over != s->pressedShown) {
                    s->pressedShown = over;
                    ::InvalidateRect(hwnd, nullptr, FALSE);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking >= 0) {
                EndTracking(hwnd, s, point.x);
                if (::IsWindow(hwnd)) ::ReleaseCapture();
            } else if (s->pressed >= 0) {
                const int pressed = s->pressed;
                const bool click = s->pressedShown;
                s->pressed = -1;
                ::ReleaseCapture();
                ::InvalidateRect(hwnd, nullptr, FALSE);
                if (click) Notify(hwnd, HDN_ITEMCLICK, pressed);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Losing the pointer ends a drag where it was; a pressed item comes up unclicked.
            if (s->tracking >= 0) {
                POINT p;
                ::GetCursorPos(&p);
                ::ScreenToClient(hwnd, &p);
                EndTracking(hwnd, s, p.x);
            }
            if (s->pressed >= 0) {
                s->pressed = -1;
                ::InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONDBLCLK: {
            UINT flags = 0;
            const int at = HitTest(hwnd, s, point, &flags);
            if (flags == HHT_ONDIVIDER) Notify(hwnd, HDN_DIVIDERDBLCLICK, at);
            return 0;
        }
        case HDM_GETITEMCOUNT:
            return LRESULT(s->items.size());
        case HDM_INSERTITEM: {
            const auto* in = reinterpret_cast<const HDITEM*>(lParam);
            if (!in || index < 0) return -1;
            HeaderItem item;
            CopyIn(*in, &item);
            const int at = std::min(index, int(s->items.size()));
            s->items.insert(s->items.begin() + at, item);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return at;
        }
        case HDM_DELETEITEM:
            if (!Valid(s, index)) return FALSE;
            s->items.erase(s->items.begin() + index);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case HDM_GETITEM: {
            auto* out = reinterpret_cast<HDITEM*>(lParam);
            if (!Valid(s, index) || !out) return FALSE;
            CopyOut(s->items[std::size_t(index)], index, out);
            return TRUE;
        }
        case HDM_SETITEM: {
            auto* in = reinterpret_cast<HDITEM*>(lParam);
            if (!Valid(s, index) || !in) return FALSE;
            CopyIn(*in, &s->items[std::size_t(index)]);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case HDM_GETITEMRECT:
            if (!Valid(s, index) || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
            return TRUE;
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info) return -1;
            info->iItem = HitTest(hwnd, s, info->pt, &info->flags);
            return info->iItem;
        }
        case HDM_LAYOUT: {
            // The header takes the top of the rectangle, at its full width; the rest is left.
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            const int height = LayoutHeight(hwnd, s);
            RECT* r = layout->prc;
            *layout->pwpos = WINDOWPOS{hwnd, nullptr, int(r->left), int(r->top), int(r->right - r->left),
                                       height, SWP_NOZORDER | SWP_NOACTIVATE};
            r->top += height;
            return TRUE;
        }
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
