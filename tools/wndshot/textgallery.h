// The gallery of the text and progress controls: rich edits in their states (formatted text with
// a link, a selection, read-only, disabled, scrolled with their bar) and progress bars at
// several positions, horizontal and vertical.
#pragma once

#include "platform/core/wintypes.h"

namespace wndshot {

// Creates and shows the gallery's frame (it deletes itself when its window goes); null when a
// window could not be made.
HWND CreateTextGallery();

}  // namespace wndshot
