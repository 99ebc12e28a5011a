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
//
// The items are shown in an order of their own (HDM_GETORDERARRAY, HDM_SETORDERARRAY, HDI_ORDER);
// rectangles, hit tests, dividers and painting all follow it. With HDS_DRAGDROP an item can be
// dragged to another place: a press moved past the drag distance tells HDN_BEGINDRAG (which the
// parent may refuse), a ghost of the item follows the pointer and a mark shows where it would
// land; the release tells HDN_ENDDRAG with the new position in the item's iOrder (which the
// parent may refuse too) and then moves the item. Esc or the loss of the pointer ends the drag
// with nothing moved and nothing told.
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

    // The items' indexes from left to right. `count` -1 takes the number of items.
    BOOL GetOrderArray(int* order, int count = -1) const;
    BOOL SetOrderArray(int count, int* order) {
        return BOOL(SendMessage(HDM_SETORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order)));
    }
    int OrderToIndex(int order) const { return int(SendMessage(HDM_ORDERTOINDEX, WPARAM(order))); }

    // Draws the ghost of a dragged item and the mark where it would land over what the header
    // painted; the header's own painting does it, and a subclass that paints the header itself
    // calls it last. Nothing while no drag runs.
    void DrawDragFeedback(HDC dc) const;

    // Draws an owner-drawn item for a parent that does not.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};
