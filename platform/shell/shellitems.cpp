/*
 * Answers what a chain of shell items stands for: its path, attributes, display name, icon and
 * type, and builds the chain for a path. IsShellPlace holds the rules for a well-formed chain, and
 * the path, attribute and name functions refuse a chain that breaks them. PathOfItems then
 * supplies the path that the disk and MIME questions use. No state is kept here between calls, so
 * home, desktop, pictures and volumes are asked for anew when needed.
 */
#include "platform/shell/shellitems.h"

#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/volumes.h"

#include <QMimeDatabase>
#include <QString>

#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kovanta {
namespace {

std::string HomePath() {
    // HOME counts only when it is absolute; otherwise the user database answers, and the root is
    // the last resort. The result is normalized because IsProtectedPath compares it with paths as
    // plain text.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return NormalizePath(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return NormalizePath(entry->pw_dir);
    return "/";
}

std::string DesktopPath() {
    std::string desktop = UserFolderPath(UserFolder::kDesktop);
    return desktop.empty() ? HomePath() : desktop;
}

const Volume* FindVolume(const std::vector<Volume>& volumes, const std::string& point) {
    for (const Volume& volume : volumes) {
        if (volume.mountPoint == point) return &volume;
    }
    return nullptr;
}

// Stops at the first match, so a large folder need not be read to its end. A folder that holds
// only .cache has none by this test, and neither has one that cannot be opened.
bool HasSubfolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;  // ".", ".." and hidden folders
        if (entry->d_type == DT_DIR) {
            found = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            found = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (found) break;
    }
    ::closedir(dir);
    return found;
}

// Places no operation may move, rename or delete: the root, the home folder and mount points.
bool IsProtectedPath(const std::string& path) {
    return path == "/" || path == HomePath() || GetDriveType(path) != DRIVE_NO_ROOT_DIR;
}

SFGAOF FileSystemAttributes(const std::string& path, bool isVolumeRoot, UINT driveType,
                            SFGAOF asked) {
    SFGAOF attributes = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_HASPROPSHEET;
    const bool slowVolume =
        driveType == DRIVE_REMOTE || driveType == DRIVE_REMOVABLE || driveType == DRIVE_CDROM;
    if (isVolumeRoot && slowVolume) {
        // Answered from the mount table alone: a network or removable volume is never touched
        // for a question the tree asks of every root.
        attributes |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
        if (driveType != DRIVE_REMOTE) attributes |= SFGAO_REMOVABLE;
        return attributes & asked;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return 0;
    // lstat sees the link itself; stat then puts the target's mode into st, so a link to a
    // directory carries both the link and the folder bits.
    if (S_ISLNK(st.st_mode)) {
        attributes |= SFGAO_LINK;
        if (::stat(path.c_str(), &st) != 0) st.st_mode = 0;  // a dangling link is a file
    }
    const bool folder = S_ISDIR(st.st_mode);
    if (folder) attributes |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if (PathName(path).substr(0, 1) == ".") attributes |= SFGAO_HIDDEN;
    if ((asked & SFGAO_READONLY) && ::access(path.c_str(), W_OK) != 0)
        attributes |= SFGAO_READONLY;
    // Moving, renaming and deleting change the folder that holds the item, so write access to that
    // folder decides: a read-only file in a writable folder still gets these bits.
    if ((asked & (SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE)) && !isVolumeRoot &&
        !IsProtectedPath(path) && ::access(std::string(PathFolder(path)).c_str(), W_OK) == 0)
        attributes |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
    if (folder && (asked & SFGAO_HASSUBFOLDER) && HasSubfolder(path))
        attributes |= SFGAO_HASSUBFOLDER;
    return attributes & asked;
}

std::string MimeDescription(const QMimeType& type) {
    return type.comment().toStdString();
}

}  // namespace

bool IsShellFolderItem(const ShellItem& item) { return item.kind != ShellItemKind::kFile; }

