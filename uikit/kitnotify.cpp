/*
 * Sends the toolkit's messages synchronously, so the receiver has handled them when a call
 * returns. Both senders do nothing for a null or windowless receiver; only the selection message
 * picks its number by program.
 */
#include "uikit/kitnotify.h"

#include "platform/ui/wnd.h"
#include "uikit/base/programkind.h"

void SendKitNotify(const CWnd* to, WORD code, HWND from) {
    if (!to || !to->m_hWnd) return;
    to->SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, code), reinterpret_cast<LPARAM>(from));
}

UINT CustomSelChangeMessage() {
    return GetProgramKind() == ProgramKind::Pictavo ? WM_USER + 135 : WM_USER + 100;
}

void SendCustomSelChange(const CWnd* control) {
    const CWnd* parent = control ? control->GetParent() : nullptr;
    if (!parent || !parent->m_hWnd) return;
    parent->SendMessage(CustomSelChangeMessage(), WPARAM(control->GetDlgCtrlID()), 0);
}
