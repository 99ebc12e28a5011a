/*
 * Shows text in a round-cornered window by laying a read-only edit over a background it paints
 * itself. Init needs the window to exist, as it measures it; afterwards OnSize fits the corner
 * region and the edit to each new size.
 */
#include "uikit/editcustom.h"

#include "platform/gdi/crect.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"

IMPLEMENT_DYNAMIC(CEditCustom, CWnd)

BEGIN_MESSAGE_MAP(CEditCustom, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The edit part: visible, read-only, scrolling sideways with the caret.
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL;

}  // namespace

CEditCustom::CEditCustom() = default;

CEditCustom::~CEditCustom() {
    DestroyWindow();
}

void CEditCustom::SetShape(int cx, int cy) {
    // The window takes the region over and deletes it.
    CRgn shape;
    shape.CreateRoundRectRgn(0, 0, cx, cy, kCorner, kCorner);
    SetWindowRgn(static_cast<HRGN>(shape.Detach()), TRUE);
}

BOOL CEditCustom::Init() {
    RECT window;
    GetWindowRect(&window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    // A window of 200 by 30 gives an edit from 10,1 to 190,29: the 180 by 28 that OnSize also
    // computes.
    const RECT place{m_margin, 1, w - m_margin, h - 1};
    if (!m_edit.Create(kEditStyle, place, this, kEditId)) return FALSE;
    m_edit.SetTextColor(0);
    m_edit.SetBkColor(0xFFFFFF);
    SetShape(w, h);
    return TRUE;
}

void CEditCustom::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, m_edit.GetBkColor());
}

void CEditCustom::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    SetShape(cx, cy);
    // A size message can arrive before Init has made the edit.
    if (m_edit.m_hWnd) m_edit.MoveWindow(m_margin, 1, cx - 2 * m_margin, cy - 2, TRUE);
}
