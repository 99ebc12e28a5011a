// The drop-down list of the skinned combo boxes: CListBoxCustom is a top-level pop-up that holds
// a plain list box (CAdvListBox) and a skinned vertical scroll bar in place of the list's own,
// inside a one-pixel light-blue frame. Pointer, clicks, keys, the notifications to the combo box
// and hiding on the loss of activation are the drop-down's (dropdownlist.h); here an item is a
// line of text, and the bar shows only while some items do not fit.
#pragma once

#include "platform/gdi/crect.h"
#include "uikit/dropdownlist.h"

class CScrollBarCustom;

class CAdvListBox : public CDropDownList {
    DECLARE_DYNAMIC(CAdvListBox)

public:
    // The scroll bar is the pop-up's; it is not owned.
    explicit CAdvListBox(CScrollBarCustom* pScrollBar) : CDropDownList(pScrollBar) {}

    // The item last chosen or set, which need not be the list box's own selection.
    int GetCurSel() const { return m_nChosen; }

protected:
    void Choose(int index) override { m_nChosen = index; }

private:
    int m_nChosen = 0;
};

class CListBoxCustom : public CDropDownPopup {
    DECLARE_DYNAMIC(CListBoxCustom)

public:
    static constexpr UINT kListId = 11;
    static constexpr UINT kScrollBarId = 12;
    static constexpr int kBarWidth = 16;

    CListBoxCustom() = default;

    BOOL Create() override;

    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    // The bar's range and page from the items; it shows only while some items do not fit.
    void UpdateScrollBar() override;
    // The height of all items together.
    int ItemsHeight() const;
    // SB_VERT only: the list narrows for the bar and the bar is enabled, or the list takes the
    // whole width and the bar is disabled.
    void ShowScrollBar(int nBar, BOOL bShow);
    CAdvListBox* GetListBox() const { return m_pList; }

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CAdvListBox* m_pList = nullptr;
    CRect m_rcListWithBar;
    CRect m_rcListWithoutBar;
    CRect m_rcScrollBar;
};
