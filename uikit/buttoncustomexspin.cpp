/*
 * Feeds mouse, timer and destroy events to m_repeat, which decides when a notification is due, and
 * sends that notification to the parent. Press and Release drive the same object without the mouse
 * and set the pressed look themselves. Hover handling stays with the base class.
 */
#include "uikit/buttoncustomexspin.h"

#include <cstring>

#include "platform/gdi/crect.h"

namespace {

// Whether `wnd` is a spin box (the class of that name or one derived from it).
bool IsSpinBox(const CWnd* wnd) {
    if (!wnd) return false;
    // Walks up the runtime classes and compares names, so renaming the spin box class without
    // changing the string here would end the match.
    for (const CRuntimeClass* c = wnd->GetRuntimeClass(); c;
         c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
        if (std::strcmp(c->m_lpszClassName, "CSpinCustom") == 0) return true;
    return false;
}

}  // namespace

IMPLEMENT_DYNAMIC(CButtonCustomExSpin, CBtnCustom)

BEGIN_MESSAGE_MAP(CButtonCustomExSpin, CBtnCustom)
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CButtonCustomExSpin::CButtonCustomExSpin(WORD id) : m_wID(id), m_timer(this, kovanta::SpinRepeat::kTimerId), m_repeat(&m_timer) {}

CButtonCustomExSpin::~CButtonCustomExSpin() {
    DestroyWindow();
}

bool CButtonCustomExSpin::Inside(POINT point) const {
    CRect rc;
    GetClientRect(&rc);
    // The right and bottom edges are outside: on a button 20 wide, x runs from 0 to 19.
    return rc.PtInRect(point) != FALSE;
}

void CButtonCustomExSpin::Notify() {
    CWnd* parent = GetParent();
    // The message is sent, not posted, so the parent's handler has finished before Notify returns.
    if (!parent) return;
    if (m_nMessage)
        ::SendMessage(parent->m_hWnd, m_nMessage, 0, reinterpret_cast<LPARAM>(this));
    else
        ::SendMessage(parent->m_hWnd, WM_COMMAND, kovanta::SpinNotifyWParam(m_wID),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

void CButtonCustomExSpin::Press() {
    SetPressed(TRUE);
    // SetPressed only stores the look; RDW_UPDATENOW paints it before the repeat logic starts.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_repeat.Press();
}

void CButtonCustomExSpin::Release() {
    SetPressed(FALSE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_repeat.Release()) Notify();
}

void CButtonCustomExSpin::OnLButtonDown(UINT, POINT point) {
    if (m_repeat.GetAutoRepeat() && Inside(point)) {
        // Focus moves to the spin box before the press is registered, and only with auto-repeat
        // on.
        CWnd* parent = GetParent();
        if (IsSpinBox(parent)) parent->SetFocus();
    }
    m_repeat.OnButtonDown(Inside(point));
    Default();
}

void CButtonCustomExSpin::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kovanta::SpinRepeat::kTimerId) {
        // The tick reports whether a parent still exists, and Notify runs only when m_repeat
        // answers that one is due.
        if (m_repeat.OnTimer(GetParent() != nullptr)) Notify();
        return;
    }
    if (nIDEvent == kLeaveTimer) PollLeave(this);
}

void CButtonCustomExSpin::OnMouseMove(UINT nFlags, POINT point) {
    // The base handler must be called explicitly, or the hover face and leave polling would not
    // start.
    CBtnCustom::OnMouseMove(nFlags, point);
    m_repeat.OnMouseMove(GetCapture() == this, Inside(point));
}

void CButtonCustomExSpin::OnLButtonUp(UINT, POINT point) {
    // The parent is notified before Default lets the standard button finish its own click
    // handling.
    if (m_repeat.OnButtonUp(Inside(point), GetParent() != nullptr)) Notify();
    Default();
}

void CButtonCustomExSpin::OnDestroy() {
    // Told while the window still exists, since the repeat timer belongs to it.
    m_repeat.OnDestroy();
    Default();
}
