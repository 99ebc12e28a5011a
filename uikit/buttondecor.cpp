/*
 * Draws a skinned button's face and caption and runs its tooltip and hover state, for a button
 * that passes itself into the calls. The tooltip must be created before texts are set or messages
 * relayed, since both do nothing until then. The hover flag belongs to the caller: the mouse
 * handlers flip it and invalidate the button, and the next item draw turns it into a face.
 */
#include "uikit/buttondecor.h"

#include "platform/gdi/crect.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/memdc.h"
#include "uikit/btncustom.h"
#include "uikit/buttonface.h"

namespace kovanta {

ButtonDecor::ButtonDecor() : m_pFont(std::make_unique<CFontCustom>()) {}

// Defined here because the header only forward-declares CFontCustom, and unique_ptr needs the full
// type to delete it.
ButtonDecor::~ButtonDecor() = default;

BOOL ButtonDecor::CreateTooltip(CWnd* button) {
    if (!m_tooltip.m_hWnd) {
        if (!m_tooltip.Create(button, TRUE)) return m_bTooltipCreated = FALSE;
        m_tooltip.SetStyles(0x107, -1);
        m_tooltip.SetDirection(1, -1);
        m_tooltip.SetBehaviour(1, -1);
    }
    return m_bTooltipCreated = TRUE;
}

void ButtonDecor::SetTooltip(CWnd* button, const CString& text) {
    if (m_bTooltipCreated) m_tooltip.AddTool(button, text, nullptr, nullptr, 0);
}

void ButtonDecor::Relay(CWnd* button, MSG* msg) {
    if (m_bTooltipCreated && CBtnCustom::InForeground(button)) m_tooltip.RelayEvent(msg);
}

void ButtonDecor::SetTextColor(CWnd* button, COLORREF color) {
    m_pFont->SetFontColor(color);
    // UpdateWindow paints only a region already marked invalid, so a new colour alone triggers no
    // drawing.
    if (button->m_hWnd) button->UpdateWindow();
}

void ButtonDecor::SetFont(CFont* font) {
    if (font) m_pFont = std::make_unique<CFontCustom>(font);
}

void ButtonDecor::DrawItem(CWnd* button, LPDRAWITEMSTRUCT item, int pressedLook, BOOL hover,
                           const std::function<void(CDC*, int)>& drawFace) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rc;
    button->GetClientRect(&rc);
    CMemDC mem(dc, rc);
    const FaceChoice choice = ChooseButtonFace(pressedLook, item->itemState, hover);
    drawFace(&mem, choice.face);
    DrawButtonCaption(&mem, m_pFont.get(), m_pFont->GetFontColor(), button->GetWindowText(), rc,
                      choice);
}

void ButtonDecor::OnMouseMove(CWnd* button, BOOL& hover) {
    // While hover is set, further moves return here, so entering the button costs one repaint
    // however many moves follow.
    if (hover || !CBtnCustom::InForeground(button)) return;
    CBtnCustom::TrackLeave(button);
    hover = TRUE;
    button->Invalidate(FALSE);
}

void ButtonDecor::OnMouseLeave(CWnd* button, BOOL& hover) {
    button->KillTimer(CBtnCustom::kLeaveTimer);
    hover = FALSE;
    button->Invalidate(FALSE);
}

}  // namespace kovanta
