// The file primitives every file operation of the programs is built from: copy one file with
// progress and cancel, walk a tree, copy a tree, move across devices, rename without replacing,
// delete without following symbolic links, and move to the freedesktop trash. None of them
// deletes or moves the file-system root, a volume root or the home folder. Each answers 0 or an
// errno value.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kovanta {

// Counts the bytes of one operation and reports them; the report answers false to cancel.
class TransferProgress {
public:
    using Report = std::function<bool(std::uint64_t done, std::uint64_t total)>;
    explicit TransferProgress(Report report = {}, std::uint64_t total = 0)
        : report_(std::move(report)), total_(total) {}

    void SetTotal(std::uint64_t total) { total_ = total; }
    std::uint64_t Done() const { return done_; }
    std::uint64_t Total() const { return total_; }
    bool Cancelled() const { return cancelled_; }
    // Adds `bytes` and reports; false once the report asked to cancel.
    bool Add(std::uint64_t bytes);

private:
    Report report_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    bool cancelled_ = false;
};

// The file-system root, a mount point (volume root) or the home folder. A symbolic link is
// judged by its own name, not by what it points to.
bool IsProtectedPath(const std::string& path);

// One entry met by WalkTree: the top, or a name below it.
struct TreeEntry {
    std::string path;      // the top as given, joined with the names below it
    std::string relative;  // the names below the top; empty for the top
    struct stat info;      // of the entry itself: a link is described as a link
    // Where the entry is, for calls relative to its folder (AT_FDCWD and the path for the top).
    int folderFd;
    const char* name;

    bool IsFolder() const { return S_ISDIR(info.st_mode); }
    bool IsLink() const { return S_ISLNK(info.st_mode); }
};

// What a walk's callbacks answer: 0 goes on; kSkipEntry does not enter the folder (or, for a
// delete, keeps the entry); any other value ends the walk with that value.
constexpr int kSkipEntry = -1;
using TreeVisit = std::function<int(const TreeEntry&)>;

// Walks `top` and everything below it, each folder's names in byte order: `before` for every
// entry (a folder before its content), `after` for a folder after its content (not for one
// skipped). A symbolic link is met as a link and never followed, except that with
// `followTopLink` a top that is a link to a folder is walked as that folder. Answers 0, the
// first other answer of a callback, or the errno value of an entry that could not be read.
int WalkTree(const std::string& top, const TreeVisit& before, const TreeVisit& after,
             bool followTopLink = false);

// Renames `from` to `to` only when `to` does not exist (EEXIST otherwise). Where the file
// system refuses RENAME_NOREPLACE, a hard link and unlink takes its place, and where it has no
// hard links either (or for a folder), a check followed by a plain rename.
int RenameNoReplace(const std::string& from, const std::string& to);

// Copies the regular file `from` to `to`, which must not exist (EEXIST). The bytes go into a
// temporary file beside `to` that is renamed into place at the end, so `to` never holds part
// of a file; permission bits and times follow the source. Cancelling through `progress` gives
// ECANCELED and leaves nothing behind. With `replace`, an existing file `to` is replaced.
int CopyOneFile(const std::string& from, const std::string& to, TransferProgress* progress,
                bool replace = false);

// Makes `to` a symbolic link with the target of the link `from` (EINVAL when it is none).
int CopyLink(const std::string& from, const std::string& to);

// Copies a file, a symbolic link (as a link) or a folder with everything in it to `to`, which
// must not exist. On failure or cancel, what was made of `to` is removed again.
int CopyTree(const std::string& from, const std::string& to, TransferProgress* progress);

// Renames `from` to `to` (never replacing); across devices, copies the tree and then deletes
// the source. A cancelled or failed copy leaves the source whole and removes the partial copy.
int MovePath(const std::string& from, const std::string& to, TransferProgress* progress);

// Deletes a file, a link (never what it points to) or a folder with everything in it, never
// following a link into another folder. A protected path gives EPERM, also inside the tree
// (a volume mounted there, the home folder), and nothing of it is entered. `check` is asked
// before each entry that is not a folder goes: 0 deletes it, kSkipEntry keeps it and the
// folders that hold it (without an error), another value ends the delete.
int DeletePath(const std::string& path, const TreeVisit& check = {});

// Moves `path` into the freedesktop trash: the home trash ($XDG_DATA_HOME/Trash) when it lies
// on the same device, else the trash of the path's volume (VolumeTrash). Writes the .trashinfo
// record first, then renames the path into files/. `trashedPath` and `infoPath` receive where
// it went. EXDEV when no trash on the path's device can be used.
int MoveToTrash(const std::string& path, std::string* trashedPath = nullptr,
                std::string* infoPath = nullptr);

// The trash of this user on the volume mounted at `top`, made when missing: $top/.Trash/$uid
// when $top/.Trash is a folder (not a link) of root's with the sticky bit, else $top/.Trash-$uid;
// either must be a folder of this user's, not a link. Empty when neither can be used, since
// other users could read or replace what went there.
std::string VolumeTrash(const std::string& top);

// The function every rename goes through: tests replace it to inject failures
// (EXDEV, or a file system refusing RENAME_NOREPLACE). Answers 0, or -1 with errno set.
using RenameCall = int (*)(const char* from, const char* to, unsigned flags);
RenameCall SetRenameCallForTesting(RenameCall call);  // null restores; returns the previous
int SystemRenameCall(const char* from, const char* to, unsigned flags);

}  // namespace kovanta
