/*
 * Shows the chosen palette entry on the face of a drop-down combo and passes colour calls on to
 * the list in the pop-up. The list holds the selection; the face keeps just an index and a swatch
 * width, refreshed through ShowItemOnFace. The face draws from its own SwatchRows, so its palette
 * must match the list's for an index to mean the same colour.
 */
#include "uikit/colorcombobox.h"

#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"

// ---- CAdvEditExColorCombo ----

IMPLEMENT_DYNAMIC(CAdvEditExColorCombo, CEdit)

BEGIN_MESSAGE_MAP(CAdvEditExColorCombo, CEdit)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CAdvEditExColorCombo::SetColor(int index, int swatchWidth) {
    m_nColorIndex = index;
    m_nSwatchWidth = swatchWidth;
    if (m_hWnd) Invalidate(TRUE);
}

void CAdvEditExColorCombo::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, m_crBk);
    // Focus is inferred from the background colour, so the swatch gets its white frame just when
    // the face carries the focus colour.
    const bool focused = m_crBk == kovanta::FocusBkColor();
    m_swatches.Draw(&mem, client, 1, m_nColorIndex, m_nSwatchWidth, focused, m_crText);
}

// ---- CColorComboBox ----

IMPLEMENT_DYNAMIC(CColorComboBox, CDropDownCombo)

CColorComboBox::CColorComboBox() : CDropDownCombo(kFaceId, 100) {}

COLORREF CColorComboBox::GetColor() const {
    // Without a pop-up the result is 0, which cannot be told from black.
    return m_pPopup ? GetListBoxCustom()->GetColor() : 0;
}

void CColorComboBox::SetColor(COLORREF color) {
    if (m_pPopup) GetListBoxCustom()->SelectColor(color);
}

COLORREF CColorComboBox::GetFaceColor() const {
    const CColorListBox* list = m_pPopup ? GetListBoxCustom()->GetListBox() : nullptr;
    return list ? list->GetPalette().At(m_face.GetColorIndex()) : 0;
}

void CColorComboBox::SetDropDownHeight(int nHeight) {
    CDropDownCombo::SetDropDownHeight(nHeight);
    CColorListBox* list = m_pPopup ? GetListBoxCustom()->GetListBox() : nullptr;
    if (!list || !list->m_hWnd) return;
    // The list keeps its place in the frame; the pop-up takes the new height when it opens.
    CRect r;
    // GetWindowRect gives screen coordinates while MoveWindow expects the parent's, hence the
    // conversion. A drop-down height of 150 makes the list 148 high.
    list->GetWindowRect(&r);
    m_pPopup->ScreenToClient(&r);
    list->MoveWindow(r.left, r.top, r.Width(), m_nDropDownHeight - 2, FALSE);
}

void CColorComboBox::ShowItemOnFace(int index) {
    // The pop-up and its list must exist already; neither is checked here.
    m_face.SetColor(index, GetListBoxCustom()->GetListBox()->GetSwatchWidth());
}

void CColorComboBox::ShowListChoice() {
    ShowItemOnFace(GetListBoxCustom()->GetCurSel());
}
