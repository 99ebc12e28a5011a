// The drop-down list of the skinned combo boxes: CListBoxCustom is a top-level pop-up that holds
// a plain list box (CAdvListBox) and a skinned vertical scroll bar in place of the list's own,
// inside a one-pixel light-blue frame. The list selects the item under the pointer as it moves
// (without telling anyone), and tells its notify window, as kit notifications (kitnotify.h),
// when an item is chosen by a click or Enter, when the program set the selection with
// notification, and when Esc, Alt+Up/Down or Tab is pressed in it; the pop-up hides itself and
// tells the notify window when it loses activation.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/listbox.h"
#include "uikit/childreflector.h"

class CScrollBarCustom;

class CAdvListBox : public CListBox {
    DECLARE_DYNAMIC(CAdvListBox)

public:
    // The scroll bar is the pop-up's; it is not owned.
    explicit CAdvListBox(CScrollBarCustom* pScrollBar);
    ~CAdvListBox() override;

    // The chosen index becomes `index`; with a notify window and `bNotify` it hears "selected"
    // first; then the list box selects the item. Answers the list box's answer.
    int SetCurSel(int index, BOOL bNotify);
    // The item last chosen or set, which need not be the list box's own selection.
    int GetCurSel() const { return m_nChosen; }
    void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    // Stored for the next paint; the owner repaints.
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    void SetTextColor(COLORREF color) { m_textColor = color; }

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnMouseMove(UINT nFlags, POINT point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Notify(WORD code) const;

    CScrollBarCustom* m_pScrollBar;
    int m_nChosen = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0;
    CBrush m_brush;
    CWnd* m_pNotifyWnd = nullptr;
    CChildReflector m_reflector;
};

// What the two drop-down pop-ups (the text list here, the colour list of colorlistbox.h) share:
// the list and the skinned vertical bar they own (the bar goes first), the notify window, the
// wheel handed on to the bar, hiding on the loss of activation, and the focus handed to the list.
class CDropDownPopup : public CWnd {
    DECLARE_DYNAMIC(CDropDownPopup)

public:
    ~CDropDownPopup() override;

    CScrollBarCustom* GetScrollBarCtrl(int nBar) const;
    // Stores the notify window and makes it the list's.
    void SetNotifyWnd(CWnd* pWnd);

    BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized);
    void OnSetFocus(CWnd* pOldWnd);

protected:
    // The list's own notify window setter.
    virtual void GiveListNotifyWnd(CWnd* pWnd) = 0;

    CListBox* m_pListWnd = nullptr;  // owned; the derived class keeps it typed
    CScrollBarCustom* m_pScrollBar = nullptr;  // owned
    CWnd* m_pNotifyWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CListBoxCustom : public CDropDownPopup {
    DECLARE_DYNAMIC(CListBoxCustom)

public:
    static constexpr UINT kListId = 11;
    static constexpr UINT kScrollBarId = 12;
    static constexpr int kBarWidth = 16;

    CListBoxCustom() = default;

    // Builds the list and its scroll bar inside the pop-up, whose window exists already.
    BOOL Create();

    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    // The bar's range and page from the items; it shows only while some items do not fit.
    void UpdateScrollBar();
    // SB_VERT only: the list narrows for the bar and the bar is enabled, or the list takes the
    // whole width and the bar is disabled.
    void ShowScrollBar(int nBar, BOOL bShow);
    CAdvListBox* GetListBox() const { return m_pList; }

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);

protected:
    void GiveListNotifyWnd(CWnd* pWnd) override;

    DECLARE_MESSAGE_MAP()

private:
    CAdvListBox* m_pList = nullptr;
    CRect m_rcListWithBar;
    CRect m_rcListWithoutBar;
    CRect m_rcScrollBar;
};

// The colour of the frames around the drop-down lists and the combo boxes' faces.
constexpr COLORREF kDropDownFrameColor = 0xDCB196;

// What the text list and the colour list of the drop-downs share.
namespace kovanta {
// The kit notification a key in a drop-down list sends (WM_KEYDOWN: Tab, Enter, Esc;
// WM_SYSKEYDOWN: Up, Down), 0 for none.
WORD DropDownKeyCode(UINT message, UINT key);
// The item under a point of the list's client area, -1 when the point is on none.
int ItemAtPoint(const CListBox& list, POINT point);
// Sends the mouse-wheel message being handled on to the bar.
void ForwardWheel(CScrollBarCustom* bar);
// The bar's position follows the list's top item (with notification) and the bar repaints.
void FollowTopIndex(CScrollBarCustom* bar, int topIndex);
}  // namespace kovanta
