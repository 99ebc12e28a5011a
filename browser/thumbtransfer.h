// What a paste or a drop into the shown folder does with the files it read, and which effect a
// drag over the thumbnail pane is offered.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/ui/clipformat.h"

struct TransferPlan {
    bool transfer = false;
    UINT operation = 0;  // FO_COPY or FO_MOVE
};

// Files move into the folder when they came as a file list without a copy effect; a copy effect
// copies them. Album pages with a move effect are not transferred (they stay in their album).
TransferPlan PlanTransfer(WORD format, DROPEFFECT effect);

// The effect offered while dragging over the pane: none for a drag that started in the pane
// itself or data that holds no usable items; copy with Ctrl held, else move.
DROPEFFECT DragOverEffect(bool dragFromThisPane, bool hasItems, DWORD keyState);
