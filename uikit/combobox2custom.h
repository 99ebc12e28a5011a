// The skinned drop-down list combo box: a 19-pixel-high face with a read-only text part and an
// arrow button, and a pop-up list of text lines (CListBoxCustom). Opening, closing, stepping and
// telling the parent are the drop-down combo's (dropdowncombo.h); here the face shows the text
// of the chosen item, the item the text matches is the one the arrows step from, and every
// change of the selection, by the user or by SetCurSel with notification, tells the parent.
#pragma once

#include "uikit/advedit.h"
#include "uikit/dropdowncombo.h"
#include "uikit/listboxcustom.h"

// The text part: a click on it asks the combo box to open or close its list.
class CAdvEditExCombo2 : public CAdvEdit {
    DECLARE_DYNAMIC(CAdvEditExCombo2)

public:
    void OnLButtonDown(UINT, POINT) { CDropDownCombo::FaceClicked(*this); }
    void OnRButtonDown(UINT, POINT) {}

protected:
    DECLARE_MESSAGE_MAP()
};

class CComboBox2Custom : public CDropDownCombo {
    DECLARE_DYNAMIC(CComboBox2Custom)

public:
    static constexpr UINT kEditId = 1032;

    explicit CComboBox2Custom(int nDropDownHeight = 60);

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
    CListBoxCustom* GetListBoxCustom() const { return static_cast<CListBoxCustom*>(m_pPopup); }

protected:
    CEdit& Face() override { return m_edit; }
    void SetFaceBkColor(COLORREF color) override { m_edit.SetBkColor(color); }
    void SetFaceTextColor(COLORREF color) override { m_edit.SetTextColor(color); }
    CDropDownPopup* NewPopup() override { return new CListBoxCustom; }
    // A list whose items all fit opens just high enough for them and the frame under them.
    int OpenHeight() const override;
    void InitParts() override;
    int FaceItem() const override;
    void ShowItemOnFace(int index) override;
    void ShowListChoice() override { UpdateTextFromList(); }
    void OnListSelected() override;

    CAdvEditExCombo2 m_edit;
};
