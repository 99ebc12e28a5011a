/*
 * Builds copying, moving, deleting and trashing on two pieces: a recursive walk that works
 * relative to open folders, and a rename that refuses to replace. CopyTree and DeletePath pass
 * callbacks to WalkTree, which handles a folder's content between its `before` and `after` calls.
 * MovePath and MoveToTrash first ask IsProtectedPath and then use RenameNoReplace; across devices
 * MovePath goes on to CopyTree and DeletePath. Failures come back as errno values, so errno is
 * picked up before a cleanup call can change it. Renames go through g_renameCall, which is shared
 * by the whole process.
 */
#include "platform/shell/fileprimitives.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/fileuri.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace kovanta {
namespace {

// A plain pointer without a lock: swap it only while no file operation is running.
RenameCall g_renameCall = &SystemRenameCall;

int Rename2(const std::string& from, const std::string& to, unsigned flags) {
    return g_renameCall(from.c_str(), to.c_str(), flags) == 0 ? 0 : errno;
}

// Code that closes the descriptor itself must set fd to -1, or the number would be closed twice,
// perhaps after another open has reused it.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// The real path of the folder that holds `path`, joined with its own name: links in the
// folders are resolved, the last name is not.
std::string ResolvedParentPath(const std::string& path) {
    const std::string normal = NormalizePath(path);
    if (normal == "/") return normal;
    // With /a/link pointing to /data, /a/link/x becomes /data/x, while /a/link itself stays
    // /a/link. A folder that can't be resolved leaves the normalized path as the answer.
    const std::string folder(PathFolder(normal));
    char buffer[PATH_MAX];
    if (!::realpath(folder.c_str(), buffer)) return normal;
    return JoinPath(buffer, PathName(normal));
}

std::string RealPathOr(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : NormalizePath(path);
}

// The paths nothing deletes or moves: the file-system root, the home folder and every mount
// point (a volume root), the mount table read once.
class ProtectedPaths {
public:
    ProtectedPaths() {
        std::string mountinfo;
        ReadWholeFile("/proc/self/mountinfo", mountinfo, 4 << 20);
        for (std::string& point : ParseMountPoints(mountinfo)) mountPoints_.insert(std::move(point));
        if (const char* home = std::getenv("HOME"); home && *home) home_ = RealPathOr(home);
    }

    // `resolved` has no link in its folders; a link is only a name, never a volume root.
    bool Holds(const std::string& resolved, bool isLink) const {
        if (resolved == "/" || resolved == home_) return true;
        return !isLink && mountPoints_.count(resolved) != 0;
    }

private:
    std::set<std::string> mountPoints_;
    std::string home_;
};

// The names in the open folder `fd` but "." and "..", in byte order; 0 or an errno value.
int ListNames(int fd, std::vector<std::string>& names) {
    // closedir also closes the descriptor its stream was opened on, so the listing runs on a
    // duplicate and the caller's `fd` stays open for work on the entries.
    const int copy = ::dup(fd);
    if (copy < 0) return errno;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        const int e = errno;
        ::close(copy);
        return e;
    }
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int e = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return e;
}

// Visits one entry and recurses, each level keeping its folder open for calls on its children. All
// names are read before the first child is visited, so callbacks may delete entries without
// disturbing the listing. Only `before` may answer kSkipEntry: from `after` that value would end
// the walk.
int Walk(TreeEntry& entry, const TreeVisit& before, const TreeVisit& after, bool follow) {
    if (::fstatat(entry.folderFd, entry.name, &entry.info, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const int answer = before ? before(entry) : 0;
    if (answer == kSkipEntry) return 0;
    if (answer || !entry.IsFolder()) return answer;
    // The entry may have been swapped since fstatat: O_NOFOLLOW makes the open fail if a link now
    // stands there, and O_DIRECTORY if it is no longer a folder.
    FdCloser folder{::openat(entry.folderFd, entry.name,
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW))};
    if (folder.fd < 0) return errno;
    std::vector<std::string> names;
    if (const int e = ListNames(folder.fd, names)) return e;
    for (const std::string& name : names) {
        // `name` and folderFd are borrowed from this call's list and open folder, so a callback
        // must not keep them. The recursive call fills info.
        TreeEntry child{JoinPath(entry.path, name),
                        entry.relative.empty() ? name : entry.relative + "/" + name,
                        {},
                        folder.fd,
                        name.c_str()};
        if (const int e = Walk(child, before, after, false)) return e;
    }
    return after ? after(entry) : 0;
}

// write may take fewer bytes than asked: if it takes 4 of 10, the next round writes 6 from data +
// 4.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

int MakeFolder(const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), mode) == 0) return 0;
    return errno;
}

