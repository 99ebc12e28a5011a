// CTabCtrl: the tab control. Its tabs stand in one row along the top, each with a text, an
// image of the control's image list and a value of the caller's; below them lies the display
// area, framed, where the caller puts the pages (TCM_ADJUSTRECT converts between the two). A
// click on a tab, or the arrow, Home and End keys while the control has the focus, selects a
// tab: the parent hears TCN_SELCHANGING (answering TRUE keeps the old tab) and then
// TCN_SELCHANGE; TCM_SETCURSEL selects without telling. TCS_FIXEDWIDTH gives every tab the
// width of TCM_SETITEMSIZE; with TCS_OWNERDRAWFIXED the parent draws each tab's inside
// (WM_DRAWITEM, ODT_TAB) or, when it leaves that, the control's own object does (DrawItem).
#pragma once

#include <cstddef>

#include "platform/ui/ctrldefs.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/wnd.h"

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)

public:
    CTabCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
    LONG InsertItem(int index, TCITEM* item) {
        return LONG(SendMessage(TCM_INSERTITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
    }
    LONG InsertItem(int index, LPCSTR text) { return InsertItem(TCIF_TEXT, index, text, 0, 0); }
    LONG InsertItem(int index, LPCSTR text, int image) {
        return InsertItem(TCIF_TEXT | TCIF_IMAGE, index, text, image, 0);
    }
    LONG InsertItem(UINT mask, int index, LPCSTR text, int image, LPARAM param) {
        TCITEM item{mask, 0, 0, const_cast<LPSTR>(text), 0, image, param};
        return InsertItem(index, &item);
    }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(TCM_DELETEITEM, WPARAM(index))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(TCM_DELETEALLITEMS)); }
    BOOL GetItem(int index, TCITEM* item) const {
        return BOOL(SendMessage(TCM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, TCITEM* item) {
        return BOOL(SendMessage(TCM_SETITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
    }
    int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(TCM_SETCURSEL, WPARAM(index))); }
    int GetCurFocus() const { return int(SendMessage(TCM_GETCURFOCUS)); }
    BOOL GetItemRect(int index, RECT* rect) const {
        return BOOL(SendMessage(TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect)));
    }
    // The old size; the width counts for fixed-width and owner-drawn tabs.
    SIZE SetItemSize(SIZE size) {
        const auto old = DWORD(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(WORD(size.cx), WORD(size.cy))));
        return SIZE{LOWORD(old), HIWORD(old)};
    }
    // TRUE: the window rectangle for a display area of `rect`; FALSE: the display area of a
    // window of `rect`.
    void AdjustRect(BOOL larger, RECT* rect) { SendMessage(TCM_ADJUSTRECT, WPARAM(larger), reinterpret_cast<LPARAM>(rect)); }
    int HitTest(TCHITTESTINFO* info) const {
        return int(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    HIMAGELIST SetImageList(HIMAGELIST images) {
        return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
    }
    // Answers the previous list. The class library hands out a wrapper of it; here its handle.
    HIMAGELIST SetImageList(CImageList* images) { return SetImageList(images ? images->m_hImageList : nullptr); }
    HIMAGELIST SetImageList(std::nullptr_t) { return SetImageList(HIMAGELIST(nullptr)); }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)); }

    // Draws the inside of an owner-drawn tab for a parent that does not.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};
