#include "platform/core/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/core/strformat.h"

namespace kovanta {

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
    written_ = FileIdentity();
    if (!folder_.Open(path)) return Fail(errno);
    const std::string& name = folder_.Name();

    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::string temp = StrFormat(".%s.%d.%u%09ld.tmp", name.c_str(), int(::getpid()),
                                     counter.fetch_add(1), long(now.tv_nsec));
        const int fd = ::openat(folder_.Fd(), temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(errno);
        }
        fd_ = fd;
        temp_ = std::move(temp);
        struct stat st;
        if (::fstatat(folder_.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) {
                Discard();
                return Fail(EISDIR);
            }
            // The new version keeps the permissions of the one it replaces.
            if (S_ISREG(st.st_mode) && ::fchmod(fd_, st.st_mode & 07777) != 0) {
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
    const auto failed = [this](int error) {
        Fail(error);
        Discard();
        return false;
    };
    if (error_) return failed(error_);
    if (::fsync(fd_) != 0) return failed(errno);
    if (::renameat(folder_.Fd(), temp_.c_str(), folder_.Fd(), folder_.Name().c_str()) != 0)
        return failed(errno);
    temp_.clear();
    // Still open, the file tells the identity of the version now in place (the rename changed
    // its change time). Its bytes reached the disk with the fsync, so closing cannot lose them.
    GetFileIdentity(fd_, written_);
    ::close(std::exchange(fd_, -1));
    // The rename itself reaches the disk with the folder; a failure here cannot undo it.
    ::fsync(folder_.Fd());
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlinkat(folder_.Fd(), temp_.c_str(), 0);
        temp_.clear();
    }
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    AtomicFile file;
    if (file.Begin(path, newFileMode) && file.Write(bytes) && file.Commit()) return 0;
    return file.Error();
}

}  // namespace kovanta
