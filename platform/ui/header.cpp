#include "platform/ui/header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/columnorder.h"
#include "platform/ui/ctrlsupport.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("SysHeader32", "", style, rect, parent, id);
}

BOOL CHeaderCtrl::GetOrderArray(int* order, int count) const {
    if (count < 0) count = GetItemCount();
    return BOOL(SendMessage(HDM_GETORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order)));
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
    ColumnOrder order;  // the items' indexes from left to right
    int tracking = -1;  // the item whose divider is being dragged
    int trackOffset = 0;  // the pointer's x less the divider's at the press
    int pressed = -1;  // the item held down like a button (HDS_BUTTONS)
    bool pressedShown = false;  // the pointer is over the pressed item
    // Moving an item (HDS_DRAGDROP): the item under the press and where the press was, then,
    // once the pointer has gone past the drag distance, the pointer's x as it moves.
    int dragCandidate = -1;
    POINT pressAt{0, 0};
    bool dragging = false;
    int dragX = 0;
    HWND focusBefore = nullptr;  // given back when the drag ends (the drag takes the keys for Esc)
};

DWORD Style(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Valid(const HeaderState* s, int index) {
    return index >= 0 && index < int(s->items.size());
}

int WidthOf(const HeaderState* s, int index) {
    return s->items[std::size_t(index)].width;
}

// The left edge of the item at `position` (of the end when it is past the last).
int PositionLeft(const HeaderState* s, int position) {
    int x = 0;
    for (int p = 0; p < position && p < s->order.size(); ++p) x += WidthOf(s, s->order.IndexAt(p));
    return x;
}

RECT ItemRect(HWND hwnd, const HeaderState* s, int index) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    const int x = PositionLeft(s, s->order.PositionOf(index));
    return RECT{x, 0, x + WidthOf(s, index), client.bottom};
}

