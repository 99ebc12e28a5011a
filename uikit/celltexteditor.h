// The album's cell-text editor: the text box dialog, without its background option, over a text
// cell's alignment, font, text and text colour. The application installs it as the album's
// editor (IAlbumDialogs::MakeCellTextEditor); the document records the undo step.
#pragma once

#include "album/albumservices.h"
#include "uikit/base/textitem.h"

class CCellTextEditor : public ICellTextEditor {
public:
    BOOL Run(CellTextEdit& edit, CView* parent) override;

    // The dialog's text object for a cell: its alignment (passed through unchanged), font, text
    // and text colour, transparent. And the cell's values back from it.
    static TextItem ItemFromCell(const CellTextEdit& edit);
    static void CellFromItem(const TextItem& item, CellTextEdit& edit);
};
