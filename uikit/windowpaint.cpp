/*
 * Brackets a paint with BeginPaint and EndPaint, drawing through a DC on the window's backing
 * image when it has one.
 */
#include "uikit/windowpaint.h"

#include "platform/gdi/dc.h"

namespace kovanta {

WindowPaint::WindowPaint(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    if (!m_hWnd) return;
    ::BeginPaint(m_hWnd, &m_ps);
    if (QImage* image = kovanta::ui::BackingImage(m_hWnd)) Attach(kovanta::CreateImageDC(image));
}

WindowPaint::~WindowPaint() {
    if (HDC dc = Detach()) ::DeleteDC(dc);
    if (m_hWnd) ::EndPaint(m_hWnd, &m_ps);
}

}  // namespace kovanta
