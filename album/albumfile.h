// An album file on the disk: the limits that the album reader enforces and the writer keeps to,
// so that every album that saves also opens again, and the checks around reading and replacing
// one (only regular files are read; a file the user may not write is never replaced).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kovanta {

// What one album file may hold. While a file is read, its bytes are held about twice (the file
// and its text decoded to UTF-8), every element takes about 3.3 KB in the read list and every
// cell about 0.6 KB more: a 500,000-photo album (about 330 MB of file) needs about 3 GB, the
// largest album these limits admit about 6 GB. A typical element takes about 680 bytes of file,
// so the byte limit is reached near 1.5 million elements, after the item limit.
struct AlbumFileLimits {
    std::size_t maxBytes;
    // Album, Page and Image elements together.
    int maxItems;
};
inline constexpr AlbumFileLimits kAlbumFileLimits{std::size_t(1) << 30, 1'000'000};

// An album that is larger than the limits allow: refused whole when read, never written.
class AlbumLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's texts of the limits: a file too large to read, an album with too many items to
// read, an album that could not be read again if it were saved.
enum class AlbumLimit { ReadBytes, ReadItems, Save };
std::string AlbumLimitText(AlbumLimit which, const AlbumFileLimits& limits);

// Error values of CheckAlbumSaveTarget besides errno values.
inline constexpr int kErrorNotRegularFile = -1;  // a folder, FIFO, device or socket
inline constexpr int kErrorReadOnlyFile = -2;    // no write permission bit for this user

// Whether an album may be saved to `path`: 0 when nothing is there yet or it is a regular file
// this user may write, else kErrorNotRegularFile (with the file's type in `type` when given),
// kErrorReadOnlyFile (judged by the permission bits, for the superuser too, as the file
// attributes are) or the errno value of the access check (a read-only file system, a file the
// user may not write for other reasons). The replacing rename would succeed in every one of
// these cases, so the check comes first.
int CheckAlbumSaveTarget(const std::string& path, mode_t* type = nullptr);

// The text for the user of an error value of CheckAlbumSaveTarget or of reading an album
// file (errno values; a folder or other file that is not regular reads as EISDIR or EINVAL).
std::string AlbumFileErrorText(int error, const AlbumFileLimits& limits = kAlbumFileLimits);

// Whether album bytes end, white space aside, with the closing tag of the Album element: a
// file that does not was cut short.
bool EndsWithAlbumClose(std::string_view bytes);

}  // namespace kovanta
