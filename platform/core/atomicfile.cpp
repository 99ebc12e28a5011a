#include "platform/core/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/strformat.h"
#include "platform/core/utf8.h"

namespace kovanta {
namespace {

constexpr std::string_view kTempMark = ".kovanta-";
constexpr std::string_view kTempEnd = ".tmp";

// The process id in the name of a temporary file of ours (".<name>.kovanta-<pid>-<n>.tmp"),
// or 0 when the name is not one.
pid_t TempFileOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.' || name.size() < kTempEnd.size() ||
        name.substr(name.size() - kTempEnd.size()) != kTempEnd)
        return 0;
    name.remove_suffix(kTempEnd.size());
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view numbers = name.substr(mark + kTempMark.size());
    const std::size_t dash = numbers.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == numbers.size())
        return 0;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (i != dash && (numbers[i] < '0' || numbers[i] > '9')) return 0;
    return pid_t(std::atoi(std::string(numbers.substr(0, dash)).c_str()));
}

bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes from the folder `folderFd` the temporary files that saves of this user left when
// they were killed: named as ours, regular files owned by this user, of a process that has
// ended. Files of running saves, and anything of anyone else, stay.
void RemoveStaleTemps(int folderFd) {
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = TempFileOwner(entry->d_name);
        if (pid <= 0 || pid == ::getpid() || ProcessRuns(pid)) continue;
        struct stat st;
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A temporary name for a new version of `name` that fits the folder's name limit: the
// target's name is cut (at a character) to leave room for the rest.
std::string TempNameFor(int folderFd, const std::string& name, unsigned counter, long nanoseconds) {
    const std::string tail =
        StrFormat("%s%d-%u%09ld%s", std::string(kTempMark).c_str(), int(::getpid()), counter,
                  nanoseconds, std::string(kTempEnd).c_str());
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    const std::size_t maxName = limit > 0 ? std::size_t(limit) : std::size_t(NAME_MAX);
    const std::size_t room = maxName > tail.size() + 1 ? maxName - tail.size() - 1 : 0;
    return "." + std::string(Utf8CutBytes(name, room)) + tail;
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
    refusedType_ = 0;
    written_ = FileIdentity();
    if (!folder_.Open(path)) return Fail(errno);
    const std::string& name = folder_.Name();
    RemoveStaleTemps(folder_.Fd());

    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::string temp = TempNameFor(folder_.Fd(), name, counter.fetch_add(1), long(now.tv_nsec));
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
            // Only a regular file is replaced: not a folder, and not a pipe or device that the
            // path named (a rename would put the new version in its place unasked).
            if (!S_ISREG(st.st_mode)) {
                refusedType_ = st.st_mode & S_IFMT;
                Discard();
                return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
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

std::string AtomicFile::ErrorText() const {
    if (!RefusedLink().empty())
        return StrFormat("the symbolic link %s belongs to another user and is not followed",
                         RefusedLink().c_str());
    switch (refusedType_) {
        case S_IFIFO:
            return "it is a pipe (FIFO), not a file to write into";
        case S_IFSOCK:
            return "it is a socket, not a file to write into";
        case S_IFCHR:
        case S_IFBLK:
            return "it is a device, not a file to write into";
        default:
            break;
    }
    return std::strerror(error_ ? error_ : EIO);
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    AtomicFile file;
    if (file.Begin(path, newFileMode) && file.Write(bytes) && file.Commit()) return 0;
    return file.Error();
}

}  // namespace kovanta
