/*
 * Decides from the panes' answers alone whether a command is enabled. Where a command can act on
 * several panes, one pane's yes is enough.
 */
#include "viewer/commands.h"

namespace kovanta::viewer {

std::optional<bool> FrameEnables(UINT id, const PaneAnswers& p) {
    // The zoom commands are matched as a range, both ends included, before the single ids.
    if (id >= kZoomFirst && id <= kZoomLast) return p.albumCanZoom;
    switch (id) {
        case ID_FILE_PRINT:
            return p.albumHasPages;
        case ID_LAYOUT_DELETE_ALL:
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_FILE_INSERT_ALBUM:
        case ID_LAYOUT_SELECT_ALL:
            return p.albumNotEmpty;
        case ID_EDIT_TEXT_OR_RENAME:
            return p.albumCanEditText || p.thumbCanRename;
        case ID_EDIT_IMAGE:
            return p.albumCanEditImage || p.thumbCanEditImage;
        case ID_EDIT_PASTE:
            return p.albumCanPaste || p.thumbCanPaste || p.treeCanPaste;
        case ID_THUMB_DELETE:
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
            return p.albumHasSelection || p.thumbCanDelete || p.treeCanCopy;
        case ID_SELECT_ALL_THUMBNAILS:
            return p.thumbHasItems;
        default:
            // Not the same as false: the caller must leave this command's state to others.
            return std::nullopt;
    }
}

}  // namespace kovanta::viewer
