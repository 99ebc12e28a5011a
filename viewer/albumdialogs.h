// The album document's dialogs as Kovanta makes them: the Add Page dialog for a new page. The
// text box dialog of a text cell is made here too once it exists; until then the document's
// cell text editing finds no editor and changes nothing.
#pragma once

#include "album/albumservices.h"

class CKovantaAlbumDialogs : public IAlbumDialogs {
public:
    std::unique_ptr<IPageChooser> MakePageChooser() override;
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override;
};
