#include "viewer/commands.h"

namespace kovanta::viewer {

std::optional<bool> FrameEnables(UINT id, const PaneAnswers& p) {
    if (id >= cmd::kZoomFirst && id <= cmd::kZoomLast) return p.albumCanZoom;
    switch (id) {
        case cmd::kFilePrint:
            return p.albumHasPages;
        case cmd::kLayoutDeleteAll:
        case cmd::kFileSave:
        case cmd::kFileSaveAs:
        case cmd::kFileInsertAlbum:
        case cmd::kLayoutSelectAll:
            return p.albumNotEmpty;
        case cmd::kEditText:
            return p.albumCanEditText || p.thumbCanRename;
        case cmd::kEditImage:
            return p.albumCanEditImage || p.thumbCanEditImage;
        case cmd::kEditPaste:
            return p.albumCanPaste || p.thumbCanPaste || p.treeCanPaste;
        case cmd::kEditDelete:
        case cmd::kEditCut:
        case cmd::kEditCopy:
            return p.albumHasSelection || p.thumbCanDelete || p.treeCanCopy;
        case cmd::kSelectAllThumbnails:
            return p.thumbHasItems;
        default:
            return std::nullopt;
    }
}

}  // namespace kovanta::viewer
