#include "uikit/buttoncustomextoolbar.h"

#include "platform/gdi/crect.h"
#include "platform/ui/winapi.h"
#include "uikit/dialogguard.h"

IMPLEMENT_DYNAMIC(CButtonCustomExToolBar, CBtnCustom)

BEGIN_MESSAGE_MAP(CButtonCustomExToolBar, CBtnCustom)
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CButtonCustomExToolBar::CButtonCustomExToolBar(ClickFunction pfnClick) : m_pfnClick(pfnClick) {
    m_bBlockWhileDialogOpen = TRUE;
}

CButtonCustomExToolBar::~CButtonCustomExToolBar() {
    DestroyWindow();
}

void CButtonCustomExToolBar::SetOwnerDraw(BOOL bOwnerDraw) {
    m_bOwnerDraw = bOwnerDraw;
    if (m_hWnd) SendMessage(BM_SETSTYLE, bOwnerDraw ? 0x5000000B : 0x50000000, TRUE);
}

void CButtonCustomExToolBar::OnLButtonDown(UINT, POINT) {
    m_bPressedInside = TRUE;
    Default();
}

void CButtonCustomExToolBar::OnLButtonUp(UINT, POINT point) {
    if (!g_bDialogCustomOpen && m_bPressedInside) {
        CRect rc;
        GetClientRect(&rc);
        if (m_pfnClick && rc.PtInRect(point)) {
            // The click may open a modal window (Add Page, Print): the pointer must reach it,
            // not this button, which still holds the mouse from its press.
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            m_pfnClick();
        }
        m_bPressedInside = FALSE;
    }
    Default();
}
