// The string-table texts the album model uses, by id. The language bundle's text wins once a
// string loader is installed; until then (and for an id the bundle lacks) the English text of
// the table below is used.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

namespace kovanta {

enum AlbumStringId : UINT {
    IDS_ALBUM_EXTENSION = 140,         // ".abm"
    IDS_XML_DECLARATION = 61288,       // the declaration of the text form
    IDS_PAGE_LANDSCAPE = 61375,        // "Landscape" as stored in album files
    IDS_PAGE_PORTRAIT = 61376,         // "Portrait"
    IDS_LAYOUT_LANDSCAPE = 61419,      // "Landscape" as compared in the layout file
    IDS_PROPERTY_NOT_SET = 62008,      // "Property is NOT SET"
    IDS_PROPERTY_INVALID_CAST = 62009,  // "Invalid type cast"
    IDS_LAYOUT_FILE = 61245,            // "Layouts.xml"
    IDS_LAYOUT_LIST_EMPTY = 61297,      // "Layout List is Empty!"
    IDS_CELL_FACE = 61311,              // "Arial", the default face of cell texts
    IDS_PIXEL_SIZE = 61361,             // "%i x %i pixel[s]"
    IDS_PAGE_NAME = 61418,              // "Page %d"
    IDS_ATTR_HIDDEN = 62010,            // "hidden"
    IDS_ATTR_READONLY = 62011           // "readonly"
};

// The text of string `id`; empty when neither the bundle nor the English table has it.
std::string AlbumString(UINT id);

// The album reader's message for a file it cannot read.
std::string InvalidAlbumFileText();

}  // namespace kovanta
