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

// `head` + `name` + `tail` cut to the folder's name limit: the name is cut (at a character) to
// leave room for the rest.
std::string NameWithin(int folderFd, std::string_view head, const std::string& name,
                       const std::string& tail) {
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    const std::size_t maxName = limit > 0 ? std::size_t(limit) : std::size_t(NAME_MAX);
    const std::size_t rest = head.size() + tail.size();
    const std::size_t room = maxName > rest ? maxName - rest : 0;
    return std::string(head) + std::string(Utf8CutBytes(name, room)) + tail;
}

// A temporary name for a new version of `name` that fits the folder's name limit.
std::string TempNameFor(int folderFd, const std::string& name, unsigned counter, long nanoseconds) {
    return NameWithin(folderFd, ".", name,
                      StrFormat("%s%d-%u%09ld%s", std::string(kTempMark).c_str(), int(::getpid()),
                                counter, nanoseconds, std::string(kTempEnd).c_str()));
}

// Copies the whole content of `from` over that of `to` (both open regular files), so that `to`
// ends where the copy ends. False with errno set when a read or write failed.
bool CopyContent(int from, int to) {
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::pwrite(to, buffer + done, std::size_t(n - done), offset + done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                if (written == 0) errno = EIO;
                return false;
            }
            done += written;
        }
        offset += n;
    }
    return ::ftruncate(to, offset) == 0;
}