// A chain starts with home, pictures or the computer; a volume stands only directly under the
// computer, which holds nothing else; a file can only be last. Computer, volume /, folder etc,
// file hosts passes, while computer, folder etc fails at index 1. The empty chain passes as the
// desktop.
bool IsShellPlace(const ShellItems& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ShellItemKind kind = items[i].kind;
        const bool special = kind == ShellItemKind::kHome || kind == ShellItemKind::kPictures ||
                             kind == ShellItemKind::kComputer;
        if (i == 0) {
            if (!special) return false;
        } else if (kind == ShellItemKind::kVolume) {
            if (i != 1 || items[0].kind != ShellItemKind::kComputer) return false;
        } else if (special || (i == 1 && items[0].kind == ShellItemKind::kComputer)) {
            return false;
        } else if (kind == ShellItemKind::kFile && i + 1 != items.size()) {
            return false;
        }
    }
    return true;
}

bool PathOfItems(const ShellItems& items, std::string& path) {
    path.clear();
    if (!IsShellPlace(items)) return false;
    if (items.empty()) {
        path = DesktopPath();
        return true;
    }
    // Index of the first item whose name is still to be joined: 1 after home or pictures, 2 once
    // the volume's mount point has opened the path. Computer, volume /media/usb, folder a gives
    // /media/usb/a.
    std::size_t next = 1;
    switch (items[0].kind) {
        case ShellItemKind::kHome:
            path = HomePath();
            break;
        case ShellItemKind::kPictures:
            path = UserFolderPath(UserFolder::kPictures);
            if (path.empty()) return false;
            break;
        default:  // the computer: a path only from its volumes down
            if (items.size() < 2) return false;
            path = items[1].name;
            next = 2;
            break;
    }
    for (std::size_t i = next; i < items.size(); ++i) path = JoinPath(path, items[i].name);
    return true;
}

