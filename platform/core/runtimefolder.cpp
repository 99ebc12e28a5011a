#include "platform/core/runtimefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/trace.h"

namespace kovanta {
namespace {

// Whether `path` is a real folder (not a link) owned by this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Creates `path` with mode 0700 unless it exists, then checks that it is safe to use.
bool EnsurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

// The folder in the user's own cache folder ($XDG_CACHE_HOME, else ~/.cache), created with the
// folders above it where they are missing; empty when it cannot be had.
std::string CacheFallbackFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return std::string();
    // The cache folder and its kovanta folder may be shared with other caches of the user's.
    for (const std::string& folder : {base, base + "/kovanta"}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    }
    const std::string folder = base + "/kovanta/runtime";
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

}  // namespace

std::string RuntimeFolder() {
    // XDG_RUNTIME_DIR is used only as what it must be, the user's own private folder; one that
    // is shared (a sticky folder all users may write, say) counts as unset.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const bool xdgUsable = xdg && xdg[0] == '/' && IsPrivateFolder(xdg);
    const std::string folder = xdgUsable ? std::string(xdg) + "/kovanta"
                                         : "/tmp/kovanta-" + std::to_string(::geteuid());
    if (EnsurePrivateFolder(folder)) return folder;
    // Another user may have made the folder first (in /tmp, which is everyone's), or it is no
    // private folder of ours for another reason. Every process of this user then meets in the
    // same folder of the user's own instead, so that one instance still knows of the other.
    const int error = errno;
    std::string fallback = CacheFallbackFolder();
    if (fallback.empty()) {
        errno = error;
        return std::string();
    }
    Trace("runtime folder: %s is not safely ours; using %s", folder.c_str(), fallback.c_str());
    return fallback;
}

}  // namespace kovanta
