// The headers of a BMP file, or of a device-independent bitmap without its 14-byte file header
// (the form resource bundles and the clipboard keep), read and checked once for every reader
// of such bytes: the imaging library's BMP codec and the toolkit's DIB class.
//
// Accepted: the 12-byte core header and the 40, 52, 56, 64, 108 and 124-byte information
// headers; 1, 4, 8, 16, 24 and 32 bits per pixel; no compression, RLE8 (8 bits), RLE4 (4 bits)
// and bit fields (16 and 32 bits; masks in the header or after a 40-byte one); bottom-up and
// (uncompressed) top-down rows; sides of 1 to kMaxSide pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kovanta::imaging {

constexpr std::uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitFields = 3,
                        kBmpAlphaBitFields = 6;

struct BmpLayout {
    std::size_t fileHeaderSize = 0;  // 14 with the file header, else 0
    std::uint32_t headerSize = 0;
    int width = 0;
    int height = 0;  // always positive
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kBmpRgb;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
    // Red, green, blue and alpha masks; meaningful only with bit-field compression.
    std::uint32_t masks[4] = {0, 0, 0, 0};
    // Offsets from the first byte given (the file header's, when there is one).
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;        // 3 in the core header's table
    std::size_t paletteEntries = 0;  // entries that pixels may name: at most 2^bits, 0 above 8 bits
    // Where the pixels start: the file header's offset field, or directly after the colour
    // table as the header sizes it when there is no file header.
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;  // bytes of one uncompressed row, padded to 4

    bool IsRle() const { return compression == kBmpRle4 || compression == kBmpRle8; }
    bool HasBitFields() const {
        return compression == kBmpBitFields || compression == kBmpAlphaBitFields;
    }
    // Bytes of the uncompressed pixel rows.
    std::size_t PixelBytes() const { return stride * std::size_t(height); }
};

// One colour channel of a bit-field mask, scaled to 0..255 (masks wider than 8 bits keep their
// top 8 bits).
struct BmpChannel {
    int shift = 0;
    int bits = 0;
    explicit BmpChannel(std::uint32_t mask) {
        if (!mask) return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
        if (bits > 8) {
            shift += bits - 8;
            bits = 8;
        }
    }
    std::uint8_t Get(std::uint32_t v) const {
        if (!bits) return 0;
        const std::uint32_t x = (v >> shift) & ((1u << bits) - 1);
        return std::uint8_t(x * 255 / ((1u << bits) - 1));
    }
};

// Run-length pixel data (RLE8 with 8 bits per pixel, RLE4 with 4). Rows are addressed from the
// bottom: the functions take the bottom row's first byte, and `up` is the distance in bytes from
// one row to the row above (negative for top-down memory); each row holds `width` pixels.
struct BmpRleShape {
    std::ptrdiff_t up = 0;
    int width = 0;
    int height = 0;
    bool four = false;  // RLE4, else RLE8
};

// Decodes `size` bytes of run-length data into rows already cleared to zero: pixels the data
// skips (a delta, a line or the picture ended early) stay 0, and pixels past the right edge or
// above the top row are dropped. Reads nothing past `size` bytes: data that ends before the
// picture does, without the end-of-picture mark, throws ImagingError(kErrorFileRead). `poll`,
// when given, runs with `context` every 64 rows (it may throw to stop).
void DecodeBmpRle(const std::uint8_t* data, std::size_t size, std::uint8_t* bottom,
                  const BmpRleShape& shape, void (*poll)(const void*) = nullptr,
                  const void* context = nullptr);

// The same decode a row at a time, in memory for one row: `line` (lineBytes, at least the
// row's packed pixels) is filled with each row and handed to `onRow` with the row's number
// counted from the bottom, every row once and in order (`shape.up` is not used). A row the
// data sets no pixel of (skipped, or after the end) is handed over as null: all 0.
void DecodeBmpRleRows(const std::uint8_t* data, std::size_t size, const BmpRleShape& shape,
                      std::uint8_t* line, std::size_t lineBytes,
                      const std::function<void(int, const std::uint8_t*)>& onRow);

// Encodes the rows as run-length data: runs of equal pixels and literal runs of at least three,
// an end-of-line mark after every row and the end-of-picture mark at the end.
std::string EncodeBmpRle(const std::uint8_t* bottom, const BmpRleShape& shape);

// Reads the headers from the first `size` bytes (a prefix of the data is enough) and checks
// every field; throws ImagingError (kErrorFileRead when the headers are cut short,
// kErrorInvalidFormat for a missing "BM" or an inconsistent header, kErrorInvalidSize,
// kErrorUnsupportedBits, kErrorUnsupportedSubtype, kErrorUnknownCompression).
BmpLayout ReadBmpHeader(const std::uint8_t* data, std::size_t size, bool fileHeader);

// Checks that the colour table and the pixels lie within the `size` bytes of the whole data:
// the table ends at or before the pixels, and uncompressed rows are all there (RLE data is
// bounded by its decoder). Throws ImagingError(kErrorFileRead) when they do not.
void CheckBmpData(const BmpLayout& layout, std::size_t size);

}  // namespace kovanta::imaging
