// The skinned drop-down list combo box: a 19-pixel-high face with a read-only text part and an
// arrow button, and a pop-up list (CListBoxCustom) that it opens below itself, or above when the
// work area has no room below. A click on the face or Alt+Up/Down opens and closes the list;
// in the list the pointer highlights, a click or Enter chooses, Esc, Alt+Up/Down and a click
// elsewhere close it, Tab closes it and moves on to the next control. With the list closed
// the arrow keys step the selection. The parent hears every change of the selection, by the
// user or by SetCurSel with notification, as CustomSelChangeMessage() (kitnotify.h).
#pragma once

#include "platform/gdi/crect.h"
#include "uikit/dropdown.h"
#include "uikit/advedit.h"
#include "uikit/listboxcustom.h"

// The text part: a click on it asks the combo box to open or close its list.
class CAdvEditExCombo2 : public CAdvEdit {
    DECLARE_DYNAMIC(CAdvEditExCombo2)

public:
    void OnLButtonDown(UINT nFlags, POINT point);
    void OnRButtonDown(UINT, POINT) {}

protected:
    DECLARE_MESSAGE_MAP()
};

class CComboBox2Custom : public CWnd {
    DECLARE_DYNAMIC(CComboBox2Custom)

public:
    static constexpr UINT kEditId = 1032;

    explicit CComboBox2Custom(int nDropDownHeight = 60);
    ~CComboBox2Custom() override;

    void SetDropDownHeight(int nHeight);
    int GetDropDownHeight() const { return m_nDropDownHeight; }
    // The list shown for good under the text part, without an arrow button; call before the
    // window is created.
    void SetSimple(BOOL bSimple) { m_bSimple = bSimple; }

    // The list's SetCurSel (with notification the parent hears of it), then the text follows.
    int SetCurSel(int index, BOOL bNotify);
    int GetCurSel() const;
    void GetLBText(int index, CString& text) const;
    void GetText(CString& text) const;
    void GetText(int index, CString& text) const { GetLBText(index, text); }
    int GetCount() const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The first item after `nStart` (wrapping round; -1: from the first item) whose text equals
    // `text` exactly, case included; -1 when none.
    int FindStringExact(int nStart, LPCSTR text) const;
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void ShowListScrollBar(int nBar, BOOL bShow);
    // The text of the list's chosen item becomes the text part's text.
    void UpdateTextFromList();
    void ToggleDropDown();
    void PositionDropDown();
    BOOL IsDroppedDown() const;
    CListBoxCustom* GetListBoxCustom() const { return m_pListBox; }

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
    // A disabled combo box shows its text grey and closes its list.
    void OnEnable(BOOL bEnable);

protected:
    // Builds the text part, the pop-up and its owner once; FALSE when one cannot be made.
    BOOL CreateControls();
    // Moves the selection one item down (+1) or up (-1) from the item the text matches.
    void StepSelection(int step);

    CAdvEditExCombo2 m_edit;
    CListBoxCustom* m_pListBox = nullptr;
    BOOL m_bSimple = FALSE;
    CRect m_rcButton;
    // The text part's own colours, which it shows while the combo box has no focus.
    COLORREF m_crSavedText = 0;
    COLORREF m_crSavedBk = 0xFFFFFF;
    CWnd m_wndListOwner;
    kovanta::DeactivationClick m_deactivationClick;
    int m_nDropDownHeight;

    DECLARE_MESSAGE_MAP()
};
