/*
 * Parses and checks BMP headers, and converts pixels to and from run-length data. ReadBmpHeader
 * turns the bytes into a BmpLayout with all offsets worked out; CheckBmpData then holds that
 * layout against the real data size and must pass before the palette or pixels are read through
 * it. Run-length data is bounded by its decoder instead: DecodeBmpRleRows does the work one row at
 * a time, and DecodeBmpRle is a wrapper that copies those rows into a picture. EncodeBmpRle writes
 * the same codes the decoder reads.
 */
#include "imaging/bmpheader.h"

#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "platform/core/bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kovanta::imaging {

// Reads the fields in file order, then validates them, then derives stride and offsets, so the
// derivations can rely on a positive size and a known depth. The resulting offsets are not
// compared with `size`, which may be that of a prefix; that is left to CheckBmpData.
BmpLayout ReadBmpHeader(const std::uint8_t* data, std::size_t size, bool fileHeader) {
    ByteReader r(data, size);
    BmpLayout h;
    std::uint32_t fileOffset = 0;
    if (fileHeader) {
        std::uint16_t magic;
        std::uint32_t fileSize, reserved;
        if (!r.ReadU16(magic) || !r.ReadU32(fileSize) || !r.ReadU32(reserved) ||
            !r.ReadU32(fileOffset))
            throw ImagingError(kErrorFileRead);
        if (magic != 0x4D42) throw ImagingError(kErrorInvalidFormat, "no BM signature");
        h.fileHeaderSize = 14;
    }
    if (!r.ReadU32(h.headerSize)) throw ImagingError(kErrorFileRead);
    std::uint16_t planes, bits16;
    long long width = 0, height = 0;
    // The core header has unsigned 16-bit sides and no compression field, so its rows are
    // bottom-up and `compression` keeps its default, kBmpRgb.
    if (h.headerSize == 12) {
        std::uint16_t w, hh;
        if (!r.ReadU16(w) || !r.ReadU16(hh) || !r.ReadU16(planes) || !r.ReadU16(bits16))
            throw ImagingError(kErrorFileRead);
        width = w;
        height = hh;
        h.paletteEntrySize = 3;
    } else if (h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 ||
               h.headerSize == 64 || h.headerSize == 108 || h.headerSize == 124) {
        std::int32_t w, hh;
        if (!r.ReadI32(w) || !r.ReadI32(hh) || !r.ReadU16(planes) || !r.ReadU16(bits16) ||
            !r.ReadU32(h.compression) || !r.ReadU32(h.imageSize) || !r.ReadI32(h.xPelsPerMeter) ||
            !r.ReadI32(h.yPelsPerMeter) || !r.ReadU32(h.colorsUsed) ||
            !r.ReadU32(h.colorsImportant))
            throw ImagingError(kErrorFileRead);
        width = w;
        height = hh;
        if (hh < 0) {
            h.topDown = true;
            // Widened before negating, because the negative of -2147483648 does not fit in 32
            // bits. CheckSize below judges the result before it is narrowed to int.
            height = -(long long)hh;
        }
        // Headers of 52 bytes and more hold the masks themselves, with alpha from 56 bytes on.
        // They are read whatever the compression, to be used only when HasBitFields() is true.
        if (h.headerSize >= 52 && h.headerSize != 64) {
            for (int i = 0; i < (h.headerSize >= 56 ? 4 : 3); ++i)
                if (!r.ReadU32(h.masks[i])) throw ImagingError(kErrorFileRead);
        } else if (h.compression == kBmpBitFields || h.compression == kBmpAlphaBitFields) {
            // The masks follow a 40-byte header.
            for (int i = 0; i < (h.compression == kBmpAlphaBitFields ? 4 : 3); ++i)
                if (!r.ReadU32(h.masks[i])) throw ImagingError(kErrorFileRead);
        }
    } else {
        throw ImagingError(kErrorUnsupportedSubtype, "BMP header size");
    }
    CheckSize(width, height);
    h.width = int(width);
    h.height = int(height);
    h.bits = bits16;
    switch (h.bits) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw ImagingError(kErrorUnsupportedBits);
    }
    if (h.compression == kBmpRle8 && h.bits != 8) throw ImagingError(kErrorInvalidFormat);
    if (h.compression == kBmpRle4 && h.bits != 4) throw ImagingError(kErrorInvalidFormat);
    if (h.HasBitFields() && h.bits != 16 && h.bits != 32) throw ImagingError(kErrorInvalidFormat);
    if (h.compression > kBmpBitFields && h.compression != kBmpAlphaBitFields)
        throw ImagingError(kErrorUnknownCompression);
    if (h.IsRle() && h.topDown) throw ImagingError(kErrorUnsupportedSubtype, "top-down RLE");

    // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 words, 12 bytes.
    h.stride = ((std::size_t(h.width) * std::size_t(h.bits) + 31) / 32) * 4;
    h.paletteOffset = h.fileHeaderSize + h.headerSize;
    // Only after a 40-byte header do the masks sit between header and palette, as three or four
    // 4-byte values; larger headers already count them in their size.
    if (h.HasBitFields() && h.headerSize == 40)
        h.paletteOffset += h.compression == kBmpAlphaBitFields ? 16 : 12;
    // The table as stored: the core header's always has 2^bits entries; otherwise biClrUsed
    // entries when it is set (also above 8 bits, where nothing uses them), else 2^bits.
    std::uint64_t stored = 0;
    if (h.bits <= 8) {
        const std::uint64_t full = std::uint64_t(1) << h.bits;
        stored = h.colorsUsed && h.headerSize != 12 ? h.colorsUsed : full;
        // Pixels can name no more than 2^bits colours, but a larger stored table still takes up
        // space: 100 colours at 4 bits give 16 usable entries while `stored` stays 100 to place
        // the pixels.
        h.paletteEntries = std::size_t(stored < full ? stored : full);
    } else {
        stored = h.colorsUsed;
    }
    if (fileHeader) {
        // Taken as the file states it; CheckBmpData refuses an offset that falls inside the
        // palette or past the end.
        h.pixelOffset = fileOffset;
    } else {
        // Without a file header only the table's stated size places the pixels.
        if (stored > 256) throw ImagingError(kErrorInvalidFormat, "BMP colour table size");
        h.pixelOffset = h.paletteOffset + std::size_t(stored) * std::size_t(h.paletteEntrySize);
    }
    return h;
}

