#include "imaging/bmpheader.h"

#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "platform/core/bytes.h"

namespace kovanta::imaging {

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
            height = -(long long)hh;
        }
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

    h.stride = ((std::size_t(h.width) * std::size_t(h.bits) + 31) / 32) * 4;
    h.paletteOffset = h.fileHeaderSize + h.headerSize;
    if (h.HasBitFields() && h.headerSize == 40)
        h.paletteOffset += h.compression == kBmpAlphaBitFields ? 16 : 12;
    // The table as stored: the core header's always has 2^bits entries; otherwise biClrUsed
    // entries when it is set (also above 8 bits, where nothing uses them), else 2^bits.
    std::uint64_t stored = 0;
    if (h.bits <= 8) {
        const std::uint64_t full = std::uint64_t(1) << h.bits;
        stored = h.colorsUsed && h.headerSize != 12 ? h.colorsUsed : full;
        h.paletteEntries = std::size_t(stored < full ? stored : full);
    } else {
        stored = h.colorsUsed;
    }
    if (fileHeader) {
        h.pixelOffset = fileOffset;
    } else {
        // Without a file header only the table's stated size places the pixels.
        if (stored > 256) throw ImagingError(kErrorInvalidFormat, "BMP colour table size");
        h.pixelOffset = h.paletteOffset + std::size_t(stored) * std::size_t(h.paletteEntrySize);
    }
    return h;
}

void CheckBmpData(const BmpLayout& h, std::size_t size) {
    const std::size_t tableEnd =
        h.paletteOffset + h.paletteEntries * std::size_t(h.paletteEntrySize);
    if (h.paletteOffset > size || tableEnd > size || tableEnd > h.pixelOffset ||
        h.pixelOffset > size)
        throw ImagingError(kErrorFileRead);
    if (!h.IsRle() && (size - h.pixelOffset) / h.stride < std::size_t(h.height))
        throw ImagingError(kErrorFileRead);
}

}  // namespace kovanta::imaging
