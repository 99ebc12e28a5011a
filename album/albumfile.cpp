#include "album/albumfile.h"

#include "album/albumstrings.h"
#include "album/textform.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kovanta {

namespace {

// Reads from `fd` until the end or until `bytes` holds one byte more than `limit`, so that
// `bytes` holding more than `limit` tells a longer file.
int ReadUpTo(int fd, std::size_t limit, std::string& bytes) {
    const std::size_t want = limit < SIZE_MAX ? limit + 1 : limit;
    char buffer[65536];
    for (;;) {
        const std::size_t room = want - bytes.size();
        if (room == 0) return 0;
        const ssize_t n = ::read(fd, buffer, std::min(room, sizeof buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        bytes.append(buffer, std::size_t(n));
    }
}

// Whole megabytes, rounded up.
int Megabytes(std::size_t bytes) {
    return int((bytes + (std::size_t(1) << 20) - 1) >> 20);
}

}  // namespace

std::string AlbumLimitText(AlbumLimit which, const AlbumFileLimits& limits) {
    switch (which) {
        case AlbumLimit::ReadBytes:
            return StrFormat(AlbumString(IDS_ALBUM_TOO_MANY_BYTES).c_str(),
                             Megabytes(limits.maxBytes));
        case AlbumLimit::ReadItems:
            return StrFormat(AlbumString(IDS_ALBUM_TOO_MANY_ITEMS).c_str(), limits.maxItems);
        case AlbumLimit::Save:
            return StrFormat(AlbumString(IDS_ALBUM_WOULD_NOT_OPEN).c_str(),
                             Megabytes(limits.maxBytes), limits.maxItems);
    }
    return std::string();
}

int ReadRegularFile(const std::string& path, std::size_t maxBytes, ReadExtent extent,
                    std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st = {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = kErrorNotRegularFile;
    } else if (extent == ReadExtent::Whole && std::uint64_t(st.st_size) > maxBytes) {
        error = EFBIG;
    }
    std::string content;
    if (error == 0) {
        content.reserve(std::min<std::size_t>(std::size_t(st.st_size), maxBytes));
        error = ReadUpTo(fd, maxBytes, content);
    }
    ::close(fd);
    if (error == 0 && content.size() > maxBytes) {
        // The file grew while it was read.
        if (extent == ReadExtent::Whole) return EFBIG;
        content.resize(maxBytes);
    }
    if (error == 0) bytes = std::move(content);
    return error;
}

int CheckAlbumSaveTarget(const std::string& path) {
    struct stat st = {};
    // A new file: the write tells its own errors.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(st.st_mode)) return kErrorNotRegularFile;
    if (!MayWrite(st.st_mode, st.st_uid, st.st_gid)) return kErrorReadOnlyFile;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

std::string AlbumFileErrorText(int error, const AlbumFileLimits& limits) {
    switch (error) {
        case kErrorNotRegularFile:
            return AlbumString(IDS_ALBUM_NOT_REGULAR);
        case kErrorReadOnlyFile:
            return AlbumString(IDS_ALBUM_READ_ONLY);
        case EFBIG:
            return AlbumLimitText(AlbumLimit::ReadBytes, limits);
        default:
            return std::strerror(error);
    }
}

bool EndsWithAlbumClose(std::string_view bytes) {
    constexpr std::string_view kClose = "</Album>";
    const std::size_t end = bytes.find_last_not_of(kTextFormSpace);
    if (end == std::string_view::npos || end + 1 < kClose.size()) return false;
    return AsciiEqualNoCase(bytes.substr(end + 1 - kClose.size(), kClose.size()), kClose);
}

}  // namespace kovanta
