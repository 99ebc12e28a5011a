// CDib's reader on any bytes, with and without the file header: it never reads past the end,
// and what it accepts answers for every corner pixel and writes back to a file it reads again.
// Palette pictures also go to run-length data and back, and that file reads to the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "uikit/base/dib.h"

namespace {

// Every pixel (not the padding at the rows' ends, which run-length data does not keep).
std::vector<DWORD> Pixels(const CDib& dib) {
    std::vector<DWORD> pixels;
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x) pixels.push_back(dib.GetPixel(x, y));
    return pixels;
}

void RunLengthRoundTrip(CDib& dib) {
    const WORD bits = dib.GetInfo()->bmiHeader.biBitCount;
    if ((bits != 4 && bits != 8) || std::size_t(dib.GetWidth()) * dib.GetHeight() > (1u << 16))
        return;
    const std::vector<DWORD> pixels = Pixels(dib);
    CDC dc;  // compressing draws nothing
    if (!dib.Compress(&dc, TRUE)) std::abort();
    kovanta::ByteWriter out;
    CDib again;
    if (!dib.Write(out) || !again.Read(out.Bytes(), FALSE) || Pixels(again) != pixels)
        std::abort();
    if (!dib.Compress(&dc, FALSE) || Pixels(dib) != pixels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (BOOL noHeader : {FALSE, TRUE}) {
        CDib dib;
        if (!dib.Read(bytes, noHeader)) continue;
        const int w = dib.GetWidth(), h = dib.GetHeight();
        if (w <= 0 || h <= 0) std::abort();
        for (int y : {0, h - 1})
            for (int x : {0, w - 1}) (void)dib.GetPixel(x, y);
        kovanta::ByteWriter out;
        CDib again;
        if (!dib.Write(out) || !again.Read(out.Bytes(), FALSE) ||
            again.GetBitsSize() != dib.GetBitsSize())
            std::abort();
        RunLengthRoundTrip(dib);
    }
    return 0;
}
