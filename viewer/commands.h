// The main frame's rules for enabling the commands that depend on more than one pane. The
// commands' ids are those of the resources (data/ids/kovanta.h).
#pragma once

#include <optional>

#include "data/ids/kovanta.h"
#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// The album view's zoom commands, one rule for the whole range (its last is
// ID_ALBUM_ZOOM_100).
constexpr UINT kZoomFirst = 32894;
constexpr UINT kZoomLast = ID_ALBUM_ZOOM_100;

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
