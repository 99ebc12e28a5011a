// What the album view asks of Kovanta's main frame: the active pane kind and the stored album
// zoom mode of the viewer settings. Installed by start-up for the whole run.
#pragma once

#include "albumview/albumviewhost.h"

class CKovantaAlbumViewHost : public IAlbumViewHost {
public:
    void SetActivePaneKind(int kind) override;
    int GetAlbumZoomMode() override;
    void SetAlbumZoomMode(int mode) override;
};
