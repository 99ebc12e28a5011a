// Prints a resource bundle back as a resource script: compiling the text again gives the same
// bundle byte for byte. Ids and styles are printed as numbers; resources kept as files (bitmaps,
// icons, cursors, HTML) are named "<kind>_<id>.<ext>" and, when an extraction folder is given,
// written there so that the printed script compiles with that folder on the include path.
#pragma once

#include <string>

namespace kovanta {
class ResourceBundle;
}

namespace kovanta::rc {

// Throws std::runtime_error when a file cannot be written.
std::string DumpBundle(const ResourceBundle& bundle, const std::string& extractDir);

}  // namespace kovanta::rc
