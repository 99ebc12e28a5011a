// Paths are POSIX paths: '/' separates folders; file and folder names compare exactly, and only
// file extensions compare without regard to ASCII case. The "root of a drive" of a path is the
// mount point that holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovanta {

// `folder` and `name` with exactly one '/' between them; `name` alone when `folder` is empty.
std::string JoinPath(std::string_view folder, std::string_view name);
// Everything before the last '/' ("/" for a name in the root, "" when there is no '/').
std::string_view PathFolder(std::string_view path);
// Everything after the last '/'.
std::string_view PathName(std::string_view path);
// The extension of the name without its dot: the text after the name's last '.', empty when
// there is none; a name whose only dot is its first character (".profile") has none.
std::string_view PathExtension(std::string_view path);
// The name without its extension and dot.
std::string_view PathStem(std::string_view path);
// True when the extension of `path` equals `extension` (given without a dot), ignoring ASCII case.
bool HasExtension(std::string_view path, std::string_view extension);
bool ExtensionsEqual(std::string_view a, std::string_view b);

// An absolute path without ".", "..", repeated or trailing '/' (a relative path is taken from
// the current folder). No link is resolved.
std::string NormalizePath(std::string_view path);

// The mount point that holds `path` (links in its existing part resolved); "/" when nothing
// better is known.
std::string MountPointOf(std::string_view path);
// One line of /proc/self/mountinfo, escapes decoded. `fsType` and `source` are empty when the
// line lacks them.
struct MountEntry {
    std::string device;  // "major:minor"
    std::string root;    // the folder of the file system mounted there
    std::string point;
    std::string fsType;
    std::string source;
};
// The mounts listed in text of the form of /proc/self/mountinfo, in order; malformed lines are
// skipped.
std::vector<MountEntry> ParseMountTable(std::string_view mountinfo);
// The mount points of ParseMountTable.
std::vector<std::string> ParseMountPoints(std::string_view mountinfo);

// The full path of this program's executable, and its folder; empty when unknown.
std::string ProgramPath();
std::string ProgramFolder();

enum class UserFolder { kPictures, kDocuments, kDesktop };
// The user's folder of that kind: the entry of $XDG_CONFIG_HOME/user-dirs.dirs, else
// $HOME/Pictures, $HOME/Documents or $HOME/Desktop; empty when that folder does not exist or is the home folder
// itself (the user turned it off).
std::string UserFolderPath(UserFolder kind);
// The value of `key` (XDG_PICTURES_DIR, ...) in text of the form of user-dirs.dirs, with
// "$HOME" expanded to `home`; empty when it is missing or malformed.
std::string ParseUserDirsEntry(std::string_view text, std::string_view key, std::string_view home);

}  // namespace kovanta
