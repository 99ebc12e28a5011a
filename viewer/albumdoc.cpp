/*
 * Gives the album document its runtime class, so that a document template can create it.
 */
#include "viewer/albumdoc.h"

IMPLEMENT_DYNCREATE(CAlbumDoc, CDocument)
