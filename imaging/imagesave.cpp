#include "imaging/codec.h"
#include "imaging/convert.h"
#include "imaging/formats.h"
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

// The bitmap as the format writes it at `bits` per pixel (0: the bitmap's own depth, turned
// into one the format takes): the bitmap itself when it already is, else a converted copy kept
// in `holder`.
const Bitmap& ForWriting(const Bitmap& bitmap, int format, int bits, Bitmap& holder) {
    auto keep = [&](Bitmap&& converted) -> const Bitmap& {
        holder = std::move(converted);
        return holder;
    };
    auto depth = [&](int b) -> const Bitmap& {
        if (b == bitmap.BitsPerPixel() && !(b == 8 && bitmap.Layout() == PixelLayout::Palette8 && IsGrey(bitmap)))
            return bitmap;
        return keep(ConvertDepth(bitmap, b));
    };
    auto colour = [&]() -> const Bitmap& {
        return bitmap.Layout() == PixelLayout::Bgr24 ? bitmap : keep(ConvertToBgr24(bitmap));
    };
    switch (format) {
        case kFormatJpeg:
        case kFormatJpegDefault:
            if (bits == 0) bits = IsGrey(bitmap) && bitmap.BitsPerPixel() <= 8 ? 8 : 24;
            if (bits == 8) return bitmap.Layout() == PixelLayout::Grey8 ? bitmap : keep(ConvertToGrey8(bitmap));
            if (bits == 24) return colour();
            throw ImagingError(kErrorUnsupportedBits);
        case kFormatBmp:
            if (bits == 0) bits = bitmap.BitsPerPixel();
            if (bits == 16) return colour();
            if (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) return depth(bits);
            throw ImagingError(kErrorUnsupportedBits);
        case kFormatBmpRle:
            if (bits == 0) bits = bitmap.BitsPerPixel();
            if (bits != 4 && bits != 8) throw ImagingError(kErrorUnsupportedBits);
            return depth(bits);
        case kFormatTiffCmyk:
            if (bits != 0 && bits != 24 && bits != 32) throw ImagingError(kErrorUnsupportedBits);
            return colour();
        case kFormatTiffFax:
            if (bits != 0 && bits != 1) throw ImagingError(kErrorUnsupportedBits);
            return depth(1);
        case kFormatTiff:
        case kFormatTiffCompressed:
        case kFormatTiffJpeg:
            if (bits == 0) bits = bitmap.BitsPerPixel() == 32 ? 24 : bitmap.BitsPerPixel();
            if (bits == 1 || bits == 4 || bits == 8 || bits == 24) return depth(bits);
            throw ImagingError(kErrorUnsupportedBits);
        case kFormatPng:
            if (bits == 0) bits = bitmap.BitsPerPixel();
            if (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) return depth(bits);
            throw ImagingError(kErrorUnsupportedBits);
        default: throw ImagingError(kErrorInvalidFormat, "format not written");
    }
}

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
    Bitmap holder;
    const Bitmap& out = ForWriting(bitmap, options.format, options.bitsPerPixel, holder);
    switch (options.format) {
        case kFormatJpeg:
        case kFormatJpegDefault: return detail::JpegEncode(out, options.qualityFactor);
        case kFormatBmp: return detail::BmpEncode(out, options.bitsPerPixel == 16 ? 16 : out.BitsPerPixel(), false);
        case kFormatBmpRle: return detail::BmpEncode(out, out.BitsPerPixel(), true);
        case kFormatPng: return detail::PngEncode(out);
        default: return detail::TiffEncode(out, options.format);
    }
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
