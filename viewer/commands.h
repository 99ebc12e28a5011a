// Kovanta's own command and status-pane ids for the window code (the resource scripts' header
// cannot be included beside the framework's), and the frame's rules for enabling the commands
// that depend on more than one pane.
#pragma once

#include <optional>

#include "platform/core/wintypes.h"

namespace kovanta::viewer {

namespace cmd {
constexpr UINT kSelectAllInPane = 90;
constexpr UINT kViewRefresh = 32840;
constexpr UINT kFileInsertAlbum = 32841;
constexpr UINT kEditDelete = 32842;
constexpr UINT kSelectAllThumbnails = 32843;
constexpr UINT kEditImage = 32844;
constexpr UINT kEditText = 32845;
constexpr UINT kLayoutSelectAll = 32847;
constexpr UINT kLayoutDeleteAll = 32848;
constexpr UINT kZoomFirst = 32894;
constexpr UINT kZoomLast = 32900;
constexpr UINT kFileSave = 57603;
constexpr UINT kFileSaveAs = 57604;
constexpr UINT kFilePrint = 57607;
constexpr UINT kEditCopy = 57634;
constexpr UINT kEditCut = 57635;
constexpr UINT kEditPaste = 57637;
}  // namespace cmd

namespace indicator {
constexpr UINT kPrompt = 61217;
constexpr UINT kSize = 61218;
constexpr UINT kSpace = 61219;
constexpr UINT kDimension = 61221;
}  // namespace indicator

// What the panes say about themselves. A pane that does not exist (or whose contents come
// later) answers false to everything.
struct PaneAnswers {
    bool albumNotEmpty = false;
    bool albumHasPages = false;
    bool albumCanEditText = false;
    bool albumCanEditImage = false;
    bool albumCanPaste = false;
    bool albumHasSelection = false;
    bool albumCanZoom = false;
    bool thumbCanRename = false;
    bool thumbCanEditImage = false;
    bool thumbCanPaste = false;
    bool thumbCanDelete = false;
    bool thumbHasItems = false;
    bool treeCanPaste = false;
    bool treeCanCopy = false;
};

// Whether the frame enables `id`; nullopt for a command whose state the frame does not decide.
std::optional<bool> FrameEnables(UINT id, const PaneAnswers& panes);

}  // namespace kovanta::viewer
