// Feeds arbitrary headers, colour tables and rows to the DIB drawing calls: 40 bytes of header,
// 1024 bytes of colour table (short input is padded with zeros), the rest as the rows.
#include <QImage>

#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t kInfo = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    std::vector<uint8_t> info(kInfo, 0);
    std::memcpy(info.data(), data, std::min(size, kInfo));
    const uint8_t* bits = size > kInfo ? data + kInfo : nullptr;
    const std::size_t bitsSize = size > kInfo ? size - kInfo : 0;
    if (!bits) return 0;
    static QImage image(16, 16, QImage::Format_RGB32);
    static HDC dc = kovanta::CreateImageDC(&image);
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
    const LONG w = bi->bmiHeader.biWidth, h = bi->bmiHeader.biHeight;
    const UINT rows = h < 0 ? 0u - UINT(h) : UINT(h);
    SetDIBitsToDevice(dc, -2, -3, DWORD(w & 31), DWORD(h & 31), int(w % 7), int(h % 5), 0,
                      rows, bits, bi, DIB_RGB_COLORS, bitsSize);
    StretchDIBits(dc, 1, 1, 20, -9, int(w % 3), 0, w, h, bits, bi, DIB_RGB_COLORS, SRCINVERT,
                  bitsSize);
    return 0;
}