// realpath resolves links and dot parts and fails on a missing path, so different spellings of one
// place give the same chain. A path inside home also comes back by way of the computer and its
// volume.
bool ItemsForPath(const std::string& path, ShellItems& items) {
    items.clear();
    char buffer[PATH_MAX];
    if (path.empty() || !::realpath(path.c_str(), buffer)) return false;
    const std::string canonical = buffer;
    std::string best = "/";
    for (const Volume& volume : CurrentUserVolumes()) {
        const std::string& point = volume.mountPoint;
        // The character after the mount point must be a slash, or /media/usb would seem to hold
        // /media/usb2. Among nested mounts the longest match wins; the root stays when no other
        // volume holds the path.
        const bool holds = canonical == point ||
                           (canonical.size() > point.size() &&
                            canonical.compare(0, point.size(), point) == 0 &&
                            canonical[point.size()] == '/');
        if (holds && point.size() > best.size()) best = point;
    }
    items = {{ShellItemKind::kComputer, ""}, {ShellItemKind::kVolume, best}};
    // For /media/usb/a/b.txt on /media/usb the rest is /a/b.txt, and the loop drops the slash
    // before each name. On the root volume the first slash is cut here already.
    std::string_view rest = std::string_view(canonical).substr(best == "/" ? 1 : best.size());
    while (!rest.empty()) {
        if (rest.front() == '/') rest.remove_prefix(1);
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (!name.empty()) items.push_back({ShellItemKind::kFolder, std::string(name)});
    }
    struct stat st;
    // Names went in as folders, and only the last one can be a file. The size test keeps a volume
    // itself from being turned into one.
    if (items.size() > 2 && ::stat(canonical.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        items.back().kind = ShellItemKind::kFile;
    return true;
}

SFGAOF ItemAttributes(const ShellItems& items, SFGAOF asked) {
    if (!IsShellPlace(items)) return 0;
    if (items.empty() || items.back().kind == ShellItemKind::kComputer) {
        // The desktop and the computer: folders that hold file-system folders.
        return (SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER) & asked;
    }
    std::string path;
    if (!PathOfItems(items, path)) return 0;
    const ShellItemKind kind = items.back().kind;
    if (kind == ShellItemKind::kVolume) {
        const std::vector<Volume> volumes = CurrentUserVolumes();
        const Volume* volume = FindVolume(volumes, path);
        if (!volume) return 0;  // the volume left
        return FileSystemAttributes(path, true, volume->driveType, asked);
    }
    // The drive type matters only for volume roots, so the value passed here has no effect.
    SFGAOF attributes = FileSystemAttributes(path, false, DRIVE_FIXED, asked);
    if (kind == ShellItemKind::kHome || kind == ShellItemKind::kPictures)
        attributes &= ~(SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_HIDDEN);
    return attributes;
}

std::string ItemDisplayName(const ShellItems& items, DWORD flags) {
    if (!IsShellPlace(items)) return std::string();
    std::string path;
    const bool hasPath = PathOfItems(items, path);
    if (flags & SHGDN_FORPARSING) {
        if (!hasPath) return ":computer";
        // With both flags a folder docs answers docs; without SHGDN_INFOLDER it answers its whole
        // path. Home, pictures and volumes answer the path either way.
        if ((flags & SHGDN_INFOLDER) && !items.empty() &&
            (items.back().kind == ShellItemKind::kFolder || items.back().kind == ShellItemKind::kFile))
            return items.back().name;
        return path;
    }
    if (items.empty()) return "Desktop";
    const ShellItem& last = items.back();
    switch (last.kind) {
        case ShellItemKind::kHome:
            return kHomeName;
        case ShellItemKind::kPictures:
            return DisplayName(PathName(path));
        case ShellItemKind::kComputer:
            return kComputerName;
        case ShellItemKind::kVolume: {
            if (last.name == "/") return kFileSystemName;
            const std::vector<Volume> volumes = CurrentUserVolumes();
            const Volume* volume = FindVolume(volumes, last.name);
            // A volume with no label, or one that has left, is named after the last part of its
            // mount point, usb for /media/usb. The label's view points into volumes, which must
            // outlive the call.
            return DisplayName(volume && !volume->label.empty() ? std::string_view(volume->label)
                                                                : PathName(last.name));
        }
        case ShellItemKind::kFolder:
        case ShellItemKind::kFile:
            return DisplayName(last.name);
    }
    return std::string();
}

std::string ItemIconName(const ShellItems& items, bool open) {
    if (items.empty()) return "user-desktop";
    const ShellItem& last = items.back();
    switch (last.kind) {
        case ShellItemKind::kHome:
            return "user-home";
        case ShellItemKind::kPictures:
            return "folder-pictures";
        case ShellItemKind::kComputer:
            return "computer";
        case ShellItemKind::kVolume: {
            const std::vector<Volume> volumes = CurrentUserVolumes();
            const Volume* volume = FindVolume(volumes, last.name);
            switch (volume ? volume->driveType : DRIVE_FIXED) {
                case DRIVE_REMOVABLE:
                    return "drive-removable-media";
                case DRIVE_CDROM:
                    return "media-optical";
                case DRIVE_REMOTE:
                    return "folder-remote";
                default:
                    return "drive-harddisk";
            }
        }
        case ShellItemKind::kFolder:
            return open ? "folder-open" : "folder";
        case ShellItemKind::kFile: {
            std::string path;
            PathOfItems(items, path);
            // MatchExtension goes by the file name only, so the file is not opened for an icon.
            const QMimeType type = QMimeDatabase().mimeTypeForFile(
                QString::fromStdString(path), QMimeDatabase::MatchExtension);
            const QString icon = type.iconName();
            return (icon.isEmpty() ? type.genericIconName() : icon).toStdString();
        }
    }
    return "text-x-generic";
}

std::string ItemTypeName(const ShellItems& items) {
    QMimeDatabase mime;
    // Folders of every kind, the desktop and volumes included, share the description of the
    // directory type; files are judged by name only.
    if (items.empty() || IsShellFolderItem(items.back()))
        return MimeDescription(mime.mimeTypeForName("inode/directory"));
    std::string path;
    PathOfItems(items, path);
    return MimeDescription(
        mime.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension));
}

}  // namespace kovanta
