/*
 * Turns a string id into display text in two stages. The platform's string loader is asked first,
 * and when it reports failure a fixed table of English texts is searched from the top. An id that
 * neither source knows gives an empty string rather than an error. Some texts are printf-style
 * formats, so whoever formats them relies on the number, order and type of their conversions.
 */
#include "album/albumstrings.h"

#include "platform/core/cstring.h"

namespace kovanta {

namespace {

// One row of the fallback table. The text points at a string literal, which lives as long as the
// program, so a row owns nothing and needs no cleanup.
struct EnglishText {
    UINT id;
    const char* text;
};

// The search stops at the first match, so a second row with the same id would never be reached;
// otherwise row order has no effect. A reworded format must keep its conversions:
// IDS_UNDO_CELL_CHANGED takes two integers, while IDS_ALBUM_INCOMPLETE takes a string and then an
// integer. The open filter alternates label and pattern, separated by bars, and ends with two
// bars.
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
    {IDS_UNDO_DRAG_PAGES, "Drag pages"},
    {IDS_UNDO_CUT_PAGES, "Cut pages"},
    {IDS_UNDO_DRAG_IMAGES, "Drag images"},
    {IDS_UNDO_DELETE_IMAGES, "Delete images"},
    {IDS_UNDO_DELETE_PAGES, "Delete pages"},
    {IDS_UNDO_CUT_IMAGES, "Cut Images"},
    {IDS_UNDO_PASTE_IMAGES, "Paste images"},
    {IDS_UNDO_PASTE_PAGES, "Paste pages"},
    {IDS_DELETE_ALL_PAGES, "Do you want to delete all pages?"},
    {IDS_ALBUM_OPEN_FILTER,
     "Kovanta Album Files (*.abm)|*.abm|Image Files (*.jpg;*.bmp;*.tiff)|*.jpg;*.bmp;*.tiff|All Files (*.*)|*.*||"},
    {IDS_UNDO_ADD_PAGE, "Add Page"},
    {IDS_UNDO_IMAGE_FULL, "Image Full"},
    {IDS_UNDO_PAPER_FULL, "Paper Full"},
    {IDS_UNDO_EMPTY, "Undo buffer empty."},
    {IDS_REDO_EMPTY, "Redo buffer empty."},
    {IDS_UNDO_INSERT_PAGE, "Insert Page #%i"},
    {IDS_UNDO_DELETE_PAGE, "Delete Page #%i"},
    {IDS_UNDO_CELL_CHANGED, "Image #%i on Page #%i Properties changed"},
    {IDS_UNDO_FULL_PAPER, "Image #%i on Page #%i Full Paper View"},
    {IDS_UNDO_FULL_IMAGE, "Image #%i on Page #%i Full Image View"},
    {IDS_UNDO_ROTATE, "Image #%i on Page #%i Rotate CW"},
    {IDS_LOAD_ALBUM_ERROR, "Load Album Error!"},
    {IDS_INVALID_ALBUM, "Invalid Album File!"},
    {IDS_PAGE_TRACE, " Page_"},
    {IDS_ALBUM_REPLACED, "has been changed by another program since it was opened. Do you want to replace it?"},
    {IDS_ALBUM_NOT_SAVED, "could not be saved"},
    {IDS_LAYOUTS_MISSING, "The page layouts could not be read from"},
    {IDS_ALBUM_NOT_OPENED, "could not be opened"},
    {IDS_ALBUM_NOT_REGULAR, "It is not a regular file."},
    {IDS_ALBUM_READ_ONLY, "The file is read-only."},
    {IDS_ALBUM_TOO_MANY_BYTES, "The file is larger than %d MB, more than an album may be."},
    {IDS_ALBUM_TOO_MANY_ITEMS,
     "The album holds more than %d pages and images together, more than can be opened. Nothing of it was opened."},
    {IDS_ALBUM_WOULD_NOT_OPEN,
     "The album would be larger than %d MB or hold more than %d pages and images together, and could not be opened again. The file was not changed."},
    {IDS_ALBUM_INCOMPLETE, "\"%s\" is incomplete: the file ends early. Pages read: %d."},
    {IDS_ALBUM_REPLACE_INCOMPLETE,
     "\"%s\" was incomplete when it was opened. Saving replaces it with the pages that were read. Do you want to replace it?"},
    {IDS_ALBUM_UNUSABLE_FILE_NAMES,
     "%d images of this album have file names that are not valid UTF-8. They are shown without their pictures and saved without those names; their texts and places are kept."},
    {IDS_CELL_NO_FILE, " "},
    {IDS_CELL_LOAD_ERROR, "FILE LOADING ERROR"},
    {IDS_EMPTY_PAGE, "Empty"},
    {IDS_EMPTY_PAGE_HINT, "Select one or more images"},
    {IDS_EMPTY_PAGE_HINT_MORE, "and Drag&Drop here"},
    {IDS_ALBUM_NOT_PRINTED,
     "These images could not be printed; their places show the loading error instead:"},
    {IDS_ALBUM_FOREIGN_LINK,
     "The path leads through the symbolic link \"%s\", which belongs to another user. It is not "
     "followed, and nothing was saved."},
};

}  // namespace

std::string AlbumString(UINT id) {
    CString loaded;
    // The loader's result decides here, not the length of the text, so the table is consulted only
    // after a failed load.
    if (loaded.LoadString(id)) return loaded.StdString();
    for (const EnglishText& entry : kEnglish) {
        if (entry.id == id) return entry.text;
    }
    return std::string();
}

// The text is fixed here and does not pass through AlbumString, so a language bundle does not
// change it. The table holds the same words under IDS_INVALID_ALBUM; editing one leaves the other
// as it was.
std::string InvalidAlbumFileText() { return "Invalid Album File!"; }

}  // namespace kovanta
