// The list view's header: a real "SysHeader32" child (control id 0) that the report view shows
// above its rows. The list keeps its columns and mirrors them into the header's items; the
// header draws itself and takes the mouse (clicks, divider drags and double clicks), and tells
// the list, which passes every header notification on to its own parent and follows it. A
// window that subclasses the header (LVM_GETHEADER) draws it its own way and still drives the
// columns.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/header.h"
#include "platform/ui/listviewimpl.h"

namespace kovanta::ui::detail {
namespace {

int HeaderFormat(int listFormat) {
    const int justify = listFormat & LVCFMT_JUSTIFYMASK;
    return HDF_STRING | (justify == LVCFMT_RIGHT    ? HDF_RIGHT
                         : justify == LVCFMT_CENTER ? HDF_CENTER
                                                    : HDF_LEFT);
}

HDITEM ItemOf(const LvColumn& column) {
    HDITEM item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    item.cxy = column.width;
    item.pszText = const_cast<LPSTR>(column.text.c_str());
    item.cchTextMax = int(column.text.size());
    item.fmt = HeaderFormat(column.format);
    return item;
}

// The header's height for its font, asked with HDM_LAYOUT.
int MeasureHeight(HWND header) {
    RECT area{0, 0, 1, 1 << 20};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    return ::SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)) ? pos.cy : 0;
}

// Runs a change of the header's items that the list makes itself.
template <class Change>
void SetQuietly(ListState* s, Change change) {
    const bool was = std::exchange(s->settingHeader, true);
    change();
    s->settingHeader = was;
}

bool Refusable(UINT code) {
    return code == HDN_ITEMCHANGING || code == HDN_BEGINTRACK || code == HDN_TRACK ||
           code == HDN_BEGINDRAG || code == HDN_ENDDRAG;
}

}  // namespace

HWND EnsureHeader(HWND hwnd, ListState* s) {
    if (s->header && ::IsWindow(s->header)) return s->header;
    const DWORD style = WS_CHILD | HDS_HORZ | HDS_FULLDRAG |
                        ((ListStyle(hwnd) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                        ((s->exStyle & LVS_EX_HEADERDRAGDROP) ? HDS_DRAGDROP : 0);
    s->header = ::CreateWindowEx(0, "SysHeader32", "", style, 0, 0, 0, 0, hwnd, nullptr, nullptr,
                                 nullptr);
    if (!s->header) return nullptr;
    if (s->font) ::SendMessage(s->header, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    s->headerHeight = MeasureHeight(s->header);
    SetQuietly(s, [&] {
        for (int i = 0; i < int(s->columns.size()); ++i) {
            HDITEM item = ItemOf(s->columns[std::size_t(i)]);
            ::SendMessage(s->header, HDM_INSERTITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
    });
    HeaderSetOrder(hwnd, s);
    return s->header;
}

namespace {

// Sends column `index` to the header as HDM_INSERTITEM or HDM_SETITEM.
void SendColumn(HWND hwnd, ListState* s, UINT message, int index) {
    const HWND header = EnsureHeader(hwnd, s);
    if (!header) return;
    SetQuietly(s, [&] {
        HDITEM item = ItemOf(s->columns[std::size_t(index)]);
        item.mask |= HDI_ORDER;
        item.iOrder = s->order.PositionOf(index);
        ::SendMessage(header, message, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    });
}

}  // namespace

void HeaderInsertColumn(HWND hwnd, ListState* s, int index) {
    SendColumn(hwnd, s, HDM_INSERTITEM, index);
}

void HeaderSetColumn(HWND hwnd, ListState* s, int index) {
    SendColumn(hwnd, s, HDM_SETITEM, index);
}

void HeaderDeleteColumn(HWND hwnd, ListState* s, int index) {
    const HWND header = EnsureHeader(hwnd, s);
    if (!header) return;
    SetQuietly(s, [&] { ::SendMessage(header, HDM_DELETEITEM, WPARAM(index), 0); });
}

void HeaderSetOrder(HWND, ListState* s) {
    if (!s->header || !::IsWindow(s->header) || s->order.size() == 0) return;
    std::vector<int> order(std::size_t(s->order.size()));
    s->order.Get(order.data(), s->order.size());
    ::SendMessage(s->header, HDM_SETORDERARRAY, WPARAM(order.size()), reinterpret_cast<LPARAM>(order.data()));
}

void HeaderSetDragDrop(HWND hwnd, ListState* s) {
    const HWND header = EnsureHeader(hwnd, s);
    if (!header) return;
    const auto style = DWORD(::GetWindowLongPtr(header, GWL_STYLE));
    const DWORD wanted = (s->exStyle & LVS_EX_HEADERDRAGDROP) ? (style | HDS_DRAGDROP) : (style & ~HDS_DRAGDROP);
    if (wanted != style) ::SetWindowLongPtr(header, GWL_STYLE, LONG_PTR(wanted));
}

void HeaderSetFont(HWND hwnd, ListState* s, WPARAM font) {
    const HWND header = EnsureHeader(hwnd, s);
    if (!header) return;
    ::SendMessage(header, WM_SETFONT, font, FALSE);
    s->headerHeight = MeasureHeight(header);
}

LRESULT HeaderNotification(HWND hwnd, ListState* s, NMHEADER* nm) {
    LRESULT answer = 0;
    if (!s->settingHeader) {
        // Passed on as it came: from the header, with the header's id.
        if (const HWND parent = ::GetParent(hwnd))
            answer = ::SendMessage(parent, WM_NOTIFY, nm->hdr.idFrom, reinterpret_cast<LPARAM>(nm));
        if (!::IsWindow(hwnd)) return answer;
        if (Refusable(nm->hdr.code) && answer) return answer;
    }
    const int column = nm->iItem;
    const bool valid = column >= 0 && column < int(s->columns.size());
    switch (nm->hdr.code) {
        case HDN_ITEMCHANGED:
            if (valid && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
                s->columns[std::size_t(column)].width = std::max(0, nm->pitem->cxy);
                UpdateScrollBars(hwnd, s);
                ::InvalidateRect(hwnd, nullptr, TRUE);
            }
            break;
        case HDN_ITEMCLICK:
            if (valid) {
                NMLISTVIEW click{};
                click.iItem = -1;
                click.iSubItem = column;
                NotifyList(hwnd, LVN_COLUMNCLICK, &click.hdr);
            }
            break;
        case HDN_ENDDRAG:
            // The header moves its item when this returns; the columns move with it.
            if (valid && nm->pitem && (nm->pitem->mask & HDI_ORDER) &&
                s->order.Move(column, nm->pitem->iOrder)) {
                ::InvalidateRect(hwnd, nullptr, TRUE);
            }
            break;
        case HDN_DIVIDERDBLCLICK:
            if (valid) ::SendMessage(hwnd, LVM_SETCOLUMNWIDTH, WPARAM(column), LVSCW_AUTOSIZE);
            break;
        default:
            break;
    }
    return Refusable(nm->hdr.code) ? answer : 0;
}

}  // namespace kovanta::ui::detail