// A folder we own, not a link: made with `mode` when missing.
int EnsurePrivateFolder(const std::string& path, mode_t mode) {
    // EEXIST goes on to the lstat, so an existing folder is judged by type and owner like a new
    // one; its permission bits are left alone. The parent must exist already.
    int e = MakeFolder(path, mode);
    if (e && e != EEXIST) return e;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return EACCES;
    return 0;
}

// Climbs to the nearest existing folder, then makes the missing ones on the way back: with only /a
// present, /a/b/c makes b and then c. stat follows links, so a link to a folder counts as one.
int EnsureFolders(const std::string& path, mode_t mode) {
    if (path.empty() || path == "/") return 0;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (const int e = EnsureFolders(std::string(PathFolder(path)), mode)) return e;
    const int e = MakeFolder(path, mode);
    return e == EEXIST ? 0 : e;
}

std::string HomeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored; with HOME=/home/u the result is then
    // /home/u/.local/share/Trash.
    if (data && *data == '/') return JoinPath(data, "Trash");
    const char* home = std::getenv("HOME");
    return JoinPath(JoinPath(home ? home : "/", ".local/share"), "Trash");
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

}  // namespace

bool TransferProgress::Add(std::uint64_t bytes) {
    done_ += bytes;
    // After a cancel the report is not called again, but bytes are still counted and later calls
    // keep answering false.
    if (!cancelled_ && report_ && !report_(done_, total_)) cancelled_ = true;
    return !cancelled_;
}

int SystemRenameCall(const char* from, const char* to, unsigned flags) {
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
}

RenameCall SetRenameCallForTesting(RenameCall call) {
    RenameCall previous = g_renameCall;
    g_renameCall = call ? call : &SystemRenameCall;
    return previous;
}

bool IsProtectedPath(const std::string& path) {
    const std::string resolved = ResolvedParentPath(path);
    struct stat st;
    const bool isLink = ::lstat(resolved.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return ProtectedPaths().Holds(resolved, isLink);
}

int WalkTree(const std::string& top, const TreeVisit& before, const TreeVisit& after,
             bool followTopLink) {
    const std::string path = NormalizePath(top);
    TreeEntry entry{path, {}, {}, AT_FDCWD, path.c_str()};
    return Walk(entry, before, after, followTopLink);
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    int e = Rename2(from, to, RENAME_NOREPLACE);
    // These three errors can mean that the flag is not supported. Others are the real answer:
    // MovePath needs to see EXDEV, and MoveToTrash EEXIST.
    if (e != EINVAL && e != ENOSYS && e != EOPNOTSUPP) return e;
    // The file system refuses the flag. A hard link fails when the name is taken, so it is
    // the same promise for anything but a folder.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return 0;
        }
        e = errno;
        // These three say that a hard link can't be made here, not that `to` is taken, so the
        // check below takes over.
        if (e != EPERM && e != EOPNOTSUPP && e != EMLINK) return e;
    }
    // Only ENOENT lets the rename go on: after another lstat failure it is unknown whether `to` is
    // free.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return Rename2(from, to, 0);
}

int CopyOneFile(const std::string& from, const std::string& to, TransferProgress* progress,
                bool replace) {
    // A pipe or device is refused before it could wait for a writer.
    FdCloser in{OpenRegularFile(from)};
    if (in.fd < 0) return errno;
    struct stat st;
    if (::fstat(in.fd, &st) != 0) return errno;
    struct stat existing;
    if (!replace && ::lstat(to.c_str(), &existing) == 0) return EEXIST;

    // Being in the folder of `to` keeps the final rename on one device. mkostemp fills in the X's
    // in place, so `temp` then holds the real name.
    std::string temp = JoinPath(PathFolder(to), "." + std::string(PathName(to)) + ".XXXXXX");
    FdCloser out{::mkostemp(temp.data(), O_CLOEXEC)};
    if (out.fd < 0) return errno;
    auto fail = [&](int e) {
        ::unlink(temp.c_str());
        return e;
    };
    std::vector<char> buffer(std::size_t(256) * 1024);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        if (const int e = WriteAll(out.fd, buffer.data(), std::size_t(n))) return fail(e);
        if (progress && !progress->Add(std::uint64_t(n))) return fail(ECANCELED);
    }
    ::fchmod(out.fd, st.st_mode & 0777);
    // Set after the last write, since writing would move the modification time to now.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    // Closed by hand because close can report a late write error, and such a file must not be
    // renamed into place; -1 keeps FdCloser from closing it again.
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) return fail(errno);
    const int e = replace ? Rename2(temp, to, 0) : RenameNoReplace(temp, to);
    return e ? fail(e) : 0;
}

