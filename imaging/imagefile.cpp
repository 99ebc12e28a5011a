#include "imaging/imagefile.h"

#include "imaging/codec.h"
#include "imaging/codectable.h"
#include "imaging/convert.h"
#include "imaging/memorybudget.h"
#include "imaging/resample.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include <unistd.h>

namespace kovanta::imaging {
namespace detail {

void BudgetMeter::Charge(std::uint64_t bytes) {
    if (charged_ > budget_.Total() || bytes > budget_.Total() - charged_) {
        charged_ = budget_.Total() + 1;
        throw ImagingError(kErrorNoMemory, "over the whole memory budget");
    }
    charged_ += bytes;
    if (charged_ <= held_) return;
    if (!budget_.TryTake(charged_ - held_)) {
        shortfall_ = charged_;
        throw ImagingError(kErrorNoMemory, "waits for the memory budget");
    }
    held_ = charged_;
}

void DecodeRequest::CheckPixels(long long width, long long height, PixelLayout layout) const {
    CheckSize(width, height);
    const unsigned long long bytes =
        (unsigned long long)Bitmap::StrideFor(int(width), layout) * (unsigned long long)height;
    if (bytes > memoryLimit) throw ImagingError(kErrorNoMemory, "over the memory limit");
    Charge(bytes);
}

ThumbnailReducer MakeReducer(const DecodeRequest& request, int width, int height, PixelLayout layout,
                             std::vector<PaletteEntry> palette) {
    request.CheckBuffer(ThumbnailReducer::SumBytes(width, height, layout, request.boxWidth,
                                                   request.boxHeight));
    return ThumbnailReducer(width, height, layout, std::move(palette), request.boxWidth,
                            request.boxHeight, request.memoryLimit);
}

RowSink::RowSink(const DecodeRequest& request, long long width, long long height,
                 PixelLayout layout)
    : request_(request), reducing_(request.Reduced()) {
    if (reducing_) {
        CheckSize(width, height);
        height_ = int(height);
        request.CheckPixels(width, 1, layout);
        target_ = Bitmap(int(width), 1, layout);
    } else {
        request.CheckPixels(width, height, layout);
        height_ = int(height);
        target_ = Bitmap(int(width), int(height), layout);
    }
}

ThumbnailReducer& RowSink::Reducer() {
    // The palette is complete once the first row is.
    if (!reducer_)
        reducer_ = std::make_unique<ThumbnailReducer>(
            MakeReducer(request_, target_.Width(), height_, target_.Layout(), target_.Palette()));
    return *reducer_;
}

void RowSink::Done(int y) {
    if (reducing_) Reducer().AddRow(y, target_.Row(0));
}

void RowSink::Blank(int y) {
    if (reducing_)
        Reducer().AddZeroRow(y);
    else
        std::memset(target_.Row(y), 0, target_.Stride());
}

Bitmap RowSink::Finish(int xDpi, int yDpi) {
    Bitmap out = reducing_ ? (reducer_ ? reducer_->Finish() : Bitmap()) : std::move(target_);
    out.xDpi = xDpi;
    out.yDpi = yDpi;
    return out;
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

// Runs one call of the library's interface: whatever fails in it, a want of memory included,
// leaves it as an ImagingError, so that every caller that answers a file's failure answers
// this one too.
template <typename Call>
auto Guarded(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const ImagingError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ImagingError(kErrorNoMemory);
    } catch (const std::length_error&) {
        throw ImagingError(kErrorNoMemory);
    } catch (const std::exception& e) {
        throw ImagingError(kErrorInvalidFormat, e.what());
    }
}

// Headers sit near the start: this much is read first, and most files are told from it.
constexpr std::size_t kHeadBytes = std::size_t(256) << 10;
// A header that runs further (large JPEG segments, a DCX page far in) is looked for in this
// much of the file, never more, however large the file.
constexpr std::size_t kLongHeadBytes = std::size_t(16) << 20;

// An image file opened once; every read of a header or a load goes to that very file, by
// offset, and reads no more than it asks for.
class OpenedFile {
public:
    explicit OpenedFile(const std::string& path) : path_(path) {
        fd_ = OpenRegularFile(path, &identity_);
        if (fd_ < 0) throw ImagingError(kErrorFileRead, path + ": " + std::strerror(errno));
    }
    ~OpenedFile() { ::close(fd_); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    std::uint64_t Size() const { return identity_.size; }
    detail::FileSource Source() const { return {fd_, identity_.size}; }

    // The first `count` bytes (all of a shorter file).
    std::string Head(std::size_t count) const {
        std::string bytes(std::size_t(std::min<std::uint64_t>(count, identity_.size)), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw ImagingError(kErrorFileRead, path_ + ": " + std::strerror(errno));
            if (got == 0) break;  // cut short since it was opened
            done += std::size_t(got);
        }
        bytes.resize(done);
        return bytes;
    }

    // The whole file for a decoder that works on memory. A compressed file is smaller than its
    // pixels: one larger than the memory limit plus room for metadata cannot be loaded.
    std::string Whole(std::size_t limit) const {
        constexpr std::uint64_t kMetadataRoom = std::uint64_t(256) << 20;
        if (identity_.size > std::uint64_t(limit) + kMetadataRoom)
            throw ImagingError(kErrorNoMemory, path_ + ": larger than a load may take");
        return Head(std::size_t(identity_.size));
    }

private:
    std::string path_;
    FileIdentity identity_;
    int fd_ = -1;
};

FileInfo InfoOfFile(const std::string& path) {
    const OpenedFile file(path);
    const std::string head = file.Head(kHeadBytes);
    const detail::CodecRow& row = ReaderOf(BytesOf(head));
    if (row.fileInfo) return row.fileInfo(file.Source());
    if (head.size() == file.Size()) return row.info(BytesOf(head));
    try {
        return row.info(BytesOf(head));
    } catch (const ImagingError&) {
        // The header may run past the first bytes: once more with a longer, still bounded, read.
    }
    return row.info(BytesOf(file.Head(kLongHeadBytes)));
}

// The decode of a file: formats read by offset get the file, the others its bytes.
// A thumbnail decode charges the whole file's bytes to its meter before they are read.
template <typename Decode>
Bitmap DecodeFile(const std::string& path, std::size_t memoryLimit, detail::BudgetMeter* meter,
                  Decode&& decode) {
    const OpenedFile file(path);
    std::string bytes = file.Head(kHeadBytes);
    const detail::CodecRow& row = ReaderOf(BytesOf(bytes));
    detail::FileSource source;
    if (row.fileInfo) {
        source = file.Source();
    } else if (bytes.size() < file.Size()) {
        if (meter) meter->Charge(file.Size());
        bytes = file.Whole(memoryLimit);
    }
    return decode(BytesOf(bytes), source);
}

// Runs a thumbnail decode within the budget: it starts with nothing taken, and when it finds
// the budget short it gives back what it holds, waits until all it has asked for so far is free
// at once and starts again holding that. A decode asks for the same each time, so each start
// gets further than the one before.
template <typename Decode>
Bitmap WithinBudget(const ThumbnailOptions& options, Decode&& decode) {
    MemoryBudget& budget = options.budget ? *options.budget : ThumbnailMemoryBudget();
    std::uint64_t need = 0;
    for (;;) {
        budget.Take(need, options.stop);
        detail::BudgetMeter meter(budget, need);
        try {
            return decode(meter);
        } catch (const ImagingError& e) {
            if (e.Code() != kErrorNoMemory || meter.Shortfall() <= need) throw;
            need = meter.Shortfall();
        }
    }
}

Bitmap Thumbnail(Bytes bytes, detail::FileSource file, const ThumbnailOptions& options,
                 detail::BudgetMeter& meter) {
    if (options.width < 1 || options.height < 1) throw ImagingError(kErrorInvalidParameter);
    DecodeRequest request;
    request.bytes = bytes;
    request.file = file;
    request.boxWidth = options.width;
    request.boxHeight = options.height;
    request.stop = &options.stop;
    request.memoryLimit = options.memoryLimit;
    request.meter = &meter;
    request.keepMetadata = false;
    Bitmap decoded = ReaderOf(bytes).decode(request);
    request.PollStop();
    // Cells and lists want colour or grey; palettes are expanded first.
    if (IsPaletteLayout(decoded.Layout()) || decoded.Layout() == PixelLayout::Bgra32)
        decoded = IsGrey(decoded) ? ConvertToGrey8(decoded) : ConvertToBgr24(decoded);
    int w = 0, h = 0;
    FitInBox(decoded.Width(), decoded.Height(), options.width, options.height, w, h);
    if (w == decoded.Width() && h == decoded.Height()) return decoded;
    return Resize(decoded, w, h, kResizeSmooth);
}

Bitmap Load(Bytes bytes, detail::FileSource file, const LoadOptions& options) {
    DecodeRequest request;
    request.bytes = bytes;
    request.file = file;
    request.stop = &options.stop;
    request.memoryLimit = options.memoryLimit;
    Bitmap bitmap = ReaderOf(bytes).decode(request);
    if (options.bitsPerPixel) bitmap = ConvertDepth(bitmap, options.bitsPerPixel);
    return bitmap;
}

Bytes MemoryBytes(const void* data, std::size_t size) {
    return Bytes{static_cast<const std::uint8_t*>(data), data ? size : 0};
}

}  // namespace

FileInfo ReadFileInfoFromMemory(const void* data, std::size_t size) {
    return Guarded([&] {
        const Bytes bytes = MemoryBytes(data, size);
        return ReaderOf(bytes).info(bytes);
    });
}

FileInfo ReadFileInfo(const std::string& path) {
    return Guarded([&] { return InfoOfFile(path); });
}

Bitmap LoadImageFromMemory(const void* data, std::size_t size, const LoadOptions& options) {
    return Guarded([&] { return Load(MemoryBytes(data, size), {}, options); });
}

Bitmap LoadImageFile(const std::string& path, const LoadOptions& options) {
    return Guarded([&] {
        return DecodeFile(path, options.memoryLimit, nullptr, [&](Bytes bytes, detail::FileSource file) {
            return Load(bytes, file, options);
        });
    });
}

Bitmap LoadThumbnailFromMemory(const void* data, std::size_t size,
                               const ThumbnailOptions& options) {
    return Guarded([&] {
        return WithinBudget(options, [&](detail::BudgetMeter& meter) {
            return Thumbnail(MemoryBytes(data, size), {}, options, meter);
        });
    });
}

Bitmap LoadThumbnail(const std::string& path, const ThumbnailOptions& options) {
    return Guarded([&] {
        return WithinBudget(options, [&](detail::BudgetMeter& meter) {
            return DecodeFile(path, options.memoryLimit, &meter,
                              [&](Bytes bytes, detail::FileSource file) {
                                  return Thumbnail(bytes, file, options, meter);
                              });
        });
    });
}

}  // namespace kovanta::imaging
