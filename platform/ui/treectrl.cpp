// CTreeCtrl: the class library's calls on the tree view that are more than one message.
#include "platform/ui/treectrl.h"

#include <cstring>
#include <string>

#include "platform/ui/ctrlsupport.h"
#include "platform/ui/edit.h"

// Turns typed calls into tree view messages; the nodes themselves live with the window, and the
// code here keeps no copy of them. Most calls zero a TVITEM, name the node and the wanted fields
// in its mask, and hand it to GetItem or SetItem, which send it to TreeViewProc. The send is
// synchronous, so structures and buffers on the stack are enough. Failures come back as FALSE,
// null, zero or an empty string.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The class name in the next call can only be resolved once the class is registered, so this
    // has to come first.
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("SysTreeView32", "", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    // The cast only satisfies TVITEM, which serves reading and writing alike. Inserting copies the
    // text into the node, so the caller's string may go afterwards.
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = param;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
    // With TVIF_TEXT alone in the mask the zeros are not read, and the node keeps its default
    // pictures, state and data.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0,
                      0, parent, after);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
    // The caller may use the rectangle only after TRUE; for an unknown node it still holds the
    // bytes of the handle.
    if (!rect) return FALSE;
    // The node goes in where the rectangle comes out.
    std::memcpy(rect, &item, sizeof(item));
    return BOOL(SendMessage(TVM_GETITEMRECT, WPARAM(textOnly), reinterpret_cast<LPARAM>(rect)));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_CHILDREN;
    info.hItem = item;
    // I_CHILDRENCALLBACK is -1 and so counts as having children here, without the parent being
    // asked.
    return GetItem(&info) && info.cChildren != 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    char buffer[1024] = {};
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_TEXT;
    info.hItem = item;
    info.pszText = buffer;
    // The size includes the terminator, so a text of more than 1023 bytes comes back cut.
    info.cchTextMax = int(sizeof(buffer));
    return GetItem(&info) ? CString(buffer) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_TEXT;
    info.hItem = item;
    info.pszText = const_cast<LPSTR>(text);
    return SetItem(&info);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_PARAM;
    info.hItem = item;
    // Zero means either an unknown node or a stored zero.
    return GetItem(&info) ? DWORD_PTR(info.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_PARAM;
    info.hItem = item;
    info.lParam = LPARAM(data);
    return SetItem(&info);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    // On failure the caller's two variables keep their values.
    if (!GetItem(&info)) return FALSE;
    image = info.iImage;
    selectedImage = info.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    info.iImage = image;
    info.iSelectedImage = selectedImage;
    return SetItem(&info);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_STATE;
    info.hItem = item;
    info.state = state;
    // Bits outside the mask stay as they are: state TVIS_BOLD with mask TVIS_BOLD | TVIS_CUT sets
    // bold and clears cut.
    info.stateMask = mask;
    return SetItem(&info);
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
    const auto edit = reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    // Null can also mean that the edit window exists but has no permanent CEdit object.
    return edit ? dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(edit)) : nullptr;
}

CEdit* CTreeCtrl::GetEditControl() const {
    const auto edit = reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL));
    return edit ? dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(edit)) : nullptr;
}

HTREEITEM CTreeCtrl::HitTest(POINT p, UINT* flags) const {
    TVHITTESTINFO info{p, 0, nullptr};
    HTREEITEM item = HitTest(&info);
    if (flags) *flags = info.flags;
    return item;
}
