#include "imaging/imagefile.h"

#include "imaging/codec.h"
#include "imaging/codectable.h"
#include "imaging/convert.h"
#include "imaging/resample.h"
#include "platform/core/files.h"

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kovanta::imaging {
namespace detail {

void DecodeRequest::CheckPixels(long long width, long long height, PixelLayout layout) const {
    CheckSize(width, height);
    const unsigned long long bytes =
        (unsigned long long)Bitmap::StrideFor(int(width), layout) * (unsigned long long)height;
    if (bytes > memoryLimit) throw ImagingError(kErrorNoMemory, "over the memory limit");
}

void ResolutionToDpi(double x, double y, int unit, int& xDpi, int& yDpi) {
    xDpi = yDpi = 0;
    double factor = 0;
    if (unit == 2) factor = 1;
    if (unit == 3) factor = 2.54;
    if (factor == 0 || !(x > 0) || !(y > 0) || x * factor > 1e6 || y * factor > 1e6) return;
    xDpi = int(std::lround(x * factor));
    yDpi = int(std::lround(y * factor));
}

bool UnpackBits(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                std::size_t outSize, std::size_t& used) {
    std::size_t i = 0, o = 0;
    while (o < outSize) {
        if (i >= inSize) {
            used = i;
            return false;
        }
        const int n = std::int8_t(in[i++]);
        if (n >= 0) {
            const std::size_t count = std::size_t(n) + 1;
            if (count > inSize - i || count > outSize - o) {
                used = i;
                return false;
            }
            std::memcpy(out + o, in + i, count);
            i += count;
            o += count;
        } else if (n != -128) {
            const std::size_t count = std::size_t(1 - n);
            if (i >= inSize || count > outSize - o) {
                used = i;
                return false;
            }
            std::memset(out + o, in[i++], count);
            o += count;
        }
    }
    used = i;
    return true;
}

}  // namespace detail

using detail::Bytes;
using detail::DecodeRequest;

namespace {

Bytes BytesOf(const std::string& s) {
    return Bytes{reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The row of the format `bytes` start with; a file of no format we read is invalid.
const detail::CodecRow& ReaderOf(Bytes bytes) {
    const detail::CodecRow* row = detail::SniffCodec(bytes);
    if (!row) throw ImagingError(kErrorInvalidFormat);
    return *row;
}

FileInfo InfoOf(Bytes bytes) { return ReaderOf(bytes).info(bytes); }

Bitmap DecodeAny(const DecodeRequest& request) { return ReaderOf(request.bytes).decode(request); }

std::string ReadImageFile(const std::string& path, std::size_t limit) {
    // A compressed file is smaller than its pixels; one larger than the memory limit plus
    // room for metadata cannot be loaded.
    constexpr std::size_t kMetadataRoom = std::size_t(256) << 20;
    const std::size_t cap = limit > SIZE_MAX - kMetadataRoom ? SIZE_MAX : limit + kMetadataRoom;
    std::string bytes;
    if (!ReadWholeFile(path, bytes, cap)) {
        if (errno == EFBIG) throw ImagingError(kErrorNoMemory);
        throw ImagingError(kErrorFileRead, path + ": " + std::strerror(errno));
    }
    return bytes;
}

Bitmap Thumbnail(Bytes bytes, const ThumbnailOptions& options) {
    if (options.width < 1 || options.height < 1) throw ImagingError(kErrorInvalidParameter);
    DecodeRequest request;
    request.bytes = bytes;
    request.boxWidth = options.width;
    request.boxHeight = options.height;
    request.stop = &options.stop;
    request.memoryLimit = options.memoryLimit;
    request.keepMetadata = false;
    Bitmap decoded = DecodeAny(request);
    request.PollStop();
    // Cells and lists want colour or grey; palettes are expanded first.
    if (IsPaletteLayout(decoded.Layout()) || decoded.Layout() == PixelLayout::Bgra32)
        decoded = IsGrey(decoded) ? ConvertToGrey8(decoded) : ConvertToBgr24(decoded);
    int w = 0, h = 0;
    FitInBox(decoded.Width(), decoded.Height(), options.width, options.height, w, h);
    if (w == decoded.Width() && h == decoded.Height()) return decoded;
    return Resize(decoded, w, h, kResizeSmooth);
}

Bitmap Load(Bytes bytes, const LoadOptions& options) {
    DecodeRequest request;
    request.bytes = bytes;
    request.stop = &options.stop;
    request.memoryLimit = options.memoryLimit;
    Bitmap bitmap = DecodeAny(request);
    if (options.bitsPerPixel) bitmap = ConvertDepth(bitmap, options.bitsPerPixel);
    return bitmap;
}

}  // namespace

FileInfo ReadFileInfoFromMemory(const void* data, std::size_t size) {
    return InfoOf(Bytes{static_cast<const std::uint8_t*>(data), data ? size : 0});
}

FileInfo ReadFileInfo(const std::string& path) {
    // Headers sit near the start; a prefix avoids reading whole photos just to list them. A
    // file whose header runs past the prefix (a TIFF directory at its end, large JPEG
    // segments) is read again whole.
    constexpr std::size_t kPrefix = 256 * 1024;
    std::string head;
    if (!ReadFileHead(path, head, kPrefix))
        throw ImagingError(kErrorFileRead, path + ": " + std::strerror(errno));
    if (head.size() < kPrefix) return InfoOf(BytesOf(head));
    try {
        return InfoOf(BytesOf(head));
    } catch (const ImagingError& e) {
        if (e.Code() == kErrorInvalidFormat && !detail::SniffCodec(BytesOf(head)))
            throw;
    }
    const std::string whole = ReadImageFile(path, SIZE_MAX);
    return InfoOf(BytesOf(whole));
}

Bitmap LoadImageFromMemory(const void* data, std::size_t size, const LoadOptions& options) {
    return Load(Bytes{static_cast<const std::uint8_t*>(data), data ? size : 0}, options);
}

Bitmap LoadImageFile(const std::string& path, const LoadOptions& options) {
    const std::string bytes = ReadImageFile(path, options.memoryLimit);
    return Load(BytesOf(bytes), options);
}

Bitmap LoadThumbnailFromMemory(const void* data, std::size_t size,
                               const ThumbnailOptions& options) {
    return Thumbnail(Bytes{static_cast<const std::uint8_t*>(data), data ? size : 0}, options);
}

Bitmap LoadThumbnail(const std::string& path, const ThumbnailOptions& options) {
    const std::string bytes = ReadImageFile(path, options.memoryLimit);
    return Thumbnail(BytesOf(bytes), options);
}

}  // namespace kovanta::imaging
