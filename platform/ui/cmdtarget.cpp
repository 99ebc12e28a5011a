/*
 * Finds the entry that handles a window message, command, update request or control notification
 * by walking a chain of message maps from the most derived class to the root. Window messages only
 * get their entry returned, while OnCmdMsg also calls the handler or, when given a handlerInfo,
 * just reports it. CCmdUI::DoUpdate sits on top: it sends itself through OnCmdMsg as the update
 * request, then may ask a second time whether the command has a handler.
 */
#include "platform/ui/cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // An entry with a null pfn ends each list, and the null base getter below ends the chain, so
    // both lookups stop here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // A registered entry's number is read through its pointer at lookup time, so a
            // variable still 0 matches nothing.
            if (e->pRegistered) {
                if (*e->pRegistered == message && message != 0) return e;
            } else if (e->nMessage == message && message != WM_COMMAND && message != WM_NOTIFY &&
                       message != WM_NOTIFY_REFLECTED) {
                return e;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    UINT message = WM_COMMAND;
    UINT wanted = UINT(code);
    // The update code has all bits set, so it is ruled out before its high word is read as a
    // message number.
    const bool notification = wanted != CN_UPDATE_COMMAND_UI &&
                              (HIWORD(wanted) == WM_NOTIFY || HIWORD(wanted) == WM_NOTIFY_REFLECTED);
    if (notification) {
        message = HIWORD(wanted);
        wanted = LOWORD(wanted);
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->pRegistered || e->nMessage != message || id < e->nID || id > e->nLastID)
                continue;
            // Notification codes are compared in their low word (they travel in one).
            const bool codeMatches = notification ? LOWORD(e->nCode) == wanted : e->nCode == wanted;
            if (!codeMatches) continue;
            if (handlerInfo) {
                handlerInfo->pTarget = this;
                handlerInfo->pEntry = e;
                return TRUE;
            }
            kovanta::ui::HandlerCall call;
            call.message = message;
            call.id = id;
            if (notification) {
                auto* outer = static_cast<kovanta::ui::HandlerCall*>(extra);
                call.extra = outer ? outer->extra : nullptr;
                call.notifyResult = outer ? outer->notifyResult : nullptr;
            } else {
                call.extra = extra;
            }
            // The first match decides: a handler that declines gives FALSE here, and base class
            // maps are not tried.
            return e->pfn(this, call) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

void CCmdUI::Enable(BOOL) {
    m_bEnableChanged = TRUE;
}
void CCmdUI::SetCheck(int) {}
void CCmdUI::SetRadio(BOOL on) {
    SetCheck(on ? 1 : 0);
}
void CCmdUI::SetText(LPCSTR) {}
void CCmdUI::SetPressed(BOOL on) {
    SetCheck(on ? 1 : 0);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!target) return FALSE;
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
    // The test is whether Enable ran, not whether the update was handled. An override of Enable
    // must therefore set m_bEnableChanged too, or an item without a command handler is disabled
    // after its update handler enabled it.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        if (!target->OnCmdMsg(m_nID, int(CN_COMMAND), this, &info)) Enable(FALSE);
    }
    return handled;
}