// Call it with the size of the complete data, before using paletteOffset or pixelOffset to read.
void CheckBmpData(const BmpLayout& h, std::size_t size) {
    const std::size_t tableEnd =
        h.paletteOffset + h.paletteEntries * std::size_t(h.paletteEntrySize);
    if (h.paletteOffset > size || tableEnd > size || tableEnd > h.pixelOffset ||
        h.pixelOffset > size)
        throw ImagingError(kErrorFileRead);
    // Dividing avoids a product that might overflow, and the check above keeps the subtraction
    // from wrapping. With a stride of 12 and 5 rows, 59 bytes hold only 4 full rows and fail: the
    // last row needs its padding too.
    if (!h.IsRle() && (size - h.pixelOffset) / h.stride < std::size_t(h.height))
        throw ImagingError(kErrorFileRead);
}

// A small state machine over two-byte codes, with `x` and `row` as the pen position. The pen moves
// only right and up, so a finished row is never returned to and one line of memory is enough.
void DecodeBmpRleRows(const std::uint8_t* p, std::size_t n, const BmpRleShape& shape,
                      std::uint8_t* line, std::size_t lineBytes,
                      const std::function<void(int, const std::uint8_t*)>& onRow) {
    const int w = shape.width, height = shape.height;
    const bool four = shape.four;
    int x = 0, row = 0;  // row counts from the bottom
    bool drawn = false;  // a pixel of the row has been set
    std::size_t i = 0;
    std::memset(line, 0, lineBytes);
    // Hands over the rows up to (not including) `next`, the first of them the one decoded.
    auto moveTo = [&](int next) {
        // A delta can climb up to 255 rows, so the target is cut at the top of the picture.
        next = std::min(next, height);
        for (; row < next; ++row) {
            // Only the first row passed can have been drawn; `drawn` is cleared after it, so
            // skipped rows go out as null. The line is zeroed again only when it was used.
            onRow(row, drawn ? line : nullptr);
            if (drawn) std::memset(line, 0, lineBytes);
            drawn = false;
        }
    };
    auto put = [&](int index) {
        // Pixels past the right edge are dropped, not wrapped to the next row.
        if (x >= w) return;
        drawn = true;
        // The first pixel of a byte is its high half. Combining with OR relies on the line being
        // zeroed and on no pixel being set twice.
        if (four)
            line[x >> 1] = std::uint8_t(line[x >> 1] | ((index & 15) << ((x & 1) ? 0 : 4)));
        else
            line[x] = std::uint8_t(index);
        ++x;
    };
    while (row < height) {
        // `i` never passes `n`, so this difference cannot wrap.
        if (n - i < 2) throw ImagingError(kErrorFileRead);
        const int count = p[i], value = p[i + 1];
        i += 2;
        // With RLE4 a count of 5 and the value 0x12 give the pixels 1, 2, 1, 2, 1.
        if (count > 0) {
            // A run; RLE4 alternates the two halves of the byte.
            for (int k = 0; k < count && x < w; ++k)
                put(four ? (k & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {  // end of line
            x = 0;
            moveTo(row + 1);
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // delta: right and up
            if (n - i < 2) throw ImagingError(kErrorFileRead);
            // The column carries over to the new row; only an end of line resets it to 0.
            x += p[i];
            moveTo(row + p[i + 1]);
            i += 2;
        } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
            // Five RLE4 pixels take 3 bytes, stored as 4. The whole padded run is checked before
            // any of it is read.
            const std::size_t bytesUsed = four ? (std::size_t(value) + 1) / 2 : std::size_t(value);
            const std::size_t padded = (bytesUsed + 1) & ~std::size_t(1);
            if (n - i < padded) throw ImagingError(kErrorFileRead);
            for (int k = 0; k < value && x < w; ++k) {
                const int b = p[i + (four ? std::size_t(k / 2) : std::size_t(k))];
                put(four ? (k & 1 ? b & 15 : b >> 4) : b);
            }
            // Skips the full run even when the right edge cut the loop short, so the next code is
            // read from the right place.
            i += padded;
        }
    }
    // After an early end of picture this hands over the current row and the empty ones above it;
    // when all rows are already done it does nothing.
    moveTo(height);
}

void DecodeBmpRle(const std::uint8_t* p, std::size_t n, std::uint8_t* bottom,
                  const BmpRleShape& shape, void (*poll)(const void*), const void* context) {
    // Packed pixels without row padding: an RLE4 row 5 wide takes 3 bytes. Padding in the caller's
    // rows is therefore left untouched.
    const std::size_t lineBytes =
        shape.four ? (std::size_t(shape.width) + 1) / 2 : std::size_t(shape.width);
    std::vector<std::uint8_t> line(lineBytes);
    DecodeBmpRleRows(p, n, shape, line.data(), lineBytes, [&](int row, const std::uint8_t* pixels) {
        if (pixels) std::memcpy(bottom + shape.up * std::ptrdiff_t(row), pixels, lineBytes);
        if (poll && ((row + 1) & 63) == 0) poll(context);
    });
}

// Works greedily from left to right on one row at a time, so no run crosses a row's end. Each row
// is first unpacked to one value per pixel, which lets RLE4 and RLE8 share the search for runs.
std::string EncodeBmpRle(const std::uint8_t* bottom, const BmpRleShape& shape) {
    const int w = shape.width;
    const bool four = shape.four;
    ByteWriter out;
    std::vector<int> line(std::size_t(w) + 1);
    for (int y = 0; y < shape.height; ++y) {
        const std::uint8_t* row = bottom + shape.up * std::ptrdiff_t(y);
        for (int x = 0; x < w; ++x)
            line[std::size_t(x)] = four ? (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15 : row[x];
        int x = 0;
        while (x < w) {
            // A run of equal pixels; RLE4 writes the value in both halves of the byte.
            int run = 1;
            while (x + run < w && run < 255 && line[std::size_t(x + run)] == line[std::size_t(x)])
                ++run;
            // Literal counts below 3 are taken by the end-of-line, end-of-picture and delta codes,
            // so the last one or two pixels of a row must be written as runs even when they
            // differ.
            if (run >= 3 || w - x < 3) {
                const int count = std::min(run, w - x);
                out.WriteU8(std::uint8_t(count));
                if (four) {
                    const int v = line[std::size_t(x)];
                    const int second = count > 1 ? line[std::size_t(x + 1)] : 0;
                    out.WriteU8(std::uint8_t((v << 4) | second));
                } else {
                    out.WriteU8(std::uint8_t(line[std::size_t(x)]));
                }
                x += count;
                continue;
            }
            // A literal run up to the next run of 3 equal pixels (at least 3 pixels).
            int end = x;
            while (end < w && end - x < 255) {
                // Stops before three equal pixels, which are cheaper as a run.
                if (end + 2 < w && line[std::size_t(end)] == line[std::size_t(end + 1)] &&
                    line[std::size_t(end)] == line[std::size_t(end + 2)])
                    break;
                ++end;
            }
            int count = end - x;
            // Lengthened to the smallest legal literal, even if that eats into the run ahead: 1,
            // 2, 3, 3, 3 becomes the literal 1, 2, 3 and then a run of two 3s.
            if (count < 3) count = std::min(3, w - x);
            out.WriteU8(0);
            out.WriteU8(std::uint8_t(count));
            std::size_t written = 0;
            if (four) {
                for (int k = 0; k < count; k += 2) {
                    const int hi = line[std::size_t(x + k)];
                    // An odd count leaves the last low half at 0; the reader stops at the count
                    // and ignores it.
                    const int lo = k + 1 < count ? line[std::size_t(x + k + 1)] : 0;
                    out.WriteU8(std::uint8_t((hi << 4) | lo));
                    ++written;
                }
            } else {
                for (int k = 0; k < count; ++k) out.WriteU8(std::uint8_t(line[std::size_t(x + k)]));
                written = std::size_t(count);
            }
            // Literals are padded to an even number of bytes, matching what DecodeBmpRleRows
            // skips.
            if (written & 1) out.WriteU8(0);
            x += count;
        }
        // Written even when the row is full, because the decoder moves up only on an explicit
        // mark.
        out.WriteU8(0);
        out.WriteU8(0);
    }
    out.WriteU8(0);
    out.WriteU8(1);
    return out.Take();
}

}  // namespace kovanta::imaging