int CopyLink(const std::string& from, const std::string& to) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) return EINVAL;
    // readlink does not report truncation, so the buffer has one byte to spare and a full one
    // means a longer target. For 5 bytes it holds 6, and an answer of 6 is refused.
    std::string target(std::size_t(st.st_size) + 1, '\0');
    const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (std::size_t(n) >= target.size()) return ENAMETOOLONG;  // it grew since
    target.resize(std::size_t(n));
    return ::symlink(target.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CopyTree(const std::string& from, const std::string& to, TransferProgress* progress) {
    const auto targetOf = [&](const TreeEntry& entry) {
        return entry.relative.empty() ? to : JoinPath(to, entry.relative);
    };
    // Stays false when `to` already existed, so the cleanup can't delete what this call did not
    // make. A file or link as the top needs no cleanup here, as its own copy function handles
    // failure.
    bool madeTop = false;
    const int e = WalkTree(
        from,
        [&](const TreeEntry& entry) {
            const std::string target = targetOf(entry);
            struct stat existing;
            if (entry.relative.empty() && ::lstat(to.c_str(), &existing) == 0) return EEXIST;
            if (entry.IsLink()) return CopyLink(entry.path, target);
            if (S_ISREG(entry.info.st_mode)) return CopyOneFile(entry.path, target, progress);
            if (!entry.IsFolder()) return EOPNOTSUPP;
            // The owner can write while the folder is being filled; `after` sets the source's
            // mode, which may forbid writing, once the content is in.
            if (::mkdir(target.c_str(), 0700) != 0) return errno;
            madeTop = true;
            return 0;
        },
        [&](const TreeEntry& entry) {
            ::chmod(targetOf(entry).c_str(), entry.info.st_mode & 07777);
            return 0;
        });
    // Nothing of a failed copy stays.
    if (e && madeTop) DeletePath(to);
    return e;
}

int MovePath(const std::string& from, const std::string& to, TransferProgress* progress) {
    if (IsProtectedPath(from)) return EPERM;
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return errno;
    const int e = RenameNoReplace(from, to);
    if (e != EXDEV) {
        // A rename moves no bytes, so the full size is reported at once; the answer is ignored
        // because the move has already happened.
        if (e == 0 && progress && S_ISREG(st.st_mode)) progress->Add(std::uint64_t(st.st_size));
        return e;
    }
    if (const int copied = CopyTree(from, to, progress)) return copied;
    return DeletePath(from);
}

int DeletePath(const std::string& path, const TreeVisit& check) {
    // Walked by its resolved name: no link is followed below it, so every entry's path is
    // resolved too and compares with the protected ones as it stands.
    const std::string top = ResolvedParentPath(path);
    const ProtectedPaths protectedPaths;
    bool keptAny = false;
    return WalkTree(
        top,
        [&](const TreeEntry& entry) {
            if (protectedPaths.Holds(entry.path, entry.IsLink())) return EPERM;
            // Folders are left to `after`, since AT_REMOVEDIR needs them empty.
            if (entry.IsFolder()) return 0;
            const int answer = check ? check(entry) : 0;
            if (answer == kSkipEntry) keptAny = true;
            if (answer) return answer == kSkipEntry ? 0 : answer;
            return ::unlinkat(entry.folderFd, entry.name, 0) == 0 ? 0 : errno;
        },
        [&](const TreeEntry& entry) {
            if (::unlinkat(entry.folderFd, entry.name, AT_REMOVEDIR) == 0) return 0;
            // A folder that still holds a kept entry stays without an error.
            return keptAny && (errno == ENOTEMPTY || errno == EEXIST) ? 0 : errno;
        });
}

std::string VolumeTrash(const std::string& top) {
    const std::string uid = StrFormat("%u", unsigned(::geteuid()));
    const std::string shared = JoinPath(top, ".Trash");
    struct stat st;
    // Only one the administrator made: anyone else's could be emptied or read by its owner.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
        (st.st_mode & S_ISVTX)) {
        const std::string own = JoinPath(shared, uid);
        if (EnsurePrivateFolder(own, 0700) == 0) return own;
    }
    // For user 1000 on /mnt/usb the choices are /mnt/usb/.Trash/1000, then /mnt/usb/.Trash-1000,
    // which is also tried when the first fails the ownership check.
    const std::string own = JoinPath(top, ".Trash-" + uid);
    if (EnsurePrivateFolder(own, 0700) == 0) return own;
    return {};
}

