/*
 * Sorts the arguments in one pass into two flags and one file name, from which the start mode is
 * worked out on demand.
 */
#include "editor/editorcommandline.h"

namespace kovanta::editor {

StartMode EditorCommandLine::Mode() const {
    if (file.empty()) return StartMode::kEmpty;
    if (image || !album) return StartMode::kImage;
    return StartMode::kAlbum;
}

EditorCommandLine ParseEditorCommandLine(const std::vector<std::string>& args) {
    EditorCommandLine line;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            if (arg == "-a") line.album = true;
            if (arg == "-i") line.image = true;
        } else if (line.file.empty() && !arg.empty()) {
            // A lone "-" also lands here, being too short for an option.
            line.file = arg;
        }
    }
    return line;
}

}  // namespace kovanta::editor
