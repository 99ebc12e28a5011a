// The album model's messages to the user: a warning with an OK button, through the message box
// every caller uses (the toolkit installs its skinned box there).
#pragma once

#include <string>

namespace kovanta {

void AlbumMessageBox(const std::string& text);

// The message of a cell that refuses a file name which is not valid UTF-8.
std::string InvalidFileNameText();

}  // namespace kovanta
