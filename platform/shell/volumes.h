// The volumes a user sees: the file-system root and the mounted volumes under /media,
// /run/media and /mnt, and network shares, each with its label and kind. Everything here
// reads the mount table and sysfs only: no volume itself is touched, so a dead network mount
// never blocks a caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/paths.h"
#include "platform/shell/shelltypes.h"

namespace kovanta {

struct Volume {
    std::string mountPoint;
    std::string label;  // the file system's label, else the mount point's name; empty for "/"
    UINT driveType = DRIVE_FIXED;
    bool operator==(const Volume&) const = default;
};

// Where a test finds the system's tables; the real ones by default.
struct VolumeSources {
    std::string mountinfo = "/proc/self/mountinfo";
    std::string labels = "/dev/disk/by-label";
    std::string sysBlock = "/sys/dev/block";
};
// Installs other tables (a test's fake mount table). Returns the previous ones.
VolumeSources SetVolumeSources(VolumeSources sources);
VolumeSources CurrentVolumeSources();

// The user's volumes of a mount table, "/" first, then in the table's order; a mount point
// mounted twice counts once, as its last mount.
std::vector<Volume> UserVolumes(const std::vector<MountEntry>& table);
// The user's volumes now.
std::vector<Volume> CurrentUserVolumes();
// The kind of a mounted file system: remote, optical, memory, removable (the block device or
// its disk says so) or fixed.
UINT DriveTypeOf(const MountEntry& entry);
// The drive type of a folder: DRIVE_NO_ROOT_DIR unless `path` is a mount point, then its kind.
UINT GetDriveType(std::string_view path);
// A label of /dev/disk/by-label decoded: "\x20" and the like stand for their byte.
std::string DecodeLabel(std::string_view escaped);

}  // namespace kovanta
