// The dialogs the album document runs, as Kovanta makes them: the text box dialog for a text
// cell. Installed by start-up for the whole run.
#pragma once

#include "album/albumservices.h"

class CKovantaAlbumDialogs : public IAlbumDialogs {
public:
    // The Add Page dialog is not built yet: no page is chosen.
    std::unique_ptr<IPageChooser> MakePageChooser() override;
    // The text box dialog without its background option (uikit/celltexteditor.h).
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override;
};
