/*
 * Finds the image files of a folder by extension, stamps each with its modification time and size,
 * and compares two such scans. ScanThumbnailFolder delivers the stamps and DiffFolder works on
 * them alone, without touching the disk. HasPrintOrder is a separate lookup by canonical path.
 */
#include "browser/thumbfolder.h"

#include "uikit/base/dpofinfo.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

namespace {

// Only `a` is folded to lower case, so `b` must already be lower case: "JPG" matches "jpg", but
// nothing with a capital letter matches "JPG".
bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

bool IsThumbnailFileName(const std::string& name) {
    // Only the last dot counts: "photo.old.JPG" has the extension "JPG", and a name ending in a
    // dot has an empty one that matches nothing.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = name.substr(dot + 1);
    static constexpr std::array<const char*, 5> kShown = {"jpg", "jpeg", "tif", "tiff", "bmp"};
    return std::any_of(kShown.begin(), kShown.end(),
                       [&](const char* shown) { return EqualsIgnoringAsciiCase(extension, shown); });
}

std::vector<ThumbFileStamp> ScanThumbnailFolder(const std::string& folder,
                                                const std::atomic<bool>* cancel) {
    std::vector<ThumbFileStamp> files;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return files;
    while (const dirent* entry = readdir(dir.get())) {
        if (cancel && cancel->load()) break;
        const std::string name = entry->d_name;
        if (!IsThumbnailFileName(name)) continue;
        struct stat status {};
        // A file that vanished after readdir named it fails here and is skipped, as is a directory
        // called "x.jpg".
        if (stat((folder + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        ThumbFileStamp stamp;
        stamp.name = name;
        stamp.modified = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        stamp.size = std::uint64_t(status.st_size);
        files.push_back(std::move(stamp));
    }
    return files;
}

bool HasPrintOrder(CDpofInfo& orders, const std::string& path) {
    // Without any orders the path need not be resolved, which saves disk access for each file.
    if (orders.GetCount() == 0) return false;
    char canonical[PATH_MAX];
    if (!::realpath(path.c_str(), canonical)) return false;
    return orders.GetItem(canonical, FALSE) != nullptr;
}

FolderChanges DiffFolder(const std::vector<ThumbFileStamp>& shown,
                         const std::vector<ThumbFileStamp>& onDisk) {
    FolderChanges changes;
    std::unordered_map<std::string, std::size_t> byName;
    byName.reserve(onDisk.size());
    for (std::size_t i = 0; i < onDisk.size(); ++i) byName.emplace(onDisk[i].name, i);
    std::vector<bool> seen(onDisk.size(), false);
    // With a and b shown and a rewritten b and a new c on disk, removed holds 0 (a), changed holds
    // 1 (b) and added holds 1 (c).
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto found = byName.find(shown[i].name);
        if (found == byName.end()) {
            changes.removed.push_back(i);
            continue;
        }
        seen[found->second] = true;
        const ThumbFileStamp& now = onDisk[found->second];
        if (now.modified != shown[i].modified || now.size != shown[i].size) changes.changed.push_back(i);
    }
    for (std::size_t i = 0; i < onDisk.size(); ++i) {
        if (!seen[i]) changes.added.push_back(i);
    }
    return changes;
}
