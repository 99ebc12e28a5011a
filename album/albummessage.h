// The album model's one way to show a message to the user. The model sits below the windows
// layer, so the application installs the skinned message box here at start-up; until then (and
// in tests that install nothing) a message goes to the trace output only.
#pragma once

#include <string>

namespace kovanta {

// Shows `text` with the warning icon and an OK button; the answer is not used by the model.
using AlbumMessageHandler = void (*)(const std::string& text);

// Installs `handler` (nullptr: trace only) and returns the one installed before.
AlbumMessageHandler SetAlbumMessageHandler(AlbumMessageHandler handler);
void AlbumMessageBox(const std::string& text);

// The message of a cell that refuses a file name which is not valid UTF-8.
std::string InvalidFileNameText();

}  // namespace kovanta
