/*
 * Builds the list of user volumes from the mount table and answers the drive type of a mount
 * point. The table is read and parsed, reduced to the last mount of each point, then filtered by
 * folder and file-system type; labels and the removable flag come from the folders named in
 * VolumeSources. Those sources are shared state behind a mutex, and callers work on a copy, so the
 * lock is not held during file access.
 */
#include "platform/shell/volumes.h"

#include "platform/core/files.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace kovanta {
namespace {

std::mutex g_sourcesMutex;
// Call only with g_sourcesMutex held: the reference leads to the shared object itself.
VolumeSources& Sources() {
    static VolumeSources sources;
    return sources;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsRemoteFs(std::string_view type) {
    static constexpr std::string_view kRemote[] = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "davfs", "fuse.sshfs",
        "fuse.rclone", "fuse.gvfsd-fuse", "glusterfs", "fuse.glusterfs"};
    return std::find(std::begin(kRemote), std::end(kRemote), type) != std::end(kRemote);
}

// The trailing slashes keep the folders themselves out: "/mnt/disk" matches, "/mnt" does not.
bool UnderUserMountFolder(std::string_view point) {
    return StartsWith(point, "/media/") || StartsWith(point, "/run/media/") ||
           StartsWith(point, "/mnt/");
}

// A mount under a system folder is not the user's, even when it is a network share.
bool UnderSystemFolder(std::string_view point) {
    static constexpr std::string_view kSystem[] = {"/proc", "/sys", "/dev", "/run", "/boot",
                                                   "/snap", "/var", "/tmp", "/usr", "/etc"};
    for (std::string_view folder : kSystem) {
        // The slash is added so that only whole path parts match: "/dev/shm" is under "/dev",
        // "/devices" is not.
        if (point == folder || StartsWith(point, std::string(folder) + "/")) return true;
    }
    return false;
}

std::string ReadSmallFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text, 4096)) return std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The block device's own flag, else its disk's (a partition's parent folder in sysfs).
bool IsRemovableDevice(const std::string& sysBlock, const std::string& device) {
    // The device becomes one part of a sysfs path, so a name with a slash is refused, as is an
    // empty one, which would name the block folder itself.
    if (device.empty() || device.find('/') != std::string::npos) return false;
    const std::string folder = sysBlock + "/" + device;
    if (ReadSmallFile(folder + "/removable") == "1") return true;
    // Entries of /sys/dev/block are symbolic links, and ".." is followed from the link's target:
    // for a partition that is its disk's folder.
    return ReadSmallFile(folder + "/../removable") == "1";
}

// Falls back to the path as given when it cannot be resolved, so a lookup can still compare the
// plain text.
std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// Labels by the device they name (/dev/sdb1 -> "My Stick").
std::map<std::string, std::string> LabelsByDevice(const std::string& folder) {
    std::map<std::string, std::string> labels;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return labels;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        labels[Resolved(folder + "/" + name)] = DecodeLabel(name);
    }
    ::closedir(dir);
    return labels;
}

// The file-system type is asked before the device flag, so an iso9660 image on a removable stick
// answers DRIVE_CDROM, not DRIVE_REMOVABLE.
UINT DriveTypeWith(const MountEntry& entry, const std::string& sysBlock) {
    if (IsRemoteFs(entry.fsType)) return DRIVE_REMOTE;
    if (entry.fsType == "iso9660" || entry.fsType == "udf") return DRIVE_CDROM;
    if (entry.fsType == "tmpfs" || entry.fsType == "ramfs") return DRIVE_RAMDISK;
    if (IsRemovableDevice(sysBlock, entry.device)) return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

std::vector<MountEntry> ReadMountTable(const std::string& path) {
    std::string text;
    // An unreadable table counts as an empty one; UserVolumes then still answers "/" alone.
    if (!ReadWholeFile(path, text, 4 << 20)) return {};
    return ParseMountTable(text);
}

// The last mount of each point, in the order of first appearance.
std::vector<MountEntry> TopMounts(const std::vector<MountEntry>& table) {
    std::vector<MountEntry> top;
    std::unordered_map<std::string, std::size_t> byPoint;
    for (const MountEntry& entry : table) {
        // emplace leaves a known point's index as it is, so a later mount overwrites the earlier
        // entry in place: mounts on /mnt/a, /mnt/b and /mnt/a again give the second /mnt/a, then
        // /mnt/b.
        auto [at, added] = byPoint.emplace(entry.point, top.size());
        if (added)
            top.push_back(entry);
        else
            top[at->second] = entry;
    }
    return top;
}

}  // namespace

