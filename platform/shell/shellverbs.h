// The verbs a place of the namespace offers, in place of a shell context menu: what the folder
// tree's menu enables for the place it was opened on. A verb is offered when the file operation
// behind it can act on the place: "cut" and "delete" and "rename" for a folder or file that its
// parent folder lets go (never the desktop, Home, Pictures, the computer, a volume root or the
// file-system root), "copy" for anything with a path except the computer and the file-system
// root, "paste" for a folder that can be written into, "properties" for a place with a path.
// Whether the clipboard holds something to paste is the caller's question.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/shellitems.h"

namespace kovanta {

inline constexpr char kVerbCut[] = "cut";
inline constexpr char kVerbCopy[] = "copy";
inline constexpr char kVerbPaste[] = "paste";
inline constexpr char kVerbDelete[] = "delete";
inline constexpr char kVerbRename[] = "rename";
inline constexpr char kVerbProperties[] = "properties";

// The verbs of the place, in the order above; none for a place that is gone.
std::vector<std::string> ItemVerbs(const ShellItems& items);
// The same for an absolute item identifier list; none for a list that is not ours.
std::vector<std::string> ItemVerbs(LPCITEMIDLIST list);

}  // namespace kovanta
