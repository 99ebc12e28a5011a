// What the album view needs of the main frame above it: where its zoom mode is kept, the
// frame's record of which pane is active, and its status bar. The view cannot reach the viewer's layer, so the
// viewer implements this and installs it at start-up; until then a stand-in keeps the zoom mode
// in memory and ignores the pane kind and the status bar.
#pragma once

#include "platform/core/wintypes.h"

class IAlbumViewHost {
public:
    // The pane kind the album view reports when it gets the focus.
    static constexpr int kAlbumPane = 3;

    // The frame's active pane kind.
    virtual void SetActivePaneKind(int kind) = 0;
    // The stored album zoom mode, and storing a new one.
    virtual int GetAlbumZoomMode() = 0;
    virtual void SetAlbumZoomMode(int mode) = 0;
    // Brings the status bar's texts up to date now rather than at the next idle pass; `force`
    // redraws them even when they did not change.
    virtual void UpdateStatusBar(BOOL force) = 0;

protected:
    ~IAlbumViewHost() = default;
};

namespace kovanta {
// Installs `host` (nullptr puts the stand-in back) and answers the host installed before.
IAlbumViewHost* SetAlbumViewHost(IAlbumViewHost* host);
IAlbumViewHost& AlbumViewHost();
}  // namespace kovanta