// The item whose divider lies under client x; the rightmost one when dividers of narrow items
// meet there. -1 for none.
int DividerAt(HWND hwnd, const HeaderState* s, int x) {
    for (int p = s->order.size() - 1; p >= 0; --p) {
        const int i = s->order.IndexAt(p);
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
void CopyOut(const HeaderItem& item, int order, HDITEM* out) {
    if (out->mask & HDI_WIDTH) out->cxy = item.width;
    if (out->mask & HDI_FORMAT) out->fmt = item.format;
    if (out->mask & HDI_LPARAM) out->lParam = item.data;
    if (out->mask & HDI_IMAGE) out->iImage = item.image;
    if (out->mask & HDI_ORDER) out->iOrder = order;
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

// ---- moving items -------------------------------------------------------------------------

// Where the dragged item would land with the pointer at client x: the gap between positions
// (0 before the first item, size() after the last) nearest to the pointer.
int DropGap(const HeaderState* s, int x) {
    int left = 0;
    for (int p = 0; p < s->order.size(); ++p) {
        const int width = WidthOf(s, s->order.IndexAt(p));
        if (x < left + width / 2) return p;
        left += width;
    }
    return s->order.size();
}

// The position the dragged item takes when dropped at `gap`.
int DropPosition(const HeaderState* s, int gap) {
    const int from = s->order.PositionOf(s->dragCandidate);
    return gap > from ? gap - 1 : gap;
}

void EndDragState(HWND hwnd, HeaderState* s) {
    const bool was = s->dragging;
    s->dragging = false;
    s->dragCandidate = -1;
    const HWND focus = std::exchange(s->focusBefore, nullptr);
    if (!was) return;
    ::InvalidateRect(hwnd, nullptr, FALSE);
    if (::GetFocus() == hwnd && focus && ::IsWindow(focus)) ::SetFocus(focus);
}

// The pointer went past the drag distance from the press on a movable item: HDN_BEGINDRAG,
// which the parent may refuse. A refused drag leaves the press as it was.
void BeginDrag(HWND hwnd, HeaderState* s, int x) {
    const int index = s->dragCandidate;
    HDITEM item{};
    item.mask = HDI_ORDER;
    item.iOrder = s->order.PositionOf(index);
    if (Notify(hwnd, HDN_BEGINDRAG, index, 0, &item) || !::IsWindow(hwnd) || !Valid(s, index)) {
        s->dragCandidate = -1;
        return;
    }
    s->dragging = true;
    s->dragX = x;
    s->pressed = -1;  // no click comes of a drag
    // The drag takes the keys so that Esc can end it.
    s->focusBefore = ::GetFocus();
    if (s->focusBefore != hwnd) ::SetFocus(hwnd);
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

// The release ends the drag: HDN_ENDDRAG with the new position, which the parent may refuse;
// otherwise the item moves there.
void Drop(HWND hwnd, HeaderState* s, int x) {
    const int index = s->dragCandidate;
    HDITEM item{};
    item.mask = HDI_ORDER;
    item.iOrder = DropPosition(s, DropGap(s, x));
    EndDragState(hwnd, s);
    if (!Valid(s, index)) return;
    if (Notify(hwnd, HDN_ENDDRAG, index, 0, &item) || !::IsWindow(hwnd) || !Valid(s, index)) return;
    if (s->order.Move(index, item.iOrder)) ::InvalidateRect(hwnd, nullptr, FALSE);
}

// Every other pixel of `r` in `colour`, so that what lies under it still shows.
void Checker(HDC dc, const RECT& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) ::SetPixel(dc, x, y, colour);
}

void DrawDrag(HWND hwnd, const HeaderState* s, HDC dc) {
    if (!s->dragging || !Valid(s, s->dragCandidate)) return;
    const RECT item = ItemRect(hwnd, s, s->dragCandidate);
    const int width = item.right - item.left, height = item.bottom - item.top;
    if (width > 0 && height > 0) {
        // The ghost: the item as it was painted, following the pointer, washed out and framed.
        const HDC copy = ::CreateCompatibleDC(dc);
        const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
        const HGDIOBJ old = ::SelectObject(copy, bitmap);
        ::BitBlt(copy, 0, 0, width, height, dc, item.left, item.top, SRCCOPY);
        const RECT ghost{item.left + s->dragX - s->pressAt.x, item.top,
                         item.left + s->dragX - s->pressAt.x + width, item.bottom};
        ::BitBlt(dc, ghost.left, ghost.top, width, height, copy, 0, 0, SRCCOPY);
        ::SelectObject(copy, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(copy);
        Checker(dc, ghost, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        const HBRUSH frame = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
        ::FrameRect(dc, &ghost, frame);
        ::DeleteObject(frame);
    }
    // The drop mark over it: a bar in the highlight colour on the gap, unless the item would stay.
    const int gap = DropGap(s, s->dragX);
    const int from = s->order.PositionOf(s->dragCandidate);
    if (gap != from && gap != from + 1) {
        // Kept inside the header, so that a mark on its left or right end shows whole.
        RECT client;
        ::GetClientRect(hwnd, &client);
        const int x = std::clamp(PositionLeft(s, gap), 1, std::max(1, int(client.right) - 1));
        const HBRUSH mark = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
        const RECT bar{x - 1, item.top, x + 1, item.bottom};
        ::FillRect(dc, &bar, mark);
        const int t = int(item.top), b = int(item.bottom);
        const POINT top[3] = {{x - 6, t}, {x + 6, t}, {x, t + 6}};
        const POINT bottom[3] = {{x - 6, b}, {x + 6, b}, {x, b - 6}};
        const HGDIOBJ oldBrush = ::SelectObject(dc, mark);
        const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::Polygon(dc, top, 3);
        ::Polygon(dc, bottom, 3);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(mark);
    }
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
        right = std::max(right, int(r.right));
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
    DrawDrag(hwnd, s, dc);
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
            } else if (flags == HHT_ONHEADER && (Style(hwnd) & (HDS_BUTTONS | HDS_DRAGDROP))) {
                if (Style(hwnd) & HDS_BUTTONS) {
                    s->pressed = at;
                    s->pressedShown = true;
                    ::InvalidateRect(hwnd, nullptr, FALSE);
                }
                if (Style(hwnd) & HDS_DRAGDROP) {
                    s->dragCandidate = at;
                    s->pressAt = point;
                }
                ::SetCapture(hwnd);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->dragging) {
                if (point.x != s->dragX) {
                    s->dragX = point.x;
                    ::InvalidateRect(hwnd, nullptr, FALSE);
                }
                return 0;
            }
            if (s->dragCandidate >= 0 &&
                std::abs(point.x - s->pressAt.x) > ::GetSystemMetrics(SM_CXDRAG)) {
                BeginDrag(hwnd, s, point.x);
                if (!::IsWindow(hwnd) || s->dragging) return 0;
            }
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
            if (s->dragging) {
                Drop(hwnd, s, point.x);
                if (::IsWindow(hwnd)) ::ReleaseCapture();
                return 0;
            }
            s->dragCandidate = -1;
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
            } else if (::GetCapture() == hwnd) {
                ::ReleaseCapture();  // a press that might have become a drag
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && (s->dragging || s->dragCandidate >= 0)) {
                EndDragState(hwnd, s);
                s->pressed = -1;
                if (::GetCapture() == hwnd) ::ReleaseCapture();
                ::InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            }
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CAPTURECHANGED:
            // Losing the pointer ends a move with nothing moved.
            if (s->dragging || s->dragCandidate >= 0) EndDragState(hwnd, s);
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
            // Without a position of its own the new item shows at its index.
            s->order.Insert(at, (in->mask & HDI_ORDER) ? in->iOrder : at);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return at;
        }
        case HDM_DELETEITEM:
            if (!Valid(s, index)) return FALSE;
            if (s->dragging || s->dragCandidate >= 0) {
                EndDragState(hwnd, s);
                if (::GetCapture() == hwnd) ::ReleaseCapture();
            }
            s->items.erase(s->items.begin() + index);
            s->order.Erase(index);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case HDM_GETITEM: {
            auto* out = reinterpret_cast<HDITEM*>(lParam);
            if (!Valid(s, index) || !out) return FALSE;
            CopyOut(s->items[std::size_t(index)], s->order.PositionOf(index), out);
            return TRUE;
        }
        case HDM_SETITEM: {
            auto* in = reinterpret_cast<HDITEM*>(lParam);
            if (!Valid(s, index) || !in) return FALSE;
            if ((in->mask & HDI_ORDER) && (in->iOrder < 0 || in->iOrder >= s->order.size())) return FALSE;
            CopyIn(*in, &s->items[std::size_t(index)]);
            if (in->mask & HDI_ORDER) s->order.Move(index, in->iOrder);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case HDM_GETITEMRECT:
            if (!Valid(s, index) || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
            return TRUE;
        case HDM_GETORDERARRAY:
            return s->order.Get(reinterpret_cast<int*>(lParam), int(wParam));
        case HDM_SETORDERARRAY:
            if (!s->order.Set(reinterpret_cast<const int*>(lParam), int(wParam))) return FALSE;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case HDM_ORDERTOINDEX: {
            // A position out of range comes back as it was given.
            const int found = s->order.IndexAt(index);
            return found >= 0 ? found : index;
        }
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

void CHeaderCtrl::DrawDragFeedback(HDC dc) const {
    using namespace kovanta::ui::detail;
    if (const auto* s = State<HeaderState>(m_hWnd)) DrawDrag(m_hWnd, s, dc);
}
