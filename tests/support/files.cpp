/*
 * Gives tests whole-file reads and writes, a way to lose the capabilities that override file
 * permissions, and a path whose name and opened content differ. File writes and the swap behind
 * that path print a message and abort on failure, so no test goes on with a half-made setup.
 * Reading and dropping rights leave the outcome to the caller.
 */
#include "tests/support/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kovanta::test {

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Clearing the permitted set as well keeps the process from raising the capability again
        // later.
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

namespace {

[[noreturn]] void Abort(const char* what, const std::string& path) {
    std::fprintf(stderr, "%s %s failed\n", what, path.c_str());
    std::abort();
}

void WritePrivateFile(const std::string& path, std::string_view bytes) {
    WriteFileBytes(path, bytes);
    if (::chmod(path.c_str(), 0600) != 0) Abort("chmod", path);
}

}  // namespace

FileBehindItsName::FileBehindItsName(const std::string& opened, std::string_view shown) {
    // The descriptor must be taken before the rename, because afterwards only it still reaches the
    // old file.
    fd_ = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Abort("open", opened);
    WritePrivateFile(opened + ".new", shown);
    if (::rename((opened + ".new").c_str(), opened.c_str()) != 0) Abort("rename", opened);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    char target[4096];
    const ssize_t n = ::readlink(path_.c_str(), target, sizeof target - 1);
    if (n <= 0) Abort("readlink", path_);
    // readlink writes no terminating zero, so the name's length comes from n. A file at this name
    // makes a lookup of the link's text succeed.
    WritePrivateFile(std::string(target, std::size_t(n)), shown);
}

FileBehindItsName::~FileBehindItsName() {
    ::close(fd_);
}

}  // namespace kovanta::test