VolumeSources CurrentVolumeSources() {
    std::lock_guard lock(g_sourcesMutex);
    return Sources();
}

VolumeSources SetVolumeSources(VolumeSources sources) {
    std::lock_guard lock(g_sourcesMutex);
    // After the swap the parameter holds the previous sources, which the caller can pass back
    // later to restore them.
    std::swap(Sources(), sources);
    return sources;
}

// "My\x20Stick" becomes "My Stick": 2 * 16 + 0 = 32, a space. An escape that is cut short, has a
// bad digit or stands for a zero byte stays in the text as written.
std::string DecodeLabel(std::string_view escaped) {
    std::string out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x' &&
            hex(escaped[i + 2]) >= 0 && hex(escaped[i + 3]) >= 0) {
            const char byte = char(hex(escaped[i + 2]) * 16 + hex(escaped[i + 3]));
            if (byte != '\0') {
                out += byte;
                i += 3;
                continue;
            }
        }
        out += escaped[i];
    }
    return out;
}

UINT DriveTypeOf(const MountEntry& entry) { return DriveTypeWith(entry, CurrentVolumeSources().sysBlock); }

std::vector<Volume> UserVolumes(const std::vector<MountEntry>& table) {
    const VolumeSources sources = CurrentVolumeSources();
    std::map<std::string, std::string> labels;
    // Labels are read at most once per call, and only when a listed volume has a source that
    // starts with "/".
    bool labelsRead = false;
    // The root is listed even when the table has no entry for it; an entry only corrects its drive
    // type.
    std::vector<Volume> volumes{{"/", std::string(), DRIVE_FIXED}};
    for (const MountEntry& entry : TopMounts(table)) {
        if (entry.point == "/") {
            volumes.front().driveType = DriveTypeWith(entry, sources.sysBlock);
            continue;
        }
        const bool remote = IsRemoteFs(entry.fsType);
        // A local mount counts only under the user mount folders, a remote one anywhere outside
        // the system folders. The first test wins, so /run/media/x is listed although /run is a
        // system folder.
        if (!UnderUserMountFolder(entry.point) && !(remote && !UnderSystemFolder(entry.point)))
            continue;
        Volume volume{entry.point, std::string(PathName(entry.point)),
                      DriveTypeWith(entry, sources.sysBlock)};
        if (StartsWith(entry.source, "/")) {  // a device node: its label, if it has one
            if (!labelsRead) labels = LabelsByDevice(sources.labels), labelsRead = true;
            // Both sides of the lookup are resolved paths, so a source that is itself a link, such
            // as a /dev/mapper name, still finds its label.
            auto label = labels.find(Resolved(entry.source));
            if (label != labels.end() && !label->second.empty()) volume.label = label->second;
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::vector<Volume> CurrentUserVolumes() {
    return UserVolumes(ReadMountTable(CurrentVolumeSources().mountinfo));
}

UINT GetDriveType(std::string_view path) {
    std::string point = NormalizePath(path);
    const VolumeSources sources = CurrentVolumeSources();
    // Going through TopMounts makes the last mount on a point decide, as it does in UserVolumes.
    for (const MountEntry& entry : TopMounts(ReadMountTable(sources.mountinfo))) {
        if (entry.point == point) return DriveTypeWith(entry, sources.sysBlock);
    }
    return DRIVE_NO_ROOT_DIR;
}

}  // namespace kovanta
