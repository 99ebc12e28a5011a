#include "album/albumstrings.h"

#include "platform/core/cstring.h"

namespace kovanta {

namespace {

struct EnglishText {
    UINT id;
    const char* text;
};

const EnglishText kEnglish[] = {
    {IDS_ALBUM_EXTENSION, ".abm"},
    {IDS_XML_DECLARATION,
     "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>"},
    {IDS_LANDSCAPE, "Landscape"},
    {IDS_PORTRAIT, "Portrait"},
    {IDS_LAYOUT_LANDSCAPE, "Landscape"},
    {IDS_PROPERTY_NOT_SET, "Property is NOT SET"},
    {IDS_INVALID_TYPE_CAST, "Invalid type cast"},
    {IDS_LAYOUT_FILE, "Layouts.xml"},
    {IDS_LAYOUT_LIST_EMPTY, "Layout List is Empty!"},
    {IDS_CELL_TEXT_FACE, "Arial"},
    {IDS_PIXEL_SIZE, "%i x %i pixel[s]"},
    {IDS_PAGE_NAME, "Page %d"},
    {IDS_ATTR_HIDDEN, "hidden"},
    {IDS_ATTR_READONLY, "readonly"},
    {IDS_FILES_NOT_MOVED, "A number of files could not be moved:"},
    {IDS_COPY_FILES, "Copy files"},
};

}  // namespace

std::string AlbumString(UINT id) {
    CString loaded;
    if (loaded.LoadString(id)) return loaded.StdString();
    for (const EnglishText& entry : kEnglish) {
        if (entry.id == id) return entry.text;
    }
    return std::string();
}

std::string InvalidAlbumFileText() { return "Invalid Album File!"; }

}  // namespace kovanta
