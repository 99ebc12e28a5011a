/*
 * Shows album warnings in a box with an exclamation icon and supplies the text for unusable file
 * names.
 */
#include "album/albummessage.h"

#include "platform/ui/messagebox.h"

namespace kovanta {

void AlbumMessageBox(const std::string& text) {
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string InvalidFileNameText() {
    return "The file name is not valid UTF-8 and cannot be stored in an album.";
}

}  // namespace kovanta
