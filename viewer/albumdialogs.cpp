/*
 * Makes a new dialog object on each call and passes its ownership to the caller behind the
 * interface.
 */
#include "viewer/albumdialogs.h"

#include "albumview/addpagedlg.h"
#include "uikit/celltexteditor.h"

std::unique_ptr<IPageChooser> CKovantaAlbumDialogs::MakePageChooser() {
    return std::make_unique<CAddPageDlg>();
}

std::unique_ptr<ICellTextEditor> CKovantaAlbumDialogs::MakeCellTextEditor() {
    return std::make_unique<CCellTextEditor>();
}
