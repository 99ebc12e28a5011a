/*
 * Wraps POSIX file calls so that failures return false or -1 with errno describing the cause.
 * Reads go through OpenRegularFile, which yields a checked descriptor and its identity, and then
 * through one shared loop for whole files and file heads. Results are collected in locals and
 * handed to the caller only on success. File information combines statx data, the name and a
 * permission check into Windows-style attributes.
 */
#include "platform/core/files.h"

#include "platform/core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kovanta {
namespace {

// Closes `fd` after a failed call, keeping that call's errno; returns false.
bool FailAndClose(int fd) {
    // close may overwrite errno, so the value is saved across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
}

FileIdentity IdentityOf(const struct stat& st) {
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
            st.st_mtim, st.st_ctim, std::uint32_t(st.st_uid), std::uint32_t(st.st_mode),
            std::uint32_t(st.st_gid)};
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& o) const {
    // timespec has no comparison of its own, so seconds and nanoseconds are compared separately.
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

bool GetFileIdentity(const std::string& path, FileIdentity& identity) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    identity = IdentityOf(st);
    return true;
}

// Describes the open file itself, even if its path has since been renamed or replaced.
bool GetFileIdentity(int fd, FileIdentity& identity) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    identity = IdentityOf(st);
    return true;
}

namespace {

int NotRegularError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

}  // namespace

int OpenRegularFile(const std::string& path, FileIdentity* identity) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = NotRegularError(st.st_mode);
        return -1;
    }
    // Non-blocking, for a pipe put in the file's place since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Asks the descriptor, not the path, because the name may refer to something else since the
    // first stat.
    if (::fstat(fd, &st) != 0) return FailAndClose(fd);
    if (!S_ISREG(st.st_mode)) {
        errno = NotRegularError(st.st_mode);
        return FailAndClose(fd);
    }
    // Non-blocking mode was needed only for the open; callers get a descriptor with ordinary
    // blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return FailAndClose(fd);
    // `st` now holds the fstat result, so the identity belongs to the file that was opened.
    if (identity) *identity = IdentityOf(st);
    return fd;
}

namespace {

// Reads the regular file `path`: all of it (EFBIG when longer than `maxBytes`), or with
// `headOnly` no more than its first `maxBytes`.
bool ReadRegularFile(const std::string& path, std::string& out, std::size_t maxBytes,
                     FileIdentity* identity, bool headOnly) {
    FileIdentity opened;
    const int fd = OpenRegularFile(path, &opened);
    if (fd < 0) return false;
    // Refuses a file known to be too long before reading it; a head read accepts any size.
    if (!headOnly && opened.size > maxBytes) {
        errno = EFBIG;
        return FailAndClose(fd);
    }
    // The size is only a hint: files of /proc say 0, and a file may grow while it is read.
    std::string content;
    // Capped at maxBytes, so reading the head of a huge file does not reserve room for all of it.
    content.reserve(std::min<std::uint64_t>(opened.size, maxBytes));
    char buffer[65536];
    for (;;) {
        std::size_t want = sizeof buffer;
        // Asks for no more than is still missing. With maxBytes 100000 and full reads, the
        // requests are 65536, then 34464, then 0, which ends the loop.
        if (headOnly) want = std::min(want, maxBytes - content.size());
        if (want == 0) break;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            // A signal interrupted the read before it delivered anything, so it is simply
            // repeated.
            if (errno == EINTR) continue;
            return FailAndClose(fd);
        }
        if (n == 0) break;
        // Catches a file that grew past the limit or reported too small a size. content never
        // exceeds maxBytes, so the subtraction cannot wrap; a file of exactly maxBytes passes and
        // ends at the next read of 0.
        if (std::size_t(n) > maxBytes - content.size()) {
            errno = EFBIG;
            return FailAndClose(fd);
        }
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    out = std::move(content);
    // This identity was taken at opening, before the first read, so a later comparison can reveal
    // a change made during reading.
    if (identity) *identity = opened;
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes,
                   FileIdentity* identity) {
    return ReadRegularFile(path, out, maxBytes, identity, false);
}

bool ReadFileHead(const std::string& path, std::string& out, std::size_t maxBytes) {
    return ReadRegularFile(path, out, maxBytes, nullptr, true);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return FailAndClose(fd);
        }
        // write may accept only part of the data; the loop goes on with the rest.
        bytes.remove_prefix(std::size_t(n));
    }
    // Some file systems report a failed write only at close, so its result counts too.
    return ::close(fd) == 0;
}

bool MayWrite(std::uint32_t mode, std::uint32_t owner, std::uint32_t group) {
    // The owner's bits decide alone, as in the kernel: with mode 0466 the owner may not write
    // although group and others may.
    if (owner == ::geteuid()) return (mode & S_IWUSR) != 0;
    // The effective group is tested separately because getgroups need not include it.
    bool inGroup = group == ::getegid();
    if (!inGroup) {
        // A size of 0 only asks for the number of groups; the second call fills the list. If that
        // fails, it returns -1 and the loop does not run.
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(count > 0 ? std::size_t(count) : 0);
        const int got = count > 0 ? ::getgroups(count, groups.data()) : 0;
        for (int i = 0; i < got && !inGroup; ++i) inGroup = groups[std::size_t(i)] == group;
    }
    // A group member is judged by the group bits only: mode 0646 denies the group although others
    // may write.
    return (mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

bool GetFileInfo(const std::string& path, FileInfo& info) {
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    const auto toTimespec = [](const statx_timestamp& t) {
        return timespec{time_t(t.tv_sec), long(t.tv_nsec)};
    };
    FileInfo result;
    result.size = sx.stx_size;
    result.accessTime = toTimespec(sx.stx_atime);
    result.writeTime = toTimespec(sx.stx_mtime);
    // statx marks in stx_mask which fields it filled in; without a birth time the last write
    // stands in.
    result.creationTime = (sx.stx_mask & STATX_BTIME) ? toTimespec(sx.stx_btime) : result.writeTime;
    DWORD attributes = 0;
    if (S_ISDIR(sx.stx_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    std::string_view name = PathName(path);
    if (name.empty()) name = PathName(PathFolder(path));  // "folder/" names the folder
    // "." and ".." start with a dot but name folders by position, so they are not hidden.
    if (name.size() > 0 && name.front() == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    bool writable = MayWrite(sx.stx_mode, sx.stx_uid, sx.stx_gid);
    // A read-only file system makes everything on it read-only, also for the superuser.
    if (writable && ::access(path.c_str(), W_OK) != 0 && errno == EROFS) writable = false;
    if (!writable) attributes |= FILE_ATTRIBUTE_READONLY;
    // NORMAL is used only on its own, in place of an empty set of attributes.
    result.attributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    info = result;
    return true;
}

std::string NotAFileToWriteText(std::uint32_t mode) {
    // st_mode holds type and permissions together; the mask leaves the type alone for comparison.
    switch (mode & S_IFMT) {
        case S_IFIFO:
            return "it is a pipe (FIFO), not a file to write into";
        case S_IFSOCK:
            return "it is a socket, not a file to write into";
        case S_IFCHR:
        case S_IFBLK:
            return "it is a device, not a file to write into";
        default:
            return std::string();
    }
}

bool FileExists(const std::string& path) {
    struct stat st;
    // stat follows links, so a dangling link counts as absent, as does a path that cannot be
    // examined.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kovanta
