// The open album as the main frame's document. For now it holds no pages: it gives the panes a
// document to belong to, the title and the modified flag.
#pragma once

#include "platform/ui/document.h"

class CAlbumDoc : public CDocument {
    DECLARE_DYNCREATE(CAlbumDoc)

public:
    CAlbumDoc() = default;
};