int MoveToTrash(const std::string& path, std::string* trashedPath, std::string* infoPath) {
    const std::string source = NormalizePath(path);
    if (IsProtectedPath(source)) return EPERM;
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0) return errno;

    std::string trash = HomeTrash();
    std::string recordedPath = source;
    const int homeMade = EnsureFolders(trash, 0700);
    struct stat trashSt;
    // Trashing is a rename, which can't cross devices, hence the comparison of st_dev.
    if (homeMade != 0 || ::stat(trash.c_str(), &trashSt) != 0 || trashSt.st_dev != st.st_dev) {
        // Not on the home trash's device: the volume's own trash, with the path recorded
        // relative to the volume's top folder.
        const std::string top = MountPointOf(ResolvedParentPath(source));
        trash = VolumeTrash(top);
        if (trash.empty()) return EXDEV;
        const std::string resolved = ResolvedParentPath(source);
        // For /mnt/usb/docs/a.txt with top /mnt/usb this drops 9 characters and records
        // docs/a.txt. The root is a separate case because its name is itself the slash.
        recordedPath = top == "/" ? resolved.substr(1) : resolved.substr(top.size() + 1);
    }
    const std::string files = JoinPath(trash, "files");
    const std::string info = JoinPath(trash, "info");
    if (const int e = EnsurePrivateFolder(files, 0700)) return e;
    if (const int e = EnsurePrivateFolder(info, 0700)) return e;

    const std::string name(PathName(source));
    const std::string stem(PathStem(name));
    const std::string extension(PathExtension(name));
    // The first try keeps the name. A clash adds a number: with stem a and extension txt the
    // second try is a.2.txt, and without an extension name.2. After 99,999 tries the answer is
    // EEXIST.
    for (unsigned n = 1; n < 100000; ++n) {
        std::string candidate = name;
        if (n > 1) {
            candidate = extension.empty() ? StrFormat("%s.%u", name.c_str(), n)
                                          : StrFormat("%s.%u.%s", stem.c_str(), n,
                                                      extension.c_str());
        }
        const std::string infoFile = JoinPath(info, candidate + ".trashinfo");
        // O_EXCL makes the record file the reservation of the name: of two processes trashing the
        // same name only one creates it, and the other goes on to the next number.
        FdCloser fd{::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (fd.fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const std::string target = JoinPath(files, candidate);
        struct stat taken;
        if (::lstat(target.c_str(), &taken) == 0) {
            ::unlink(infoFile.c_str());
            continue;
        }
        const std::string record = "[Trash Info]\nPath=" + PercentEncodePath(recordedPath) +
                                   "\nDeletionDate=" + LocalTimestamp() + "\n";
        int e = WriteAll(fd.fd, record.data(), record.size());
        if (!e && ::close(fd.fd) != 0) e = errno;
        fd.fd = -1;
        if (!e) e = RenameNoReplace(source, target);
        // The name in files/ can be taken after the lstat above; the record is then withdrawn and
        // the next number tried, so that no record stays without its file.
        if (e == EEXIST) {
            ::unlink(infoFile.c_str());
            continue;
        }
        if (e) {
            ::unlink(infoFile.c_str());
            return e;
        }
        if (trashedPath) *trashedPath = target;
        if (infoPath) *infoPath = infoFile;
        return 0;
    }
    return EEXIST;
}

}  // namespace kovanta
