// What the two skinned combo boxes (the text combo of combobox2custom.h and the colour picker of
// colorcombobox.h) share: a 19-pixel face with a read-only face window and an arrow button, and
// a drop-down pop-up (dropdownlist.h) that opens below the combo box, or above when the work
// area has no room below. A click on the combo box or its face, or Alt+Up/Down, opens and
// closes the pop-up; in it the pointer highlights, a click or Enter chooses, Esc, Alt+Up/Down
// and a click elsewhere close it, Tab closes it and moves on to the next control. With the list
// closed the arrow keys step the choice. The parent hears the user's choices as
// CustomSelChangeMessage() (kitnotify.h). The combo box takes the focus colours on its face while
// it has the focus and shows it grey while disabled.
//
// A derived combo box says what its face is, which pop-up it opens, which item the face shows
// and how the face follows the list.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/ui/edit.h"
#include "uikit/dropdown.h"
#include "uikit/dropdownlist.h"

class CDropDownCombo : public CWnd {
    DECLARE_DYNAMIC(CDropDownCombo)

public:
    ~CDropDownCombo() override;

    // Values from 0 to 49 become 50; the pop-up takes the height when it opens.
    void SetDropDownHeight(int nHeight);
    int GetDropDownHeight() const { return m_nDropDownHeight; }
    void ToggleDropDown();
    void PositionDropDown();
    BOOL IsDroppedDown() const;
    // For the faces: a click on `face` gives its combo box the focus and opens or closes the list.
    static void FaceClicked(CWnd& face);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A combo box of a dialog template builds its parts here, one made in code at WM_CREATE. The
    // template's control is best a static with SS_NOTIFY (or any class that leaves painting
    // and clicks to the combo box).
    void PreSubclassWindow() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    void OnPaint();
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnRButtonDown(UINT, POINT) {}
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
    void OnLButtonUp(UINT nFlags, POINT point);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A disabled combo box shows its face's text grey and closes its list.
    void OnEnable(BOOL bEnable);

protected:
    CDropDownCombo(UINT nFaceId, int nDropDownHeight);

    // The face window, created by CreateControls with the id given to the constructor.
    virtual CEdit& Face() = 0;
    virtual void SetFaceBkColor(COLORREF color) = 0;
    virtual void SetFaceTextColor(COLORREF color) = 0;
    // A new, window-less pop-up; the combo box owns it.
    virtual CDropDownPopup* NewPopup() = 0;
    // Called once the face and the pop-up exist, before the combo box takes its height.
    virtual void InitParts() {}
    // The list item the face shows, -1 when it shows none.
    virtual int FaceItem() const = 0;
    // The face shows item `index` (an arrow key stepped to it).
    virtual void ShowItemOnFace(int index) = 0;
    // The face follows the list's choice (the user chose, or the program set it).
    virtual void ShowListChoice() = 0;
    // The program set the list's choice with notification.
    virtual void OnListSelected() { ShowListChoice(); }

    // The height the pop-up opens with: the drop-down height here.
    virtual int OpenHeight() const { return m_nDropDownHeight; }
    // Builds the face, the pop-up and its owner once; FALSE when one cannot be made.
    BOOL CreateControls();
    // Moves the choice one item down (+1) or up (-1) from the item the face shows.
    void StepSelection(int step);
    CDropDownList* List() const { return m_pPopup ? m_pPopup->GetList() : nullptr; }

    CDropDownPopup* m_pPopup = nullptr;  // owned
    // The list shown for good under the face, without an arrow button.
    BOOL m_bSimple = FALSE;
    CRect m_rcButton;
    // The face's text colour while the combo box has no focus: its own, or grey while it is
    // disabled, unless its own was given while it was disabled.
    COLORREF UnfocusedTextColor() const;

    // The face's own colours, which it shows while the combo box has no focus.
    COLORREF m_crSavedText = 0;
    COLORREF m_crSavedBk = 0xFFFFFF;
    // The text colour was given while the combo box was disabled: it is the disabled look.
    BOOL m_bDisabledTextGiven = FALSE;
    int m_nDropDownHeight;

    DECLARE_MESSAGE_MAP()

private:
    const UINT m_nFaceId;
    bool m_bDestroying = false;
    CWnd m_wndListOwner;
    kovanta::DeactivationClick m_deactivationClick;
};
