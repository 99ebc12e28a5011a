/*
 * Paints a framed white box in place of a button, entirely while the background is erased. The
 * frame brush is shared state: creation, subclassing and erasing make it on demand, and it is
 * freed when the window is destroyed.
 */
#include "uikit/groupbox.h"

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"

BEGIN_MESSAGE_MAP(CGroupBox, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_CREATE()
END_MESSAGE_MAP()

CGroupBox::~CGroupBox() {
    // The window goes first, while this class can still handle its messages and the brush exists.
    DestroyWindow();
    m_brFrame.DeleteObject();
}

void CGroupBox::CreateBrush() {
    if (!m_brFrame.GetSafeHandle()) m_brFrame.CreateSolidBrush(kFrameColor);
}

void CGroupBox::PreSubclassWindow() {
    ModifyStyle(0, WS_CLIPSIBLINGS);
    CreateBrush();
    CButton::PreSubclassWindow();
}

int CGroupBox::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    CreateBrush();
    return 0;
}

void CGroupBox::OnDestroy() {
    m_brFrame.DeleteObject();
}

void CGroupBox::OnPaint() {
    // The button's own text never shows: the paint request is taken and nothing drawn.
    CPaintDC dc(this);
}

BOOL CGroupBox::OnEraseBkgnd(CDC* dc) {
    CreateBrush();
    CRect rc;
    GetClientRect(&rc);
    dc->FrameRect(&rc, &m_brFrame);
    rc.DeflateRect(1, 1);
    dc->FillSolidRect(&rc, 0xFFFFFF);
    return TRUE;
}
