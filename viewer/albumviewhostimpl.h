// What the album view and the view switches ask of Kovanta's main frame: the active pane kind,
// the stored album zoom mode of the viewer settings, the thumbnail list's view mode, the album
// zoom step, the frame's boxes and its status bar. Installed by start-up for the whole run.
#pragma once

#include "albumview/albumviewhost.h"
#include "albumview/viewswitch.h"

class CKovantaAlbumViewHost : public IAlbumViewHost, public IViewSwitchHost {
public:
    CWnd* GetMainWindow() override;
    int GetThumbnailViewMode() override;
    void SetThumbnailViewMode(int mode) override;
    BOOL CycleAlbumZoom() override;
    BOOL GetFrameBox(int index, RECT* rect) override;
    void SetActivePaneKind(int kind) override;
    int GetAlbumZoomMode() override;
    void SetAlbumZoomMode(int mode) override;
    void UpdateStatusBar(BOOL force) override;
};
