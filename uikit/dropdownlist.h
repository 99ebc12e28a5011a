// What the two drop-down pop-ups of the combo boxes share (the text list of listboxcustom.h and
// the colour list of colorlistbox.h). CDropDownList is the list inside a pop-up: it highlights
// the item under the pointer, and tells its notify window, as kit notifications (kitnotify.h),
// when an item is chosen by a click or Enter, when the program set the selection with
// notification, and when Esc, Alt+Up/Down or Tab is pressed in it; the wheel and its scrolling
// go to the pop-up's skinned bar. CDropDownPopup is the top-level pop-up around it: it owns the
// list and the bar, hands the wheel to the bar, hides itself and tells the notify window when it
// loses activation, and gives the focus to the list.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/listbox.h"
#include "uikit/childreflector.h"

class CScrollBarCustom;

class CDropDownList : public CListBox {
    DECLARE_DYNAMIC(CDropDownList)

public:
    ~CDropDownList() override;

    // The list box selects item `index`, which becomes the chosen item; with a notify window
    // and `bNotify` it then hears "selected". Answers the list box's answer.
    int SetCurSel(int index, BOOL bNotify);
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
    // The scroll bar is the pop-up's; it is not owned.
    explicit CDropDownList(CScrollBarCustom* pScrollBar);

    // Item `index` becomes the one the list reports as chosen (its own record of it; the list
    // box's selection is the caller's business).
    virtual void Choose(int index) = 0;
    void Notify(WORD code) const;

    CScrollBarCustom* m_pScrollBar;
    CWnd* m_pNotifyWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0;
    CBrush m_brush;
    CChildReflector m_reflector;
};

class CDropDownPopup : public CWnd {
    DECLARE_DYNAMIC(CDropDownPopup)

public:
    ~CDropDownPopup() override;

    using CWnd::Create;
    // Builds the list and its scroll bar inside the pop-up, whose window exists already.
    virtual BOOL Create() = 0;
    // The bar's range and page from the list's items.
    virtual void UpdateScrollBar() = 0;

    CScrollBarCustom* GetScrollBarCtrl(int nBar) const;
    CDropDownList* GetList() const { return m_pListWnd; }
    // Stores the notify window and makes it the list's.
    void SetNotifyWnd(CWnd* pWnd);

    BOOL OnMouseWheel(UINT nFlags, short zDelta, POINT pt);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized);
    void OnSetFocus(CWnd* pOldWnd);

protected:
    CDropDownPopup() = default;

    // Creates `list` (made with the bar `m_pScrollBar`, which is allocated already) at `listRect`
    // with `listStyle`, then the bar at `barRect`, shows both and lets the bar scroll the list.
    BOOL CreateListAndBar(CDropDownList* list, DWORD listStyle, const CRect& listRect,
                          UINT listId, const CRect& barRect, UINT barId);

    CDropDownList* m_pListWnd = nullptr;  // owned; the derived class keeps it typed
    CScrollBarCustom* m_pScrollBar = nullptr;  // owned
    CWnd* m_pNotifyWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The colour of the frames around the drop-down lists and the combo boxes' faces.
constexpr COLORREF kDropDownFrameColor = 0xDCB196;
