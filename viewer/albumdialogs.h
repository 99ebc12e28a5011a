// The album document's dialogs as Kovanta makes them: the Add Page dialog for a new page and the
// text box dialog for a text cell. Installed by start-up for the whole run.
#pragma once

#include "album/albumservices.h"

class CKovantaAlbumDialogs : public IAlbumDialogs {
public:
    std::unique_ptr<IPageChooser> MakePageChooser() override;
    // The text box dialog without its background option (uikit/celltexteditor.h).
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override;
};
