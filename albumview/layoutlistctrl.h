// CLayoutListCtrl: the Add Page dialog's list of layout previews. It tells the dialog when it
// takes the focus, when the wheel turns and when a navigation key moves it, so that the
// dialog's skinned scroll bar can follow, and it scrolls to the position that bar reports.
#pragma once

#include "platform/ui/listctrl.h"

class CLayoutListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CLayoutListCtrl)

public:
    // The list's own vertical scroll state.
    SCROLLINFO GetVerticalInfo() const;

protected:
    // The skinned bar's position (the bar's WM_VSCROLL itself scrolls the list by default).
    LRESULT OnBarPosition(WPARAM position, LPARAM);
    void OnSetFocusReflect(NMHDR* header, LRESULT* result);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnKeyDownReflect(NMHDR* header, LRESULT* result);
    // Tells the parent (kit notification `code`) by a posted or a sent message.
    void TellParent(WORD code, BOOL post);

    DECLARE_MESSAGE_MAP()
};
