#include "platform/core/trustedpath.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/strformat.h"

namespace kovanta {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows

// Pushes the names of `path` so that the first comes off the back first.
void PushNames(std::string_view path, std::vector<std::string>& pending) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) names.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

int OpenFolder(const char* path) {
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Whether `group` is the private group of `owner` (as a user's files get by default on Debian):
// the owner's own group, with no other member and no other account's own group.
bool IsPrivateGroupOf(gid_t group, uid_t owner) {
    // The account databases are walked one at a time: getpwent keeps one position per process.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &pw, buffer.data(), buffer.size(), &found) != 0 || !found ||
        pw.pw_gid != group)
        return false;
    const std::string ownerName = pw.pw_name;
    std::vector<char> groupBuffer(65536);
    ::group gr{};
    ::group* groupFound = nullptr;
    if (::getgrgid_r(group, &gr, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 ||
        !groupFound)
        return false;
    for (char** member = gr.gr_mem; *member; ++member)
        if (ownerName != *member) return false;
    // Nobody else has it as their own group either.
    bool alone = true;
    ::setpwent();
    while (alone) {
        passwd entry{};
        passwd* next = nullptr;
        if (::getpwent_r(&entry, buffer.data(), buffer.size(), &next) != 0 || !next) break;
        alone = entry.pw_gid != group || entry.pw_uid == owner;
    }
    ::endpwent();
    return alone;
}

// Whether a file or folder with `mode`, `owner` and `group` may be written by nobody but its
// owner: neither others nor its group may write it, unless the group is the owner's own.
bool OnlyOwnerMayWrite(std::uint32_t mode, uid_t owner, gid_t group) {
    if (mode & S_IWOTH) return false;
    return !(mode & S_IWGRP) || IsPrivateGroupOf(group, owner);
}

// Why the folders that hold `file` (a path without links in its last name) could let another
// user put a file of their own in its place: empty when every folder from its own up to the
// root is owned by root or this user and writable by nobody else, or is sticky (as /tmp:
// others may add names there but not move or remove ours).
std::string UnsafeFolderReason(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string named = slash == std::string::npos ? "."
                              : slash == 0               ? "/"
                                                         : file.substr(0, slash);
    char resolved[PATH_MAX];
    if (!::realpath(named.c_str(), resolved)) return std::strerror(errno);
    std::string folder = resolved;
    for (;;) {
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0) return std::strerror(errno);
        const bool sticky = (st.st_mode & S_ISVTX) != 0;
        if (!IsTrustedLinkOwner(st.st_uid))
            return StrFormat("its folder %s belongs to another user (uid %u)", folder.c_str(),
                             unsigned(st.st_uid));
        if (!sticky && !OnlyOwnerMayWrite(st.st_mode, st.st_uid, st.st_gid))
            return StrFormat("other users may write its folder %s", folder.c_str());
        if (folder == "/") return "";
        const std::size_t up = folder.rfind('/');
        folder = up == 0 ? "/" : folder.substr(0, up);
    }
}

}  // namespace

bool IsTrustedLinkOwner(uid_t owner) {
    return owner == 0 || owner == ::geteuid();
}

TargetFolder::~TargetFolder() {
    Close();
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept {
    *this = std::move(other);
}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
        folderPath_ = std::move(other.folderPath_);
        refusedLink_ = std::move(other.refusedLink_);
    }
    return *this;
}

void TargetFolder::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string TargetFolder::FilePath() const {
    if (folderPath_.empty()) return name_;
    return folderPath_ + (folderPath_.back() == '/' ? "" : "/") + name_;
}

