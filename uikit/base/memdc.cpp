/*
 * Draws off screen between construction and destruction: the constructor selects a new bitmap and
 * the destructor copies it to the target. A null m_bitmap marks a setup that stopped early, and
 * then nothing is copied, so the target must outlive this object.
 */
#include "uikit/base/memdc.h"

#include "platform/gdi/syscolor.h"

CMemDC::CMemDC(CDC* target, const CRect& rect) : m_pDC(target), m_rect(rect) {
    if (!target || !CreateCompatibleDC(target) || m_rect.IsRectEmpty()) return;
    auto* bitmap = new CBitmap;
    if (!bitmap->CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height())) {
        delete bitmap;
        return;
    }
    m_bitmap = bitmap;
    m_oldBitmap = SelectObject(m_bitmap);
    // The bitmap's (0, 0) is the rectangle's top-left corner in the target.
    SetWindowOrg(m_rect.left, m_rect.top);
    CBrush face(GetSysColor(COLOR_BTNFACE));
    FillRect(&m_rect, &face);
}

CMemDC::~CMemDC() {
    if (m_bitmap) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                      m_rect.top, SRCCOPY);
        // GDI requires a bitmap to be out of its device context before it is deleted.
        SelectObject(m_oldBitmap);
        delete m_bitmap;
    }
    DeleteDC();
}
