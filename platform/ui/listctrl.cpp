// CListCtrl: the class library's calls on the list view that are more than one message.
#include "platform/ui/listctrl.h"

#include <cstdint>

#include "platform/ui/ctrlsupport.h"
#include "platform/ui/edit.h"
#include "platform/ui/header.h"

// Turns typed calls into list view messages: each method fills a record or packs its arguments,
// sends it to the control's window and converts the answer. No list state is kept here, so the
// results are as current as the control's own. The short InsertItem fills in defaults for the long
// one, item data goes through GetItem and SetItem, and selected items are walked by
// GetFirstSelectedItemPosition followed by repeated GetNextSelectedItem calls.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The window class has to be registered before CWnd::Create can name it.
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("SysListView32", "", style, rect, parent, id);
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image) {
    // The mask leaves out state and value, so the zeros passed for them are placeholders.
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask,
                          int image, LPARAM param) {
    LVITEM item{};
    item.mask = mask;
    item.iItem = index;
    item.state = state;
    item.stateMask = stateMask;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    item.lParam = param;
    return InsertItem(&item);
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
    if (!rect) return FALSE;
    // The rectangle carries the request in: its left field holds the LVIR_ code until the answer
    // overwrites it.
    rect->left = LONG(code);
    return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::SetItemPosition(int index, POINT p) {
    // Both coordinates share one LPARAM as signed 16-bit halves, so each must lie within -32768 to
    // 32767.
    return BOOL(SendMessage(LVM_SETITEMPOSITION, WPARAM(index),
                            MAKELPARAM(WORD(SHORT(p.x)), WORD(SHORT(p.y)))));
}

int CListCtrl::HitTest(POINT p, UINT* flags) const {
    LVHITTESTINFO info{p, 0, -1, 0};
    const int index = HitTest(&info);
    if (flags) *flags = info.flags;
    return index;
}

CEdit* CListCtrl::EditLabel(int index) {
    const auto edit = reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, WPARAM(index)));
    // Null can also mean that the editor window exists but has no permanent CEdit object bound to
    // it.
    return edit ? dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(edit)) : nullptr;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(GetHeader()));
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const {
    // A negative count takes the header's item count, and `order` must have room for that many
    // ints; without a header the count is 0.
    if (count < 0) {
        const HWND header = GetHeader();
        count = header ? int(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    }
    return BOOL(SendMessage(LVM_GETCOLUMNORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order)));
}

CEdit* CListCtrl::GetEditControl() const {
    const auto edit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
    return edit ? dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(edit)) : nullptr;
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = format;
    column.pszText = const_cast<LPSTR>(heading);
    // With -1 the mask bit stays off, so the control picks the width; LVSCW_AUTOSIZE has the same
    // value and cannot be requested here.
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item{};
    item.state = state;
    item.stateMask = mask;
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Asks with a growing buffer until the text fits.
    for (int size = 256;; size *= 4) {
        std::string buffer(std::size_t(size), '\0');
        const int length = GetItemText(index, subItem, buffer.data(), size);
        // A length within four of the buffer size counts as possibly cut off: at 256, a length of
        // 251 is accepted, while 252 retries with 1024. The pass at 1 << 20 returns whatever
        // fitted, which bounds the loop.
        if (length < size - 4 || size >= (1 << 20)) return CString(buffer.c_str());
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int length) const {
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = length;
    return int(SendMessage(LVM_GETITEMTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return BOOL(SendMessage(LVM_SETITEMTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A failed lookup gives 0, the same as a stored value of 0.
    return GetItem(&item) ? DWORD_PTR(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = LPARAM(data);
    return SetItem(&item);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // The position is index + 1, so that item 0 differs from the null that means no selection.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int index = int(reinterpret_cast<std::uintptr_t>(position)) - 1;
    // The following item is looked up before this one is returned. With items 0 and 3 selected,
    // position 1 returns 0 and becomes 4, then returns 3 and becomes null. Deleting the returned
    // item shifts later indexes, so the stored position then points one item too far.
    const int next = GetNextItem(index, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(next + 1));
    return index;
}
