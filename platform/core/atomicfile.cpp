#include "platform/core/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/core/strformat.h"

namespace kovanta {
namespace {

// A symbolic link is replaced through: the file it names gets the new content.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return path;
    return resolved;
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(int error) {
    if (error_ == 0) error_ = error ? error : EIO;
    return false;
}

bool AtomicFile::Begin(const std::string& path, mode_t newFileMode) {
    Discard();
    error_ = 0;
    if (path.empty()) return Fail(ENOENT);
    target_ = ResolveTarget(path);
    const std::filesystem::path target(target_);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string name = target.filename();
    if (name.empty()) return Fail(EISDIR);

    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::string temp = StrFormat("%s/.%s.%d.%u%09ld.tmp", folder.c_str(), name.c_str(),
                                     int(::getpid()), counter.fetch_add(1), long(now.tv_nsec));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(errno);
        }
        fd_ = fd;
        temp_ = std::move(temp);
        struct stat st;
        if (::stat(target_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                Discard();
                return Fail(EISDIR);
            }
            // The new version keeps the permissions of the one it replaces.
            if (::fchmod(fd_, st.st_mode & 07777) != 0) {
                const int error = errno;
                Discard();
                return Fail(error);
            }
        }
        return true;
    }
    return Fail(EEXIST);
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return Fail(EBADF);
    if (error_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        if (n == 0) return Fail(EIO);
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool AtomicFile::SetModificationTime(const timespec& time) {
    if (fd_ < 0) return Fail(EBADF);
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    if (::futimens(fd_, times) != 0) return Fail(errno);
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return Fail(EBADF);
    if (error_) {
        Discard();
        return false;
    }
    if (::fsync(fd_) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder; a failure here cannot undo it.
    const std::filesystem::path target(target_);
    const std::string folderPath = target.has_parent_path() ? target.parent_path().string() : ".";
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    AtomicFile file;
    if (file.Begin(path, newFileMode) && file.Write(bytes) && file.Commit()) return 0;
    return file.Error();
}

}  // namespace kovanta
