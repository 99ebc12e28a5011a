// What the namespace knows of an item, given its items from the desktop down: its path, its
// attributes, its display name and its icon. Shared by the folder objects and SHGetFileInfo.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/itemidlist.h"
#include "platform/shell/shelltypes.h"

namespace kovanta {

using ShellItems = std::vector<ShellItem>;

// Whether the items form a place of the namespace: nothing (the desktop); the home, pictures or
// computer item; a volume only under the computer; folders and files under a file-system folder,
// a file last.
bool IsShellPlace(const ShellItems& items);
bool IsShellFolderItem(const ShellItem& item);
// The file-system path of a place; false for the computer.
bool PathOfItems(const ShellItems& items, std::string& path);
// The place of an existing path, by its canonical path: the computer, the volume that holds it,
// then its folders. False when the path does not exist.
bool ItemsForPath(const std::string& path, ShellItems& items);
// The attributes among `asked` that the place has (0 when it is gone). Whether a folder has
// subfolders is looked up only when asked; for a network, removable or optical volume it is
// answered without looking.
SFGAOF ItemAttributes(const ShellItems& items, SFGAOF asked);
// The name shown for a place (SHGDN_NORMAL, SHGDN_INFOLDER), or its parsing name (the path;
// ":computer" for the computer) with SHGDN_FORPARSING.
std::string ItemDisplayName(const ShellItems& items, DWORD flags);
// The icon theme's name for the place's icon (open: a folder shown open).
std::string ItemIconName(const ShellItems& items, bool open);
// The type name of a place ("Folder", the MIME type's description for a file).
std::string ItemTypeName(const ShellItems& items);

}  // namespace kovanta
