/*
 * Turns a packed bitmap, that is header, colour table and pixels in one run of bytes, into a
 * 32-bit image. The header's sizes are checked against the bytes at hand first; then
 * SetDIBitsToDevice draws the pixels into the image, so no pixel format is decoded here. Refused
 * or undrawable input gives a null QImage.
 */
#include "platform/ui/dibimage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/gdi/dc.h"

namespace kovanta::ui {

QImage ReadPackedDib(std::string_view bytes) {
    if (bytes.size() < 40) return {};
    const auto* p = bytes.data();
    BITMAPINFOHEADER h{};
    h.biSize = LoadLE32(p);
    h.biWidth = LONG(LoadLE32(p + 4));
    h.biHeight = LONG(LoadLE32(p + 8));
    h.biPlanes = LoadLE16(p + 12);
    h.biBitCount = LoadLE16(p + 14);
    h.biCompression = LoadLE32(p + 16);
    h.biSizeImage = LoadLE32(p + 20);
    h.biXPelsPerMeter = LONG(LoadLE32(p + 24));
    h.biYPelsPerMeter = LONG(LoadLE32(p + 28));
    h.biClrUsed = LoadLE32(p + 32);
    h.biClrImportant = LoadLE32(p + 36);
    if (h.biSize < 40 || h.biSize > bytes.size()) return {};
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
    if (h.biCompression != BI_RGB) return {};
    // Sizes a screen bitmap can have; anything larger is not a resource of ours.
    constexpr LONG kMaxSide = 16384;
    // A negative height marks rows stored top-down, so only its magnitude counts. The lowest
    // 32-bit value has no positive counterpart and becomes 0, which is refused next.
    const LONG height = h.biHeight == LONG(0x80000000) ? 0 : std::labs(h.biHeight);
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || height == 0 || height > kMaxSide) return {};
    std::size_t entries = h.biClrUsed;
    // Zero colours used means a full table at 8 bits or fewer: 16 entries at 4 bits.
    if (entries == 0 && bits <= 8) entries = std::size_t(1) << bits;
    if (entries > 256) return {};
    const std::size_t tableBytes = entries * 4;
    if (tableBytes > bytes.size() - h.biSize) return {};
    const std::size_t pixelsAt = h.biSize + tableBytes;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, giving 12 bytes.
    const std::size_t stride = ((std::size_t(h.biWidth) * std::size_t(bits) + 31) / 32) * 4;
    if (stride * std::size_t(height) > bytes.size() - pixelsAt) return {};

    // The header and the table as the drawing calls take them, aligned.
    std::vector<std::uint32_t> info((40 + tableBytes) / 4 + 1, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = h;
    // A longer source header is cut to 40 bytes, so the table must follow directly at offset 40.
    header->biSize = 40;
    std::memcpy(reinterpret_cast<char*>(info.data()) + 40, p + h.biSize, tableBytes);

    QImage image(int(h.biWidth), int(height), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    HDC dc = kovanta::CreateImageDC(&image);
    if (!dc) return {};
    const int drawn = ::SetDIBitsToDevice(dc, 0, 0, DWORD(h.biWidth), DWORD(height), 0, 0, 0,
                                          UINT(height), p + pixelsAt,
                                          reinterpret_cast<const BITMAPINFO*>(info.data()),
                                          DIB_RGB_COLORS, bytes.size() - pixelsAt);
    ::DeleteDC(dc);
    if (drawn <= 0) return {};
    return image;
}

}  // namespace kovanta::ui
