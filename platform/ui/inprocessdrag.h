// The drag of a platform without a window system. Qt's offscreen platform answers every drag
// with "ignored" at once and delivers no drag event to any window, so a drag started there could
// never reach a drop target. There the drag runs in this process instead, as the window system
// runs it elsewhere: it follows the mouse events until the button comes up (or Escape), and the
// windows under the pointer that accept drops get the enter, move, leave and drop events.
#pragma once

#include <QtCore/Qt>

class QMimeData;

namespace kovanta::ui::detail {

// Whether the platform has no drag of its own and drags run through RunInProcessDrag.
bool DragsRunInProcess();

// Runs a drag of `data` (the caller keeps it) with the allowed actions; answers the action the
// target took with its drop, or IgnoreAction when the drag was refused, dropped outside any
// target or cancelled with Escape.
Qt::DropAction RunInProcessDrag(const QMimeData& data, Qt::DropActions actions);

}  // namespace kovanta::ui::detail
