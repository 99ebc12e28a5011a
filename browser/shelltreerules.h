// The folder tree's decisions that need no window: which items of its context menu are
// enabled, the name of a new folder, whether a typed name may become a folder's name, and what a
// drop onto a folder does.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/ui/clipformat.h"

namespace kovanta::foldertree {

// The commands of the folder context menu that are enabled for a place offering `verbs`
// (platform/shell/shellverbs.h): each verb enables its command; Paste also needs files on the
// clipboard; a fixed place (a top-level place or a volume root) is never renamed, deleted or
// cut; New Folder is decided by the caller (`canCreateFolder`).
std::vector<UINT> EnabledMenuCommands(const std::vector<std::string>& verbs,
                                      bool clipboardHasFiles, bool fixedPlace,
                                      bool canCreateFolder);

// The name of the n-th try at a new folder in `parent`: "<base>", then "<base> (2)",
// "<base> (3)", ...
std::string NewFolderCandidate(const std::string& parent, const std::string& base, int attempt);
// Creates the first free new folder in `parent`. Answers 0 with its path in `made`, else the
// errno of the failure that was not "exists".
int CreateNewFolder(const std::string& parent, const std::string& base, std::string& made);

// Whether `name` can name an entry of a folder: not empty, not "." or "..", no '/'.
bool IsValidFolderName(const std::string& name);

// What dropping `sources` onto the folder `target` does: nothing when the target has no path,
// or is one of the sources, lies inside one of them or already holds one of them; else a copy
// with Ctrl held, a move without.
DROPEFFECT FolderDropEffect(const std::vector<std::string>& sources, const std::string& target,
                            bool ctrl);
// Whether pasting `sources` into `target` can be done: as for a drop, except that a copy into
// the folder that holds a source is allowed (it makes a "Copy of" it).
bool PasteAllowed(const std::vector<std::string>& sources, const std::string& target, bool move);

}  // namespace kovanta::foldertree
