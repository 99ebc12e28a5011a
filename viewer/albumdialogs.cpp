#include "viewer/albumdialogs.h"

#include "uikit/celltexteditor.h"

std::unique_ptr<IPageChooser> CKovantaAlbumDialogs::MakePageChooser() {
    return nullptr;
}

std::unique_ptr<ICellTextEditor> CKovantaAlbumDialogs::MakeCellTextEditor() {
    return std::make_unique<CCellTextEditor>();
}
