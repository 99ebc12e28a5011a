/*
 * Decides what the folder menu, a paste, a drop and a new folder may do, from paths and flags
 * alone. No state is kept, and only CreateNewFolder touches the disk. Drops and pastes share
 * PasteAllowed, which compares paths as text, so callers must pass them in one canonical form
 * without a trailing slash.
 */
#include "browser/shelltreerules.h"

#include "data/ids/kovanta.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/shell/shellverbs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace kovanta::foldertree {
namespace {

struct VerbCommand {
    const char* verb;
    UINT command;
};
constexpr VerbCommand kVerbCommands[] = {
    {kVerbRename, ID_FOLDER_RENAME}, {kVerbDelete, ID_FOLDER_DELETE},
    {kVerbCut, ID_FOLDER_CUT},       {kVerbCopy, ID_FOLDER_COPY},
    {kVerbPaste, ID_FOLDER_PASTE},   {kVerbProperties, ID_FOLDER_PROPERTIES},
};

bool IsInside(const std::string& path, const std::string& folder) {
    // "/" already ends in the separator, so the test below would look for a second one and miss
    // "/a".
    if (folder == "/") return path.size() > 1 && path.front() == '/';
    // The character after the prefix must be a slash: "/a/b/c" is inside "/a/b", but "/a/bc" is
    // not.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

std::vector<UINT> EnabledMenuCommands(const std::vector<std::string>& verbs,
                                      bool clipboardHasFiles, bool fixedPlace,
                                      bool canCreateFolder) {
    std::vector<UINT> enabled;
    // The result follows the table's order, not that of `verbs`, with New Folder last.
    for (const VerbCommand& entry : kVerbCommands) {
        if (std::find(verbs.begin(), verbs.end(), entry.verb) == verbs.end()) continue;
        if (entry.command == ID_FOLDER_PASTE && !clipboardHasFiles) continue;
        const bool movesPlace = entry.command == ID_FOLDER_RENAME ||
                                entry.command == ID_FOLDER_DELETE || entry.command == ID_FOLDER_CUT;
        if (movesPlace && fixedPlace) continue;
        enabled.push_back(entry.command);
    }
    if (canCreateFolder) enabled.push_back(ID_FOLDER_NEW);
    return enabled;
}

std::string NewFolderCandidate(const std::string& parent, const std::string& base, int attempt) {
    const std::string name = attempt <= 1 ? base : StrFormat("%s (%d)", base.c_str(), attempt);
    return JoinPath(parent, name);
}

int CreateNewFolder(const std::string& parent, const std::string& base, std::string& made) {
    made.clear();
    // A folder holds far fewer entries than this; the bound only keeps a broken file system
    // from looping for ever.
    for (int attempt = 1; attempt < 100000; ++attempt) {
        const std::string candidate = NewFolderCandidate(parent, base, attempt);
        // mkdir both tests and takes the name, so another program cannot claim it in between. If
        // "New" exists, attempt 2 tries "New (2)".
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            made = candidate;
            return 0;
        }
        // Only a taken name is worth another try; a missing parent or a lack of rights would fail
        // for each name.
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

bool IsValidFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool PasteAllowed(const std::vector<std::string>& sources, const std::string& target, bool move) {
    if (target.empty() || sources.empty()) return false;
    for (const std::string& source : sources) {
        // One unfit source refuses the whole set. With "/a/b" as source, target "/a/b/c" is
        // refused, while target "/a" is refused for a move only.
        if (source.empty() || source == target || IsInside(target, source) ||
            (move && PathFolder(source) == target))
            return false;
    }
    return true;
}

DROPEFFECT FolderDropEffect(const std::vector<std::string>& sources, const std::string& target,
                            bool ctrl) {
    // A drop into the folder that holds a source is refused for a copy too: the user let go
    // where the folder already is.
    if (!PasteAllowed(sources, target, true)) return DROPEFFECT_NONE;
    return ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

}  // namespace kovanta::foldertree
