/*
 * Checks whether an album may replace a file and whether album bytes end as they should, and turns
 * limits and error values into texts for the user. A save target is judged by its file type first,
 * then by its permission bits, and last by the system's own access check. The private negative
 * codes and the errno values share one int, which AlbumFileErrorText turns into a message.
 */
#include "album/albumfile.h"

#include "album/albumstrings.h"
#include "album/textform.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kovanta {

namespace {

// Whole megabytes, rounded up.
int Megabytes(std::size_t bytes) {
    // Adding one byte less than a megabyte before the shift rounds up: 1 byte gives 1, 1 << 20
    // bytes give 1, and one byte more gives 2.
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

int CheckAlbumSaveTarget(const std::string& path, mode_t* type) {
    struct stat st = {};
    // A new file: the write tells its own errors.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    // Set before the checks below, so the caller has the type on a refusal too; it stays untouched
    // when stat fails.
    if (type) *type = st.st_mode & S_IFMT;
    if (!S_ISREG(st.st_mode)) return kErrorNotRegularFile;
    if (!MayWrite(st.st_mode, st.st_uid, st.st_gid)) return kErrorReadOnlyFile;
    // AT_EACCESS tests the effective user and group, not the real ones.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

std::string AlbumFileErrorText(int error, const AlbumFileLimits& limits) {
    switch (error) {
        case kErrorNotRegularFile:
        case EISDIR:
        case EINVAL:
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
    // `end` is the last byte that is not white space. For "</Album>" and a newline it is 7, so the
    // tag starts at 7 + 1 - 8 = 0; the length test keeps that subtraction from wrapping on shorter
    // input.
    if (end == std::string_view::npos || end + 1 < kClose.size()) return false;
    return AsciiEqualNoCase(bytes.substr(end + 1 - kClose.size(), kClose.size()), kClose);
}

}  // namespace kovanta
