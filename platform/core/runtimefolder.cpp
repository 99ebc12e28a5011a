#include "platform/core/runtimefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kovanta {
namespace {

// Creates `path` with mode 0700 unless it exists, then checks that it is safe to use.
bool EnsurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

}  // namespace

std::string RuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (xdg && xdg[0] == '/') {
        folder = std::string(xdg) + "/kovanta";
    } else {
        folder = "/tmp/kovanta-" + std::to_string(::geteuid());
    }
    if (!EnsurePrivateFolder(folder)) return std::string();
    return folder;
}

}  // namespace kovanta
