/*
 * Turns a held mouse button into repeated scroll-bar steps: the press steps once and starts a
 * timer, and each tick steps again while m_bRunning is set. Release, loss of capture and
 * destruction all end in Stop.
 */
#include "uikit/buttoncustomexrepeat.h"

#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNAMIC(CButtonCustomExRepeat, CBtnCustom)

BEGIN_MESSAGE_MAP(CButtonCustomExRepeat, CBtnCustom)
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CButtonCustomExRepeat::CButtonCustomExRepeat(BOOL bDecrement, CScrollBarCustom* pBar)
    : m_bStepDown(bDecrement), m_pBar(pBar) {}

CButtonCustomExRepeat::~CButtonCustomExRepeat() {
    DestroyWindow();
}

void CButtonCustomExRepeat::Stop() {
    // Killing a timer does not remove a tick already queued; the cleared flag keeps such a tick
    // from stepping.
    m_bRunning = FALSE;
    if (m_hWnd) KillTimer(kStepTimer);
}

void CButtonCustomExRepeat::OnLButtonDown(UINT, POINT) {
    m_bRunning = TRUE;
    CScrollBarCustom::StepLine(m_bStepDown, m_pBar);
    SetTimer(kStepTimer, kStepMs);
    Default();
}

void CButtonCustomExRepeat::OnTimer(UINT_PTR nIDEvent) {
    // This handler takes the place of the base class's, so the hover polling has to be served here
    // too.
    if (nIDEvent == kLeaveTimer) {
        PollLeave(this);
        return;
    }
    if (nIDEvent != kStepTimer) {
        Default();
        return;
    }
    if (m_bRunning)
        CScrollBarCustom::StepLine(m_bStepDown, m_pBar);
    else
        KillTimer(kStepTimer);
}

void CButtonCustomExRepeat::OnLButtonUp(UINT, POINT) {
    Stop();
    Default();
}

void CButtonCustomExRepeat::OnCaptureChanged(CWnd* pWnd) {
    // Capture passing to the button itself is not a loss.
    if (pWnd != this) Stop();
    Default();
}

void CButtonCustomExRepeat::OnSetFocus(CWnd*) {
    Default();
    // The parent is told of the focus change by message only; the focus itself stays with the
    // button.
    if (CWnd* parent = GetParent()) ::SendMessage(parent->m_hWnd, WM_SETFOCUS, 0, 0);
}

void CButtonCustomExRepeat::OnKillFocus(CWnd*) {
    Default();
    if (CWnd* parent = GetParent()) ::SendMessage(parent->m_hWnd, WM_KILLFOCUS, 0, 0);
}

void CButtonCustomExRepeat::OnDestroy() {
    Stop();
    Default();
}
