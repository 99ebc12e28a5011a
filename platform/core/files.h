// Whole-file reads and writes, and what a directory listing tells of a file: its size, its
// three times and its attributes in the Windows form the system's code reads. A plain write is
// for files that are not the user's data; the user's data is saved atomically (temporary file
// beside the target, then rename).
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

namespace kovanta {

// What tells one version of a file from another: a file replaced by rename has another inode,
// one written in place another size or modification time, and one whose times were set back
// after a write still has a new change time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    timespec modified{};
    timespec changed{};
    // Who owns it, its group and its mode bits (type and permissions), as they were; not part
    // of the comparison (a change of any changes the change time).
    std::uint32_t owner = 0;
    std::uint32_t mode = 0;
    std::uint32_t group = 0;

    bool operator==(const FileIdentity& other) const;
};

// The identity of `path` (links followed) or of the open file `fd`; false with errno set.
bool GetFileIdentity(const std::string& path, FileIdentity& identity);
bool GetFileIdentity(int fd, FileIdentity& identity);

// Opens the regular file `path` (links followed) for reading, never waiting: a name that is not
// a regular file is refused before it is opened, and what was opened is checked again, so a
// pipe swapped in meanwhile is closed at once instead of waiting for a writer, and a device is
// never read. The descriptor (close-on-exec, blocking reads), or -1 with errno set: EISDIR for
// a folder, EINVAL for a pipe, socket or device. `identity`, when given, is the opened file's.
int OpenRegularFile(const std::string& path, FileIdentity* identity = nullptr);

// The whole content of the regular file `path`, and when asked its identity as it was read.
// False (errno set, `out` and `identity` untouched) when it cannot be read, is longer than
// `maxBytes` (EFBIG), or is not a regular file: a folder gives EISDIR, a pipe, socket or device
// EINVAL without waiting for a writer.
bool ReadWholeFile(const std::string& path, std::string& out,
                   std::size_t maxBytes = std::size_t(1) << 30, FileIdentity* identity = nullptr);
// The first `maxBytes` (or fewer) bytes of the regular file `path`, refused as ReadWholeFile
// refuses what is not a regular file.
bool ReadFileHead(const std::string& path, std::string& out, std::size_t maxBytes);
// Replaces the content of `path` with `bytes` in place (creating it with mode 0666 less the
// umask); false with errno set on failure. Not for the user's data: a failure may leave the
// file cut short.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

struct FileInfo {
    std::uint64_t size = 0;
    // Creation is the birth time where the file system records it, else the last write.
    timespec creationTime{};
    timespec accessTime{};
    timespec writeTime{};
    // FILE_ATTRIBUTE_*: DIRECTORY; HIDDEN when the name starts with a dot; READONLY when this
    // user may not write it; NORMAL when none of those applies.
    DWORD attributes = 0;
};

// Information on `path`, following links (the hidden attribute comes from the name given).
// False with errno set when it does not exist or cannot be read.
bool GetFileInfo(const std::string& path, FileInfo& info);

// Whether this user may write the file described by `mode`, `owner` and `group`, from its
// permission bits alone: the owner bits when the user owns it, else the group bits when the
// user is in its group, else the bits for others. The superuser is judged like anyone else (it
// could write anyway, but a file nobody may write is still a read-only file to the user).
bool MayWrite(std::uint32_t mode, std::uint32_t owner, std::uint32_t group);

// Why a file of the type in `mode` (st_mode) cannot take a saved file's place, in the words
// every save tells it: "it is a pipe (FIFO), not a file to write into", a socket or a device;
// empty for a regular file and a folder.
std::string NotAFileToWriteText(std::uint32_t mode);

bool FileExists(const std::string& path);  // any kind but a folder
bool FolderExists(const std::string& path);

}  // namespace kovanta
