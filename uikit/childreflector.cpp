/*
 * Subclasses the parent of one control and offers that control's colour and notification messages
 * to a handler first; what the handler declines, and all other messages, go on to the base window
 * procedure.
 */
#include "uikit/childreflector.h"

void CChildReflector::Attach(CWnd* child) {
    // Releasing the old hook first allows repeated calls, and leaves nothing hooked when the new
    // child or its parent is unusable.
    Detach();
    if (!child || !child->m_hWnd) return;
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(child->m_hWnd));
    if (!parent) return;
    m_child = child->m_hWnd;
    HookWindow(parent);
}

void CChildReflector::Detach() {
    HookWindow(nullptr);
    m_child = nullptr;
}

LRESULT CChildReflector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NOTIFY names its sender in its header; the others carry the control's window.
    const HWND from = message == WM_NOTIFY && lParam
                          ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom
                          : reinterpret_cast<HWND>(lParam);
    // Menu commands carry a null lParam, which would match an empty m_child without the null test.
    const bool aboutChild =
        ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMMAND ||
         message == WM_NOTIFY) &&
        m_child && from == m_child;
    LRESULT result = 0;
    if (aboutChild && m_handler(message, wParam, lParam, &result)) return result;
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}
