// BMP: our own reader and writer. Reads the core (12-byte) and the 40/52/56/108/124-byte
// headers; 1, 4 and 8 bits with a palette, 16 and 32 bits with or without bit fields, 24 bits,
// RLE4 and RLE8, bottom-up and top-down rows.
#include "imaging/bmpheader.h"
#include "imaging/codec.h"
#include "imaging/formats.h"
#include "platform/core/bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kovanta::imaging::detail {
namespace {

// Both entry points parse through here with the 14-byte file header required, so a missing BM mark
// throws before anything else is looked at. BmpInfo needs no more than the headers; BmpDecode goes
// on to check the table and the pixels as well.
BmpLayout ReadHeader(Bytes bytes) { return ReadBmpHeader(bytes.data, bytes.size, true); }

// Pixels per metre to dots per inch, rounded in 64-bit arithmetic: 2835 gives (720090 + 5000) /
// 10000 = 72, and 3780 gives 96. Zero or a negative value means no resolution and gives 0.
int DpiOf(std::int32_t pelsPerMeter) {
    return pelsPerMeter > 0 ? int((pelsPerMeter * 254LL + 5000) / 10000) : 0;
}

}  // namespace

FileInfo BmpInfo(Bytes bytes) {
    const BmpLayout h = ReadHeader(bytes);
    FileInfo info;
    info.width = int(h.width);
    info.height = int(h.height);
    info.bitsPerPixel = h.bits;
    info.format = kFormatBmp;
    info.xDpi = DpiOf(h.xPelsPerMeter);
    info.yDpi = DpiOf(h.yPelsPerMeter);
    // A resolution known on one axis only is dropped, so callers see both values or neither.
    // BmpDecode applies the same rule.
    if (!info.xDpi || !info.yDpi) info.xDpi = info.yDpi = 0;
    return info;
}

// Picks the layout closest to the stored depth, then sends each row through the sink, which either
// keeps the whole picture or reduces it row by row. 16-bit pixels widen to 24 bits, and 32-bit
// ones always come out with an alpha byte.
Bitmap BmpDecode(const DecodeRequest& request) {
    const Bytes bytes = request.bytes;
    const BmpLayout h = ReadHeader(bytes);
    PixelLayout layout = PixelLayout::Bgr24;
    switch (h.bits) {
        case 1: layout = PixelLayout::Palette1; break;
        case 4: layout = PixelLayout::Palette4; break;
        case 8: layout = PixelLayout::Palette8; break;
        case 32: layout = PixelLayout::Bgra32; break;
        default: layout = PixelLayout::Bgr24; break;
    }
    RowSink sink(request, h.width, h.height, layout);
    // Everything below indexes the palette and pixel bytes without further checks, so this has to
    // come before the first read past the headers.
    CheckBmpData(h, bytes.size);
    int xDpi = DpiOf(h.xPelsPerMeter), yDpi = DpiOf(h.yPelsPerMeter);
    if (!xDpi || !yDpi) xDpi = yDpi = 0;
    if (h.bits <= 8) {
        auto& palette = sink.Palette();
        // The palette gets all 2^bits entries even when the file stores fewer, so every index a
        // pixel can hold has an entry. An 8-bit file with 16 stored colours leaves the other 240
        // at their default.
        palette.assign(std::size_t(1) << h.bits, PaletteEntry{});
        for (std::size_t i = 0; i < h.paletteEntries; ++i) {
            // Entries are 3 or 4 bytes apart depending on the header, but both forms begin with
            // blue, green, red; a fourth byte is ignored.
            const std::uint8_t* e = bytes.data + h.paletteOffset + i * std::size_t(h.paletteEntrySize);
            palette[i] = PaletteEntry{e[0], e[1], e[2]};
        }
    }
    const int w = h.width, height = h.height;
    if (h.IsRle()) {
        // Run-length rows come bottom up, one row of memory at a time.
        const BmpRleShape shape{0, w, height, h.compression == kBmpRle4};
        const std::size_t lineBytes = Bitmap::StrideFor(w, layout);
        std::vector<std::uint8_t> line(lineBytes);
        DecodeBmpRleRows(bytes.data + h.pixelOffset, bytes.size - h.pixelOffset, shape, line.data(),
                         lineBytes, [&](int fromBottom, const std::uint8_t* pixels) {
                             if ((fromBottom & 255) == 0) request.PollStop();
                             // The decoder counts rows from the bottom and the sink from the top:
                             // in a picture 10 high, row 0 of the data is y = 9.
                             const int y = height - 1 - fromBottom;
                             if (!pixels) return sink.Blank(y);
                             std::memcpy(sink.Row(y), pixels, lineBytes);
                             sink.Done(y);
                         });
        return sink.Finish(xDpi, yDpi);
    }
    const std::size_t fileStride = h.stride;
    const std::size_t outStride = Bitmap::StrideFor(w, layout);
    const bool fields = h.HasBitFields();
    std::uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    if (!fields && h.bits == 16) {  // 5-5-5
        // 16-bit pixels without stored masks use five bits a channel with the top bit unused, so
        // 0x7C00 decodes to pure red.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const BmpChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    // A reduced decode reads the rows in their stored order; a full one fills them in place.
    for (int i = 0; i < height; ++i) {
        if ((i & 255) == 0) request.PollStop();
        // Only the destination depends on the row order; the input is always read forwards from
        // the first stored row.
        const int y = h.topDown ? i : height - 1 - i;
        const std::uint8_t* in = bytes.data + h.pixelOffset + fileStride * std::size_t(i);
        std::uint8_t* out = sink.Row(y);
        if (h.bits <= 8 || h.bits == 24) {
            // These depths are packed in the file just as in memory, so a row is copied whole. The
            // smaller stride bounds the copy on both sides.
            std::memcpy(out, in, std::min(fileStride, outStride));
        } else if (h.bits == 32 && !fields) {
            for (int x = 0; x < w; ++x) {
                out[4 * x] = in[4 * x];
                out[4 * x + 1] = in[4 * x + 1];
                out[4 * x + 2] = in[4 * x + 2];
                // Without bit fields the fourth byte carries no agreed meaning, so it is ignored
                // and the pixel made opaque.
                out[4 * x + 3] = 255;
            }
        } else if (h.bits == 32) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = LoadLE32(in + 4 * x);
                out[4 * x] = blue.Get(v);
                out[4 * x + 1] = green.Get(v);
                out[4 * x + 2] = red.Get(v);
                // A file with colour masks but no alpha mask would read as alpha 0 from an empty
                // channel, hence the explicit 255.
                out[4 * x + 3] = masks[3] ? alpha.Get(v) : 255;
            }
        } else {  // 16
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = LoadLE16(in + 2 * x);
                out[3 * x] = blue.Get(v);
                out[3 * x + 1] = green.Get(v);
                out[3 * x + 2] = red.Get(v);
            }
        }
        sink.Done(y);
    }
    return sink.Finish(xDpi, yDpi);
}

