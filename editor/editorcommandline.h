// What the editor's command line asks for. An argument that begins with "-" is an option: "-a"
// (the image belongs to the album Kovanta has open) and "-i" (open in image mode) are known,
// case-sensitive, and every other option is ignored; "--" ends the options. The first other
// argument is the file to open. An absolute path begins with "/" and is a file, never an option.
#pragma once

#include <string>
#include <vector>

namespace kovanta::editor {

// How the editor starts: without a file nothing is open and it is not in album mode.
enum class StartMode { kEmpty, kAlbum, kImage };

struct EditorCommandLine {
    bool album = false;
    bool image = false;
    std::string file;

    // "-i" wins over "-a"; without a file the editor starts empty.
    StartMode Mode() const;
};

EditorCommandLine ParseEditorCommandLine(const std::vector<std::string>& args);

}  // namespace kovanta::editor
