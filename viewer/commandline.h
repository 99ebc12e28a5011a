// Kovanta's command line: what each argument asks for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kovanta::viewer {

// The option the desktop entry passes before an album: a running Kovanta opens that album.
constexpr char kOpenAlbumOption[] = "--open-album";

struct CommandLine {
    std::string albumToOpen;           // an album file to open (checked to be one)
    bool openInRunningInstance = false;  // the album came with kOpenAlbumOption
    std::string folderToBrowse;        // the folder the browser shows first
    std::vector<std::string> invalidAlbums;  // arguments taken for albums that are none
};

// Classifies the arguments (without the program name). Options start with "-" and are not
// paths; an existing folder is a folder to browse, whatever its name holds; any other argument
// with a dot must be an album file by `isAlbumFile`; anything else is a folder to browse.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& isAlbumFile);

}  // namespace kovanta::viewer