// ---- writing ----

std::string BmpEncode(const Bitmap& bitmap, int bitsPerPixel, bool rle) {
    const int bits = bitsPerPixel;
    // The only depth conversion offered is 24 to 16 bits; any other request must match the
    // bitmap's own depth. A request for 16 bits with rle passes here but fails the next check,
    // since its layout is Bgr24.
    if (bits == 16 ? bitmap.Layout() != PixelLayout::Bgr24 : bits != bitmap.BitsPerPixel())
        throw ImagingError(kErrorUnsupportedBits);
    if (rle && bitmap.Layout() != PixelLayout::Palette4 && bitmap.Layout() != PixelLayout::Palette8 &&
        bitmap.Layout() != PixelLayout::Grey8)
        throw ImagingError(kErrorUnsupportedBits);
    const std::vector<PaletteEntry> colours = DibColourTable(bitmap);
    ByteWriter pixels;
    const std::size_t stride = Bitmap::StrideFor(bitmap.Width(), bitmap.Layout());
    // Uncompressed rows at the bitmap's own depth are the bitmap's rows, bottom-up: appended
    // straight to the output below instead of being gathered here first.
    const bool plainRows = !rle && bits != 16;
    if (rle) {
        // The encoder starts at the bottom row and steps by `up`; rows lie top-down in memory, so
        // the step is negative.
        const BmpRleShape shape{-std::ptrdiff_t(bitmap.Stride()), bitmap.Width(), bitmap.Height(),
                                bits == 4};
        const std::string packed = EncodeBmpRle(bitmap.Row(bitmap.Height() - 1), shape);
        pixels.WriteBytes(packed.data(), packed.size());
    } else if (bits == 16) {  // 5-5-5
        // File rows end on a 4-byte boundary: 3 pixels take 6 bytes and get 2 of padding, 2 pixels
        // take 4 and get none.
        const std::size_t padding = (4 - (std::size_t(bitmap.Width()) * 2) % 4) % 4;
        for (int y = bitmap.Height() - 1; y >= 0; --y) {
            const std::uint8_t* row = bitmap.Row(y);
            for (int x = 0; x < bitmap.Width(); ++x) {
                const std::uint8_t* p = row + 3 * x;
                // Keeps the top five bits of each channel, so white (255, 255, 255) becomes
                // 0x7FFF.
                pixels.WriteU16(std::uint16_t(((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3)));
            }
            for (std::size_t i = 0; i < padding; ++i) pixels.WriteU8(0);
        }
    }
    const std::size_t pixelBytes = plainRows ? stride * std::size_t(bitmap.Height()) : pixels.Bytes().size();
    // File header, 40-byte header, then 4 bytes a colour: a 256-colour table puts the pixels at
    // 1078.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(colours.size()) * 4;
    ByteWriter out;
    out.WriteU8('B');
    out.WriteU8('M');
    out.WriteU32(offset + std::uint32_t(pixelBytes));
    out.WriteU32(0);
    out.WriteU32(offset);
    out.WriteU32(40);
    out.WriteI32(bitmap.Width());
    // A positive height declares bottom-up rows, which is the order all three pixel paths write.
    out.WriteI32(bitmap.Height());
    out.WriteU16(1);
    out.WriteU16(std::uint16_t(bits));
    out.WriteU32(rle ? (bits == 4 ? kBmpRle4 : kBmpRle8) : kBmpRgb);
    out.WriteU32(std::uint32_t(pixelBytes));
    // The inverse of DpiOf, rounded so that common values survive a round trip: 96 gives 960127 /
    // 254 = 3780, which reads back as 96.
    out.WriteI32(bitmap.xDpi > 0 ? std::int32_t((bitmap.xDpi * 10000LL + 127) / 254) : 0);
    out.WriteI32(bitmap.yDpi > 0 ? std::int32_t((bitmap.yDpi * 10000LL + 127) / 254) : 0);
    out.WriteU32(std::uint32_t(colours.size()));
    out.WriteU32(0);
    for (const PaletteEntry& e : colours) {
        out.WriteU8(e.b);
        out.WriteU8(e.g);
        out.WriteU8(e.r);
        out.WriteU8(0);
    }
    std::string file = out.Take();
    if (!plainRows) return file + pixels.Bytes();
    file.reserve(file.size() + pixelBytes);
    for (int y = bitmap.Height() - 1; y >= 0; --y) file.append(reinterpret_cast<const char*>(bitmap.Row(y)), stride);
    return file;
}

}  // namespace kovanta::imaging::detail
