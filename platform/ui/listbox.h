// CListBox: the list box. Items are texts (or, owner-drawn without LBS_HASSTRINGS, values) with
// a value of their own each; LBS_SORT keeps added texts in order without regard to case. One item
// at a time is selected, by click, by the arrow, Home, End and page keys, by typing the start
// of an item's text, or by message; the user's changes tell the parent LBN_SELCHANGE when the
// list has LBS_NOTIFY, a double click LBN_DBLCLK; focus changes tell LBN_SETFOCUS and
// LBN_KILLFOCUS. Owner-drawn lists ask the parent to measure (WM_MEASUREITEM: once for
// LBS_OWNERDRAWFIXED, per item for LBS_OWNERDRAWVARIABLE) and draw (WM_DRAWITEM) their items; a
// parent that leaves them unhandled lets the list's own object do it (MeasureItem, DrawItem).
// The list scrolls by whole items: WS_VSCROLL gives it a scroll bar, and WM_VSCROLL scrolls it
// also without one, so that a bar outside the list can drive it.
#pragma once

#include "platform/core/cstring.h"
#include "platform/gdi/crect.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    CListBox() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int AddString(LPCSTR text) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int InsertString(int index, LPCSTR text) {
        return int(SendMessage(LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetSel(int index) const { return int(SendMessage(LB_GETSEL, WPARAM(index))); }
    int GetTextLen(int index) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(index))); }
    int GetText(int index, LPSTR buffer) const {
        return int(SendMessage(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer)));
    }
    void GetText(int index, CString& text) const;
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(index))); }
    int GetItemHeight(int index) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(index))); }
    int SetItemHeight(int index, UINT height) {
        return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), MAKELPARAM(height, 0)));
    }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemData(int index, DWORD_PTR data) {
        return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data)));
    }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, DWORD_PTR(data)); }
    int GetItemRect(int index, RECT* rect) const {
        return int(SendMessage(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect)));
    }
    // -1 as start searches the whole list from its first item; otherwise the search begins
    // after `start` and wraps round to it.
    int FindString(int start, LPCSTR prefix) const {
        return int(SendMessage(LB_FINDSTRING, WPARAM(start), reinterpret_cast<LPARAM>(prefix)));
    }
    int FindStringExact(int start, LPCSTR text) const {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(start), reinterpret_cast<LPARAM>(text)));
    }
    int GetCaretIndex() const { return int(SendMessage(LB_GETCARETINDEX)); }
    int SetCaretIndex(int index, BOOL scroll = TRUE) {
        return int(SendMessage(LB_SETCARETINDEX, WPARAM(index), MAKELPARAM(scroll, 0)));
    }
    // The nearest item to `point`; `outside` tells whether the point lies on no item.
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;

    // Measure and draw an owner-drawn item for a parent that does not.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};
