/*
 * Maps clipboard formats, drop effects and key states to a shell file operation or a drag effect,
 * keeping no state between calls.
 */
#include "browser/thumbtransfer.h"

#include "platform/shell/shellfileop.h"
#include "platform/ui/winmsg.h"

TransferPlan PlanTransfer(WORD format, DROPEFFECT effect) {
    // An effect with both the copy and move bits counts as a copy.
    const bool copy = (effect & DROPEFFECT_COPY) != 0;
    if (!copy && format != CF_HDROP) return TransferPlan{};
    return TransferPlan{true, copy ? FO_COPY : FO_MOVE};
}

DROPEFFECT DragOverEffect(bool dragFromThisPane, bool hasItems, DWORD keyState) {
    if (dragFromThisPane || !hasItems) return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
