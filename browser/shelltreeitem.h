// The record of one node of the folder tree, and the few questions the tree asks the folder
// namespace (platform/shell) about a place. A node names its place by the namespace's items from
// the desktop down; the items of a file-system place come from its canonical path, so two nodes
// name the same place exactly when their items are equal.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/shell/shellitems.h"

// Node flags: a folder node shows its expand button before its children were looked for.
constexpr DWORD kShellNodeAssumeChildren = 0x1;

struct CShellTreeItem {
    kovanta::ShellItems items;
    DWORD flags = 0;
};

namespace kovanta {

// The file-system path of a place; empty for the computer and for a place that is gone.
std::string ShellItemPath(const ShellItems& items);
// The name the tree shows for a place (its name in its parent).
std::string ShellItemName(const ShellItems& items);
// The folders a place holds, hidden ones left out, in no particular order; false when the place
// cannot be listed.
bool ShellChildFolders(const ShellItems& parent, std::vector<ShellItems>& children);
// The order of two places of one parent: the namespace's own (Home, Pictures, Computer; "/"
// before the volumes; folders by name without regard to case). Negative, 0 or positive.
int CompareShellSiblings(const ShellItems& first, const ShellItems& second);
// The desktop, its top-level places, a volume root and the file-system root are never renamed,
// deleted, cut or dragged.
bool IsFixedShellPlace(const ShellItems& items);

}  // namespace kovanta