// The name of the copy of `name` that keeps its old content while the file is written in
// place: "name~", else "name~2" and on, within the folder's name limit.
std::string BackupNameFor(int folderFd, const std::string& name, int number) {
    std::string suffix(1, '~');
    if (number >= 2) suffix += std::to_string(number);
    return NameWithin(folderFd, "", name, suffix);
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(int error) {
    if (error_ == 0) error_ = error ? error : EIO;
    return false;
}

int AtomicFile::CreateTemp(std::string& name, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        name = TempNameFor(folder_.Fd(), folder_.Name(), counter.fetch_add(1), long(now.tv_nsec));
        const int fd = ::openat(folder_.Fd(), name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool AtomicFile::Begin(const std::string& path, mode_t newFileMode) {
    Discard();
    error_ = 0;
    refusedType_ = 0;
    hasTime_ = false;
    written_ = FileIdentity();
    if (!folder_.Open(path)) return Fail(errno);
    RemoveStaleTemps(folder_.Fd());
    std::string temp;
    const int fd = CreateTemp(temp, newFileMode);
    if (fd < 0) return Fail(errno);
    fd_ = fd;
    temp_ = std::move(temp);
    struct stat st;
    if (::fstatat(folder_.Fd(), folder_.Name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return true;  // a new file
    // Only a regular file is replaced: not a folder, and not a pipe or device that the path
    // named (a rename would put the new version in its place unasked).
    if (!S_ISREG(st.st_mode)) {
        refusedType_ = st.st_mode & S_IFMT;
        return FailAndDiscard(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    // The new version keeps the owner and group of the one it replaces where this user may give
    // them (root any, others a group they belong to). Where it may not, a rename would take the
    // file from its owner or its group: the file is then written in place instead.
    struct stat mine;
    if (::fstat(fd_, &mine) != 0) return FailAndDiscard(errno);
    if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(fd_, st.st_uid, st.st_gid) != 0)
        return BeginInPlace(st);
    // After the owner, since a change of owner clears the set-id bits.
    if (::fchmod(fd_, st.st_mode & 07777) != 0) return FailAndDiscard(errno);
    return true;
}

bool AtomicFile::BeginInPlace(const struct stat& target) {
    // The name is opened without following a link, and must still be the file that was judged.
    const int fd = ::openat(folder_.Fd(), folder_.Name().c_str(),
                            O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FailAndDiscard(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != target.st_dev ||
        st.st_ino != target.st_ino) {
        ::close(fd);
        return FailAndDiscard(EAGAIN);
    }
    target_ = fd;
    // The new version waits in the temporary file, for this user's eyes only.
    if (::fchmod(fd_, 0600) != 0) return FailAndDiscard(errno);
    return true;
}

bool AtomicFile::FailAndDiscard(int error) {
    Fail(error);
    Discard();
    return false;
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
    time_ = time;
    hasTime_ = true;
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return Fail(EBADF);
    if (error_) return FailAndDiscard(error_);
    if (::fsync(fd_) != 0) return FailAndDiscard(errno);
    if (target_ >= 0) return CommitInPlace();
    if (::renameat(folder_.Fd(), temp_.c_str(), folder_.Fd(), folder_.Name().c_str()) != 0)
        return FailAndDiscard(errno);
    temp_.clear();
    // Still open, the file tells the identity of the version now in place (the rename changed
    // its change time). Its bytes reached the disk with the fsync, so closing cannot lose them.
    GetFileIdentity(fd_, written_);
    ::close(std::exchange(fd_, -1));
    // The rename itself reaches the disk with the folder; a failure here cannot undo it.
    ::fsync(folder_.Fd());
    return true;
}

int AtomicFile::KeepOldContent(std::string& backup) {
    // The copy is made under a temporary name (a save killed meanwhile leaves a stale temporary
    // file, removed by the next save), and takes its own name only once it is whole on the disk.
    std::string temp;
    const int fd = CreateTemp(temp, 0600);
    if (fd < 0) return -1;
    const auto fail = [&](int error) {
        if (!backup.empty()) ::unlinkat(folder_.Fd(), backup.c_str(), 0);
        backup.clear();
        if (!temp.empty()) ::unlinkat(folder_.Fd(), temp.c_str(), 0);
        ::close(fd);
        errno = error;
        return -1;
    };
    struct stat st;
    if (!CopyContent(target_, fd) || ::fstat(target_, &st) != 0) return fail(errno);
    // Readable by those who could read the file: its group where this user may give it, else
    // no group at all.
    const bool grouped = ::fchown(fd, uid_t(-1), st.st_gid) == 0;
    if (::fchmod(fd, st.st_mode & (grouped ? 0666 : 0606)) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    for (int number = 1;; ++number) {
        std::string name = BackupNameFor(folder_.Fd(), folder_.Name(), number);
        if (::linkat(folder_.Fd(), temp.c_str(), folder_.Fd(), name.c_str(), 0) == 0) {
            backup = std::move(name);
            break;
        }
        if (errno != EEXIST || number == 100) return fail(errno);
    }
    ::unlinkat(folder_.Fd(), temp.c_str(), 0);
    temp.clear();
    if (::fsync(folder_.Fd()) != 0) return fail(errno);
    return fd;
}

bool AtomicFile::CommitInPlace() {
    // The old content stays whole beside the file until the new one is whole in it: a save
    // killed at any point leaves the file as it was, or complete, or its old content in
    // "name~".
    std::string backup;
    const int old = KeepOldContent(backup);
    if (old < 0) return FailAndDiscard(errno);
    if (!CopyContent(fd_, target_) || ::fsync(target_) != 0) {
        const int error = errno;
        // The old content goes back; its copy stays where even that fails.
        if (CopyContent(old, target_) && ::fsync(target_) == 0)
            ::unlinkat(folder_.Fd(), backup.c_str(), 0);
        ::close(old);
        return FailAndDiscard(error);
    }
    ::close(old);
    if (hasTime_) {
        // Only the owner may set a time other than now; a file of another user's keeps now.
        const timespec times[2] = {{0, UTIME_OMIT}, time_};
        ::futimens(target_, times);
    }
    GetFileIdentity(target_, written_);
    ::unlinkat(folder_.Fd(), backup.c_str(), 0);
    Discard();
    ::fsync(folder_.Fd());
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (target_ >= 0) {
        ::close(target_);
        target_ = -1;
    }
    if (!temp_.empty()) {
        ::unlinkat(folder_.Fd(), temp_.c_str(), 0);
        temp_.clear();
    }
}

std::string AtomicFile::ErrorText() const {
    if (!RefusedLink().empty())
        return StrFormat("the symbolic link %s belongs to another user and is not followed",
                         DisplayName(RefusedLink()).c_str());
    if (std::string what = NotAFileToWriteText(refusedType_); !what.empty()) return what;
    return std::strerror(error_ ? error_ : EIO);
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    AtomicFile file;
    if (file.Begin(path, newFileMode) && file.Write(bytes) && file.Commit()) return 0;
    return file.Error();
}

}  // namespace kovanta
