/*
 * Window messages update the pressed and hover state, and DrawItem hands that state to m_decor
 * together with a callback that paints the requested face from the skin element. The end of a
 * hover is found by polling the pointer on a timer, which then sends WM_MOUSELEAVE to the button.
 */
#include "uikit/btncustom.h"

#include "platform/gdi/crect.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/skinmngr.h"
#include "uikit/buttonface.h"
#include "uikit/dialogguard.h"

IMPLEMENT_DYNAMIC(CBtnCustom, CButton)

BEGIN_MESSAGE_MAP(CBtnCustom, CButton)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_WM_CREATE()
ON_MESSAGE(WM_BTN_SETPRESSED, OnSetPressed)
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_WM_TIMER()
END_MESSAGE_MAP()

CBtnCustom::CBtnCustom() = default;

// The window goes first, while the members its closing messages may use still exist.
CBtnCustom::~CBtnCustom() {
    DestroyWindow();
}

BOOL CBtnCustom::SetBitmap(const CString& element) {
    RECT r{};
    if (!g_skinMngr.GetElementRect(element, &r)) return FALSE;
    m_strElement = element;
    // The faces lie side by side, so an element 200 wide gives five faces of 40.
    m_nFaceWidth = (r.right - r.left) / m_nFaces;
    m_nFaceHeight = r.bottom - r.top;
    return TRUE;
}

void CBtnCustom::DrawFace(CDC* pDC, int nFace) {
    CRect rc;
    GetClientRect(&rc);
    kovanta::DrawSkinFace(pDC, m_strElement, m_nFaceWidth, m_nFaceHeight, nFace, rc);
}

void CBtnCustom::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (!m_bDrawEnabled || !lpDIS) return;
    m_decor.DrawItem(this, lpDIS, m_nPressed, m_bHover,
                     [this](CDC* pDC, int nFace) { DrawFace(pDC, nFace); });
}

bool CBtnCustom::InForeground(const CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd) return false;
    const CWnd* top = wnd->GetTopLevelParent();
    const HWND topHwnd = top ? top->m_hWnd : wnd->m_hWnd;
    // The foreground window, and the owners of a pop-up, up to the first without one.
    for (HWND h = ::GetForegroundWindow(); h; h = ::GetParent(h))
        if (h == topHwnd) return true;
    return false;
}

void CBtnCustom::TrackLeave(CWnd* wnd) {
    // Calling this again for the same window restarts the one timer instead of adding another.
    wnd->SetTimer(kLeaveTimer, kLeavePollMs);
}

void CBtnCustom::PollLeave(CWnd* wnd) {
    POINT pt{};
    ::GetCursorPos(&pt);
    // A window lying over the button counts as having left it, even with the pointer inside its
    // rectangle.
    if (::WindowFromPoint(pt) == wnd->m_hWnd) return;
    wnd->KillTimer(kLeaveTimer);
    wnd->SendMessage(WM_MOUSELEAVE);
}

void CBtnCustom::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kLeaveTimer)
        PollLeave(this);
    else
        Default();
}

void CBtnCustom::OnMouseMove(UINT, POINT) {
    m_decor.OnMouseMove(this, m_bHover);
    Default();
}

LRESULT CBtnCustom::OnMouseLeave(WPARAM, LPARAM) {
    m_decor.OnMouseLeave(this, m_bHover);
    return 0;
}

LRESULT CBtnCustom::OnSetPressed(WPARAM wParam, LPARAM) {
    if (int(wParam) != m_nPressed) {
        m_nPressed = int(wParam);
        Invalidate(TRUE);
    }
    return 0;
}

int CBtnCustom::OnCreate(LPCREATESTRUCT) {
    // Default runs the standard creation first; on failure there is no usable window for a
    // tooltip.
    if (Default() == -1) return -1;
    m_decor.CreateTooltip(this);
    return 0;
}

BOOL CBtnCustom::PreTranslateMessage(MSG* pMsg) {
    // TRUE drops the message before dispatch. WM_PAINT must pass, since an unpainted region would
    // keep producing it.
    if (m_bBlockWhileDialogOpen && g_bDialogCustomOpen && pMsg->message != WM_PAINT) return TRUE;
    m_decor.Relay(this, pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}
