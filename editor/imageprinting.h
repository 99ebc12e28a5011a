// Printing the editor's picture: one page per copy, each with the whole picture placed as
// PlaceImageOnPage says, on a printer or into a PDF file. The picture is the caller's fresh copy
// of what the editor shows (working image, values, tone).
#pragma once

#include <string>

#include "editor/printgeometry.h"
#include "imaging/bitmap.h"
#include "platform/gdi/printsettings.h"

namespace kovanta::editor {

struct PrintJob {
    kovanta::PrintSettings settings;  // the printer DC prints each page once
    PrintLayout layout;
    int copies = 1;
    std::string documentName;
};

// False when the document could not start or a page failed (the document is then aborted and
// the user has been told why).
bool PrintPicture(const kovanta::imaging::Bitmap& picture, const PrintJob& job);

}  // namespace kovanta::editor
