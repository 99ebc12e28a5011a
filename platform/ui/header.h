// CHeaderCtrl: the column header. Its items stand side by side from the left, each as wide as
// its width; the text is drawn left, right or centred by the item's format, cut with an
// ellipsis where it does not fit, and HDF_OWNERDRAW items are drawn by the parent (WM_DRAWITEM)
// or, when the parent leaves them, by the header's own object (DrawItem). Dragging the divider
// at an item's right edge resizes the item: HDN_BEGINTRACK (which the parent may refuse), then
// HDN_TRACK for each move, HDN_ENDTRACK on release, with HDN_ITEMCHANGING (refusable) and
// HDN_ITEMCHANGED around each change of width (live with HDS_FULLDRAG, else once on release).
// A double click on a divider tells HDN_DIVIDERDBLCLICK; with HDS_BUTTONS an item is pressed
// like a button and a click on it tells HDN_ITEMCLICK. Notifications arrive as WM_NOTIFY with
// an NMHEADER.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)

public:
    CHeaderCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    int InsertItem(int index, HDITEM* item) {
        return int(SendMessage(HDM_INSERTITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(HDM_DELETEITEM, WPARAM(index))); }
    BOOL GetItem(int index, HDITEM* item) const {
        return BOOL(SendMessage(HDM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, HDITEM* item) {
        return BOOL(SendMessage(HDM_SETITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL GetItemRect(int index, RECT* rect) const {
        return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect)));
    }
    BOOL Layout(HDLAYOUT* layout) { return BOOL(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout))); }
    int HitTest(HDHITTESTINFO* info) const {
        return int(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }

    // Draws an owner-drawn item for a parent that does not.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};
