/*
 * Relays a list control's focus, wheel and key events to its parent as WM_COMMAND messages, and
 * moves the list when a WM_SCROLLBAR_VPOS message arrives. The message map routes these events to
 * the handlers, and TellParent packs and delivers the notices.
 */
#include "albumview/layoutlistctrl.h"

#include "platform/ui/winapi.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNAMIC(CLayoutListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CLayoutListCtrl, CListCtrl)
ON_MESSAGE(WM_SCROLLBAR_VPOS, OnBarPosition)
ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusReflect)
ON_WM_MOUSEWHEEL()
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDownReflect)
END_MESSAGE_MAP()

SCROLLINFO CLayoutListCtrl::GetVerticalInfo() const {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(SB_VERT, &info);
    return info;
}

LRESULT CLayoutListCtrl::OnBarPosition(WPARAM position, LPARAM) {
    const int delta = int(position) - GetVerticalInfo().nPos;
    // Scroll takes a distance, not a position: at 40, a request for 100 scrolls by 60.
    if (delta != 0) Scroll(SIZE{0, delta});
    return 0;
}

void CLayoutListCtrl::TellParent(WORD code, BOOL post) {
    CWnd* parent = GetParent();
    if (!parent) return;
    const WPARAM wParam = MAKEWPARAM(KIT_NOTIFY_ID, code);
    if (post)
        parent->PostMessage(WM_COMMAND, wParam, LPARAM(m_hWnd));
    else
        parent->SendMessage(WM_COMMAND, wParam, LPARAM(m_hWnd));
}

void CLayoutListCtrl::OnSetFocusReflect(NMHDR*, LRESULT* result) {
    TellParent(KIT_NOTIFY_FACE_CLICKED, FALSE);
    *result = 0;
}

BOOL CLayoutListCtrl::OnMouseWheel(UINT flags, short delta, POINT point) {
    // Posted, not sent, so the parent handles it only after this handler has returned and the base
    // class has dealt with the wheel.
    TellParent(KIT_NOTIFY_CHOSEN, TRUE);
    return CListCtrl::OnMouseWheel(flags, delta, point);
}

void CLayoutListCtrl::OnKeyDownReflect(NMHDR* header, LRESULT* result) {
    // Page Up, Page Down, End, Home and the four arrows move the list.
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
    // The codes from VK_PRIOR to VK_DOWN are consecutive, so one range test covers all eight keys.
    if (key >= VK_PRIOR && key <= VK_DOWN) TellParent(KIT_NOTIFY_CHOSEN, TRUE);
    *result = 0;
}
