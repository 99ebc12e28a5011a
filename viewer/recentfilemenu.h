// The recent-file entries of the File menu: the one item with the first recent-file command
// stands for the whole list and is rebuilt from it each time the menu opens.
#pragma once

#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// How many characters of a path an entry shows at most.
constexpr size_t kRecentFileDisplayChars = 30;

// `path` shortened to at most `maxChars` characters (not bytes): "/..." in place of the first
// folders, followed by as many of the last parts as fit; when not even the file name fits
// behind "/.../", the file name alone (cut to `maxChars`).
std::string AbbreviatePath(const std::string& path, size_t maxChars);

// The menu text of entry `index` (0 first): its number, with a mnemonic for the first ten, a
// blank and the abbreviated path with every "&" doubled.
std::string RecentFileMenuText(int index, const std::string& path);

// Rebuilds the entries in `menu`, whose item at `position` has the first recent-file command:
// the items of the other recent-file commands are deleted, then that item shows the first
// file and the others follow it in order. Without files it shows `emptyText`, greyed. Answers
// the position of the last entry.
UINT UpdateRecentFileMenu(HMENU menu, UINT position, const std::vector<std::string>& files,
                          const CString& emptyText);

}  // namespace kovanta::viewer
