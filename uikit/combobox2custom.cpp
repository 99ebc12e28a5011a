/*
 * Joins a text face to a pop-up list: the list holds the items, their data and the selection, and
 * the edit control shows a copy of the chosen text. SetCurSel changes the list first and then
 * refreshes the face from it. The pop-up may be absent, so the public calls that use the list test
 * m_pPopup and answer with an error value, an empty result or nothing. InitParts, FaceItem and
 * ShowItemOnFace go to the list directly and need it to exist.
 */
#include "uikit/combobox2custom.h"

#include <algorithm>
#include <cstring>

#include "uikit/kitnotify.h"

// ---- CAdvEditExCombo2 ----

IMPLEMENT_DYNAMIC(CAdvEditExCombo2, CAdvEdit)

BEGIN_MESSAGE_MAP(CAdvEditExCombo2, CAdvEdit)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

// ---- CComboBox2Custom ----

IMPLEMENT_DYNAMIC(CComboBox2Custom, CDropDownCombo)

CComboBox2Custom::CComboBox2Custom(int nDropDownHeight)
    : CDropDownCombo(kEditId, nDropDownHeight) {}

int CComboBox2Custom::SetCurSel(int index, BOOL bNotify) {
    if (!m_pPopup) return LB_ERR;
    const int result = GetListBoxCustom()->GetListBox()->SetCurSel(index, bNotify);
    UpdateTextFromList();
    Invalidate(TRUE);
    return result;
}

int CComboBox2Custom::GetCurSel() const {
    return m_pPopup ? GetListBoxCustom()->GetListBox()->GetCurSel() : LB_ERR;
}

void CComboBox2Custom::GetLBText(int index, CString& text) const {
    // Cleared first, so a string the caller reuses does not keep its old text when there is no
    // pop-up.
    text = CString();
    if (m_pPopup) GetListBoxCustom()->GetListBox()->GetText(index, text);
}

void CComboBox2Custom::GetText(CString& text) const {
    m_edit.GetWindowText(text);
}

int CComboBox2Custom::GetCount() const {
    return m_pPopup ? List()->GetCount() : 0;
}

int CComboBox2Custom::SetItemData(int index, DWORD_PTR data) {
    return m_pPopup ? List()->SetItemData(index, data) : LB_ERR;
}

DWORD_PTR CComboBox2Custom::GetItemData(int index) const {
    return m_pPopup ? List()->GetItemData(index) : DWORD_PTR(LB_ERR);
}

int CComboBox2Custom::FindStringExact(int nStart, LPCSTR text) const {
    const int count = GetCount();
    if (!text || count <= 0) return -1;
    // With 5 items and nStart 2 the visits are 3, 4, 0, 1, 2, so the start item itself comes last.
    // With nStart 4 this gives 5, which the modulo below brings back to 0.
    const int first = (nStart < 0 || nStart >= count) ? 0 : nStart + 1;
    CString item;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        GetLBText(i, item);
        if (std::strcmp(item.GetString(), text) == 0) return i;
    }
    return -1;
}

void CComboBox2Custom::SetBkColor(COLORREF color) {
    m_crSavedBk = color;
    if (m_pPopup) List()->SetBkColor(color);
    // While the combo box has the focus the text part keeps the focus colours.
    if (GetFocus() != this) m_edit.SetBkColor(color);
}

void CComboBox2Custom::SetTextColor(COLORREF color) {
    m_crSavedText = color;
    m_bDisabledTextGiven = !IsWindowEnabled();
    if (m_pPopup) List()->SetTextColor(color);
    if (GetFocus() != this) m_edit.SetTextColor(UnfocusedTextColor());
}

void CComboBox2Custom::SetFont(CFont* pFont, BOOL bRedraw) {
    // A null pFont is sent on as a zero handle, which WM_SETFONT takes as the system font.
    const WPARAM font = reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr);
    if (m_edit.m_hWnd) m_edit.SendMessage(WM_SETFONT, font, bRedraw);
    if (m_pPopup) List()->SendMessage(WM_SETFONT, font, bRedraw);
}

void CComboBox2Custom::ShowListScrollBar(int nBar, BOOL bShow) {
    if (m_pPopup) GetListBoxCustom()->ShowScrollBar(nBar, bShow);
}

void CComboBox2Custom::UpdateTextFromList() {
    if (!m_pPopup || !m_edit.m_hWnd) return;
    CString text;
    GetLBText(GetCurSel(), text);
    m_edit.SetWindowText(text.GetString());
}

int CComboBox2Custom::OpenHeight() const {
    const int items = m_pPopup ? GetListBoxCustom()->ItemsHeight() : 0;
    // With a drop-down height of 60, items 40 high open the list at 41 and items 80 high at 60; a
    // list without items also gets the full 60.
    return items > 0 ? std::min(m_nDropDownHeight, items + 1) : m_nDropDownHeight;
}

void CComboBox2Custom::InitParts() {
    m_edit.SetBkColor(0xFFFFFF);
    m_edit.SetTextColor(0);
    List()->SetBkColor(0xFFFFFF);
    List()->SetTextColor(0);
}

int CComboBox2Custom::FaceItem() const {
    const int match = List()->FindStringExact(0, m_edit.GetWindowText().c_str());
    return match == LB_ERR ? -1 : match;
}

void CComboBox2Custom::ShowItemOnFace(int index) {
    CString text;
    List()->GetText(index, text);
    // An empty text leaves the face as it was.
    if (!text.IsEmpty()) m_edit.SetWindowText(text.GetString());
}

void CComboBox2Custom::OnListSelected() {
    // The face changes before the parent is told, so a handler that reads the text gets the new
    // choice.
    UpdateTextFromList();
    SendCustomSelChange(this);
}
