#include "imaging/codec.h"
#include "imaging/codectable.h"
#include "imaging/imagefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovanta::imaging {
namespace {

// The process's umask, read without changing it (umask() would change it for every thread).
mode_t CurrentUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(status);
    }
    return mode_t(mask);
}

}  // namespace

std::string SaveImageToMemory(const Bitmap& bitmap, const SaveOptions& options) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    const detail::CodecRow* row = detail::FindCodec(options.format);
    if (!row || !row->encode) throw ImagingError(kErrorInvalidFormat, "format not written");
    return row->encode(bitmap, options);
}

void SaveImageFile(const Bitmap& bitmap, const std::string& requested, const SaveOptions& options) {
    const std::string bytes = SaveImageToMemory(bitmap, options);
    // A symbolic link keeps pointing at the saved image: the file it names is replaced.
    std::string path = requested;
    std::error_code error;
    if (std::filesystem::is_symlink(requested, error)) {
        const auto target = std::filesystem::canonical(requested, error);
        if (!error) path = target.string();
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string temp = folder + "/.kovanta-save-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw ImagingError(kErrorFileWrite, folder + ": " + std::strerror(errno));
    // Keep the target's permissions when it exists, else those of a new file under the umask.
    struct stat st;
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
    std::size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += std::size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw ImagingError(kErrorFileWrite, path + ": " + std::strerror(error));
    }
}

int JpegQualityForFactor(int qualityFactor) {
    return detail::JpegQualityForFactorImpl(qualityFactor);
}

}  // namespace kovanta::imaging
