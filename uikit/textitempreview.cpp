/*
 * Paints the ground first and then the item's text over it, straight from the item that SetItem
 * was given. That item must outlive its use here; without one only the ground shows.
 */
#include "uikit/textitempreview.h"

#include "platform/gdi/gdiobject.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/textdraw.h"

IMPLEMENT_DYNAMIC(CTextItemPreview, CStatic)

BEGIN_MESSAGE_MAP(CTextItemPreview, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CTextItemPreview::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kGround);
    return TRUE;
}

void CTextItemPreview::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // The ground goes with every paint, so the text of the last paint never shows through.
    dc.FillSolidRect(&client, kGround);
    // DrawItemText leaves its background mode and colours set on the DC, so the caller's state is
    // saved around it.
    const int saved = dc.SaveDC();
    DrawItemText(&dc, client);
    dc.RestoreDC(saved);
}

void CTextItemPreview::DrawItemText(CDC* dc, const RECT& client) const {
    if (!m_pItem) return;
    dc->SetBkMode(m_pItem->transparent ? TRANSPARENT : OPAQUE);
    dc->SetBkColor(m_pItem->backColor);
    dc->SetTextColor(m_pItem->textColor);
    const LOGFONT logFont = kovanta::TextItemFont(*m_pItem, dc->GetDeviceCaps(LOGPIXELSY));
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = dc->SelectObject(&font);
    DrawTextBlockCentred(dc, client, m_pItem->text.GetString(), m_pItem->alignment);
    // The old font goes back before the local one is destroyed, since GDI cannot delete a font
    // that is still selected.
    dc->SelectObject(oldFont);
}
