// Reaching files that others could tamper with. A path is walked one name at a time through
// folder handles, so that a name swapped while it is walked cannot send the walk elsewhere, and
// a symbolic link is followed only when it belongs to this user or to root: a link another user
// planted (in a shared folder, say) never takes a save to the file it points to.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/core/files.h"

namespace kovanta {

// The folder that holds the file a path names, open, and the file's name in it.
class TargetFolder {
public:
    TargetFolder() = default;
    ~TargetFolder();
    TargetFolder(TargetFolder&& other) noexcept;
    TargetFolder& operator=(TargetFolder&& other) noexcept;
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;

    // Walks `path` through its links (each owned by this user or root). False with errno set:
    // EACCES when a link belongs to someone else (RefusedLink() names it), ELOOP after 40 links,
    // or the error of the name that could not be reached. The last name need not exist.
    bool Open(const std::string& path);

    int Fd() const { return fd_; }
    // The file's name inside the folder, and the folder's path as it was walked (links resolved).
    const std::string& Name() const { return name_; }
    const std::string& FolderPath() const { return folderPath_; }
    std::string FilePath() const;
    // The link that stopped the walk, as a path; empty when none did.
    const std::string& RefusedLink() const { return refusedLink_; }

private:
    void Close();

    int fd_ = -1;
    std::string name_;
    std::string folderPath_;
    std::string refusedLink_;
};

// Whether a symbolic link owned by `owner` may be followed: it is this user's or root's.
bool IsTrustedLinkOwner(uid_t owner);

// What a file or folder the programs trust must be.
enum class Trusted {
    InstalledFile,  // machine settings, language bundles: owned by root or this user
    UserFile,       // the user's settings: owned by this user
    UserFolder,     // the folder of the user's settings: owned by this user
};

// Why `path` may not be trusted as `kind`: empty when it may or when it does not exist. Links on
// the way must be this user's or root's; what they lead to must be of its kind (a regular file,
// a folder), owned as `kind` says and writable by nobody but its owner (and the owner's private
// group). An installed file's folders, its own and each above it, and those of each link on the
// way, must be root's or this user's and writable by nobody else (a sticky folder such as /tmp
// excepted), since whoever may write a folder may replace what is in it.
std::string UntrustedReason(const std::string& path, Trusted kind);
// The same for the file that was opened and read (its identity as read), so that a file put in
// the checked one's place between the check and the read is not trusted either.
std::string UntrustedReason(const FileIdentity& opened, Trusted kind);

}  // namespace kovanta