bool TargetFolder::Open(const std::string& path) {
    Close();
    name_.clear();
    refusedLink_.clear();
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const bool absolute = path[0] == '/';
    int folder = OpenFolder(absolute ? "/" : ".");
    if (folder < 0) return false;
    std::string walked = absolute ? "/" : "";
    const auto fail = [&folder](int error) {
        ::close(folder);
        errno = error;
        return false;
    };
    const auto join = [&walked](const std::string& name) {
        return walked.empty() || walked.back() == '/' ? walked + name : walked + "/" + name;
    };

    std::vector<std::string> pending;
    PushNames(path, pending);
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".") continue;
        const bool last = pending.empty();
        struct stat st;
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (!last || errno != ENOENT) return fail(errno);
            st.st_mode = S_IFREG;  // a new file
        }
        if (S_ISLNK(st.st_mode)) {
            if (!IsTrustedLinkOwner(st.st_uid)) {
                refusedLink_ = join(name);
                return fail(EACCES);
            }
            if (++links > kMaxLinks) return fail(ELOOP);
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(folder, name.c_str(), target, sizeof target);
            if (n < 0) return fail(errno);
            if (n == 0 || std::size_t(n) == sizeof target) return fail(n == 0 ? ENOENT : ENAMETOOLONG);
            const std::string_view text(target, std::size_t(n));
            if (text[0] == '/') {
                const int root = OpenFolder("/");
                if (root < 0) return fail(errno);
                ::close(folder);
                folder = root;
                walked.assign(1, '/');
            }
            PushNames(text, pending);
            continue;
        }
        if (last) {
            fd_ = folder;
            name_ = name;
            folderPath_ = walked;
            return true;
        }
        // Not following a link here: a name swapped for one since fstatat fails with ELOOP.
        const int next =
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return fail(errno);
        ::close(folder);
        folder = next;
        walked = join(name);
    }
    // The path names a folder: it ends in "/." or is "/" or ".", or a link leads to one of those.
    return fail(EISDIR);
}

std::string UntrustedReason(const std::string& path, Trusted kind) {
    // Links are followed as a save follows them: each must be this user's or root's.
    std::string at = path;
    struct stat st;
    for (int links = 0;; ++links) {
        if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
        if (!S_ISLNK(st.st_mode)) break;
        if (!IsTrustedLinkOwner(st.st_uid))
            return StrFormat("the symbolic link %s belongs to another user", at.c_str());
        // Whoever may write the folder that holds a link may point it elsewhere.
        if (kind == Trusted::InstalledFile)
            if (std::string why = UnsafeFolderReason(at); !why.empty()) return why;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
        if (links == kMaxLinks || n <= 0 || std::size_t(n) == sizeof target)
            return "its symbolic links cannot be followed";
        const std::string_view text(target, std::size_t(n));
        const std::size_t slash = at.rfind('/');
        at = text[0] == '/' || slash == std::string::npos
                 ? std::string(text)
                 : at.substr(0, slash + 1) + std::string(text);
    }
    FileIdentity found;
    found.owner = std::uint32_t(st.st_uid);
    found.mode = std::uint32_t(st.st_mode);
    found.group = std::uint32_t(st.st_gid);
    if (std::string why = UntrustedReason(found, kind); !why.empty()) return why;
    // An installed file is as safe as the folders that hold it: one whose folder others may
    // write can be replaced by theirs at any time.
    return kind == Trusted::InstalledFile ? UnsafeFolderReason(at) : std::string();
}

std::string UntrustedReason(const FileIdentity& opened, Trusted kind) {
    const bool folder = kind == Trusted::UserFolder;
    if (folder && !S_ISDIR(opened.mode)) return "it is not a folder";
    if (!folder && !S_ISREG(opened.mode)) return "it is not a regular file";
    const bool ownerOk =
        opened.owner == ::geteuid() || (kind == Trusted::InstalledFile && opened.owner == 0);
    if (!ownerOk) return StrFormat("it belongs to another user (uid %u)", unsigned(opened.owner));
    if (!OnlyOwnerMayWrite(opened.mode, uid_t(opened.owner), gid_t(opened.group)))
        return "other users may write it";
    return "";
}

}  // namespace kovanta
