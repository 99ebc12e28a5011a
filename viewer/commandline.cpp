/*
 * Sorts the arguments in one pass from left to right. A later folder or album replaces an earlier
 * one, while rejected albums are all collected.
 */
#include "viewer/commandline.h"

#include <sys/stat.h>

namespace kovanta::viewer {
namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& isAlbumFile) {
    CommandLine result;
    bool nextIsAlbum = false;
    for (const std::string& arg : args) {
        if (arg.empty()) continue;
        if (arg == kOpenAlbumOption) {
            nextIsAlbum = true;
            continue;
        }
        // The open-album flag outlives skipped arguments: in "--open-album -x a.abm" it still
        // applies to a.abm.
        if (arg.front() == '-') continue;  // options of the toolkit or unknown ones
        bool forAlbum = nextIsAlbum;
        nextIsAlbum = false;
        // After the option even an existing folder is tested as an album. Without it, "photos.old"
        // is browsed if it is a folder and tested as an album otherwise.
        if (!forAlbum && IsFolder(arg)) {
            result.folderToBrowse = arg;
        } else if (forAlbum || arg.find('.') != std::string::npos) {
            if (isAlbumFile(arg)) {
                result.albumToOpen = arg;
                result.openInRunningInstance = forAlbum;
            } else {
                result.invalidAlbums.push_back(arg);
            }
        } else {
            result.folderToBrowse = arg;
        }
    }
    return result;
}

}  // namespace kovanta::viewer
