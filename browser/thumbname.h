// The rules a new name typed into the thumbnail list's label must follow before the file is
// renamed: one name inside the shown folder, and a question when its extension changes.
#pragma once

#include <string>

// False for an empty name, "." and "..", and a name with a slash (which would leave the folder)
// or a zero byte.
bool IsUsableFileName(const std::string& name);
// Whether the extensions (the text from the last dot on, empty when none) differ, ASCII case
// aside: "a.jpg" to "a.JPG" keeps it, "a.jpg" to "a.png" or to "a" changes it.
bool ExtensionChanges(const std::string& oldName, const std::string& newName);
