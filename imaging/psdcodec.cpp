// PSD: our own reader of the merged (composite) image that follows the layers. Colour modes
// read: bitmap (1 bit), grey, indexed, RGB and CMYK, at 8 bits per channel (16-bit channels
// keep their high byte); raw or PackBits-compressed. Other modes and depths are refused as a
// sub-type we do not read.
#include "imaging/codec.h"
#include "imaging/formats.h"
#include "platform/core/bytes.h"

#include <cstring>
#include <vector>

namespace kovanta::imaging::detail {
namespace {

enum Mode { kBitmapMode = 0, kGreyMode = 1, kIndexedMode = 2, kRgbMode = 3, kCmykMode = 4 };

struct PsdHeader {
    int channels = 0;
    long long width = 0, height = 0;
    int depth = 0;
    int mode = 0;
    std::size_t colourData = 0, colourDataSize = 0;
    int xDpi = 0, yDpi = 0;
    std::size_t imageData = 0;  // offset of the compression word
};

// Reads a length-prefixed section at `at`; returns its content offset and moves `at` past it.
std::size_t Section(Bytes b, std::size_t& at, std::size_t& size) {
    if (b.size - at < 4) throw ImagingError(kErrorFileRead);
    size = LoadBE32(b.data + at);
    at += 4;
    if (size > b.size - at) throw ImagingError(kErrorFileRead);
    const std::size_t content = at;
    at += size;
    return content;
}

PsdHeader ReadHeader(Bytes b) {
    if (b.size < 26) throw ImagingError(kErrorFileRead);
    const std::uint8_t* p = b.data;
    if (std::memcmp(p, "8BPS", 4) != 0) throw ImagingError(kErrorInvalidFormat);
    if (LoadBE16(p + 4) != 1) throw ImagingError(kErrorUnsupportedSubtype, "PSB or unknown version");
    PsdHeader h;
    h.channels = LoadBE16(p + 12);
    h.height = LoadBE32(p + 14);
    h.width = LoadBE32(p + 18);
    h.depth = LoadBE16(p + 22);
    h.mode = LoadBE16(p + 24);
    CheckSize(h.width, h.height);
    if (h.channels < 1 || h.channels > 56) throw ImagingError(kErrorInvalidFormat);
    const bool depthOk = h.mode == kBitmapMode ? h.depth == 1 : (h.depth == 8 || h.depth == 16);
    if (!depthOk) throw ImagingError(kErrorUnsupportedBits);
    const int need[] = {1, 1, 1, 3, 4};
    if (h.mode > kCmykMode) throw ImagingError(kErrorUnsupportedSubtype, "PSD colour mode");
    if (h.channels < need[h.mode]) throw ImagingError(kErrorInvalidFormat);
    std::size_t at = 26, size = 0;
    h.colourData = Section(b, at, h.colourDataSize);
    if (h.mode == kIndexedMode && h.colourDataSize < 768) throw ImagingError(kErrorInvalidFormat);
    // Image resources: 0x03ED holds the resolution as 16.16 fixed point pixels per inch.
    const std::size_t resources = Section(b, at, size);
    std::size_t r = resources;
    const std::size_t end = resources + size;
    while (end - r >= 12 && std::memcmp(b.data + r, "8BIM", 4) == 0) {
        const int id = LoadBE16(b.data + r + 4);
        const std::size_t nameLength = b.data[r + 6];
        std::size_t q = r + 6 + ((nameLength + 2) & ~std::size_t(1));
        if (end - q < 4 || q > end) break;
        const std::size_t dataSize = LoadBE32(b.data + q);
        q += 4;
        if (dataSize > end - q) break;
        if (id == 0x03ED && dataSize >= 16) {
            h.xDpi = int((LoadBE32(b.data + q) + 0x8000) >> 16);
            h.yDpi = int((LoadBE32(b.data + q + 8) + 0x8000) >> 16);
            if (h.xDpi <= 0 || h.yDpi <= 0 || h.xDpi > 100000 || h.yDpi > 100000) h.xDpi = h.yDpi = 0;
        }
        r = q + ((dataSize + 1) & ~std::size_t(1));
        if (r > end) break;
    }
    Section(b, at, size);  // layer and mask information: not read
    if (b.size - at < 2) throw ImagingError(kErrorFileRead);
    h.imageData = at;
    return h;
}

PixelLayout LayoutOf(const PsdHeader& h) {
    switch (h.mode) {
        case kBitmapMode: return PixelLayout::Palette1;
        case kGreyMode: return PixelLayout::Grey8;
        case kIndexedMode: return PixelLayout::Palette8;
        default: return PixelLayout::Bgr24;
    }
}

}  // namespace

FileInfo PsdInfo(Bytes bytes) {
    const PsdHeader h = ReadHeader(bytes);
    FileInfo info;
    info.width = int(h.width);
    info.height = int(h.height);
    info.bitsPerPixel = h.mode == kBitmapMode ? 1 : h.mode == kCmykMode ? 32 : h.mode == kRgbMode ? 24 : 8;
    info.format = kFormatPsd;
    info.xDpi = h.xDpi;
    info.yDpi = h.yDpi;
    return info;
}

// The merged image's channels follow one another, each `height` rows, raw or PackBits with a
// byte count for every row of every channel first. Rows are read across the channels one at a
// time, each channel from its own place in the data, so that memory holds one row of each.
Bitmap PsdDecode(const DecodeRequest& request) {
    const Bytes b = request.bytes;
    const PsdHeader h = ReadHeader(b);
    const PixelLayout layout = LayoutOf(h);
    const int w = int(h.width), height = int(h.height);
    const int used = h.mode == kCmykMode ? 4 : h.mode == kRgbMode ? 3 : 1;
    const std::size_t rowBytes = h.depth == 1 ? (std::size_t(w) + 7) / 8 : std::size_t(w) * std::size_t(h.depth / 8);
    const std::size_t plane = rowBytes * std::size_t(height);
    const int compression = LoadBE16(b.data + h.imageData);
    const std::size_t at = h.imageData + 2;
    if (compression > 1) throw ImagingError(kErrorUnknownCompression);
    if (compression == 0 && (b.size - at) / std::size_t(used) < plane) throw ImagingError(kErrorFileRead);
    const std::size_t rows = std::size_t(height) * std::size_t(h.channels);
    if (compression == 1 && (b.size - at) / 2 < rows) throw ImagingError(kErrorFileRead);
    RowSink sink(request, h.width, h.height, layout);
    if (h.mode == kBitmapMode) {
        sink.Palette() = {PaletteEntry{0, 0, 0}, PaletteEntry{255, 255, 255}};
    } else if (h.mode == kIndexedMode) {
        const std::uint8_t* c = b.data + h.colourData;  // 256 reds, 256 greens, 256 blues
        for (std::size_t i = 0; i < 256; ++i)
            sink.Palette()[i] = PaletteEntry{c[512 + i], c[256 + i], c[i]};
    }
    // Where each used channel's next row starts.
    std::size_t next[4] = {};
    if (compression == 0) {
        for (int c = 0; c < used; ++c) next[c] = at + std::size_t(c) * plane;
    } else {
        std::size_t data = at + rows * 2;
        for (int c = 0; c < used; ++c) {
            next[c] = data;
            for (std::size_t i = 0; i < std::size_t(height); ++i)
                data += LoadBE16(b.data + at + 2 * (std::size_t(c) * std::size_t(height) + i));
        }
    }
    request.CheckBuffer(rowBytes * std::size_t(used));
    std::vector<std::uint8_t> channelRows(rowBytes * std::size_t(used));
    const int step = h.depth == 16 ? 2 : 1;  // the high byte of a 16-bit sample comes first
    for (int y = 0; y < height; ++y) {
        if ((y & 255) == 0) request.PollStop();
        for (int c = 0; c < used; ++c) {
            std::uint8_t* row = channelRows.data() + std::size_t(c) * rowBytes;
            if (compression == 0) {
                std::memcpy(row, b.data + next[c], rowBytes);
                next[c] += rowBytes;
                continue;
            }
            const std::size_t count = LoadBE16(b.data + at + 2 * (std::size_t(c) * std::size_t(height) + std::size_t(y)));
            if (next[c] > b.size || count > b.size - next[c]) throw ImagingError(kErrorFileRead);
            std::size_t consumed = 0;
            if (!UnpackBits(b.data + next[c], count, row, rowBytes, consumed))
                throw ImagingError(kErrorFileRead);
            next[c] += count;
        }
        std::uint8_t* out = sink.Row(y);
        const std::uint8_t* c0 = channelRows.data();
        switch (h.mode) {
            case kBitmapMode:  // 1 is black in PSD
                for (std::size_t i = 0; i < rowBytes; ++i) out[i] = std::uint8_t(~c0[i]);
                break;
            case kGreyMode:
            case kIndexedMode:
                for (int x = 0; x < w; ++x) out[x] = c0[std::size_t(x * step)];
                break;
            case kRgbMode:
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = std::size_t(x * step);
                    out[3 * x + 2] = c0[i];
                    out[3 * x + 1] = c0[rowBytes + i];
                    out[3 * x] = c0[2 * rowBytes + i];
                }
                break;
            default:  // CMYK, stored as 255 - ink
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = std::size_t(x * step);
                    CmykToBgr(255 - c0[i], 255 - c0[rowBytes + i], 255 - c0[2 * rowBytes + i],
                              255 - c0[3 * rowBytes + i], out + 3 * x);
                }
        }
        sink.Done(y);
    }
    return sink.Finish(h.xDpi, h.yDpi);
}

}  // namespace kovanta::imaging::detail
