// Small temporary trees for the file-operation tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta::test {

inline bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline unsigned ModeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// A folder on another device than the scratch folder (/dev/shm where it is a tmpfs of its
// own), made fresh for the test; empty when there is none.
inline std::string OtherDeviceFolder(const std::string& name) {
    struct stat scratch, shm;
    if (::stat(Folders().scratch.c_str(), &scratch) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        scratch.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        return {};
    std::string pattern = "/dev/shm/kovanta-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace kovanta::test
