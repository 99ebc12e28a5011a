// Saving a file as a whole, so that a reader (or a crash) never sees half of it: the new content
// goes to a temporary file in the target's folder, which is flushed to the disk and renamed over
// the target. Any failure removes the temporary file and leaves the target as it was. The folder
// is reached once (see TargetFolder) and held open: the temporary file and the rename go through
// that handle, so a folder of the path renamed or swapped for a link meanwhile cannot send the
// new version anywhere else.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/trustedpath.h"

namespace kovanta {

class AtomicFile {
public:
    AtomicFile() = default;
    // Discards a version that was begun and not committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Begins a new version of `path`. A target that is a symbolic link is resolved, so that the
    // file it points to is replaced and the link stays; but a link that belongs to another user
    // than this one or root is not followed, and Begin fails with EACCES (RefusedLink() names
    // it). A new file gets `newFileMode` (less the umask); a replaced one keeps its owner, group
    // and permission bits. Where this user may not give the new version the old one's owner and
    // group (a member of a shared group saving another member's file), the file is written in
    // place at the commit instead, so that it stays theirs: that needs write permission on it
    // (else EACCES here). False when the temporary file cannot be created (Error() tells why),
    // and when the target exists but is no regular file (EISDIR for a folder, EINVAL for a pipe
    // or device).
    bool Begin(const std::string& path, mode_t newFileMode = 0666);
    // Appends bytes to the new version; false once anything failed.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Sets the modification time the new version will have (after the last Write).
    bool SetModificationTime(const timespec& time);
    // Flushes the new version to the disk and renames it over the target. False, with the
    // target untouched and the temporary file removed, when any step failed. Written in place,
    // the old content is first copied whole to "name~" beside it, and that copy is removed once
    // the new content is whole in the file: a save killed meanwhile leaves the copy; one that
    // fails puts the old content back.
    bool Commit();
    // Drops the new version; the target stays as it was.
    void Discard();

    // The errno value of the first failure, 0 when nothing failed.
    int Error() const { return error_; }
    // The file that Commit replaces (the resolved target).
    std::string TargetPath() const { return folder_.FilePath(); }
    // The link of the path that Begin refused to follow; empty when none.
    const std::string& RefusedLink() const { return folder_.RefusedLink(); }
    // Why the save failed, as a short English text: the refused link, what the target is when it
    // is no regular file (a pipe, a device, a socket), else the system's text for Error().
    std::string ErrorText() const;
    // The identity of the file as Commit left it in place.
    const FileIdentity& WrittenIdentity() const { return written_; }

private:
    bool Fail(int error);
    bool FailAndDiscard(int error);
    // Creates a new temporary file in the folder: its descriptor, or -1 with errno set.
    int CreateTemp(std::string& name, mode_t mode);
    bool BeginInPlace(const struct stat& target);
    bool CommitInPlace();
    // Copies the target's content to its backup name: the copy's descriptor, or -1.
    int KeepOldContent(std::string& backup);

    TargetFolder folder_;
    std::string temp_;  // a name in the target's folder
    int fd_ = -1;
    int target_ = -1;  // the target, open for writing in place; -1 when it is replaced
    int error_ = 0;
    bool hasTime_ = false;
    timespec time_{};
    mode_t refusedType_ = 0;  // the file type of a target that is no regular file
    FileIdentity written_;
};

// Writes `bytes` as the whole new content of `path` through an AtomicFile: 0, or the errno value
// of the step that failed (the old file then stays as it was).
int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode = 0666);

}  // namespace kovanta
