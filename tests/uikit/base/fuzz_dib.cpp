// CDib's reader on any bytes, with and without the file header: it never reads past the end,
// and what it accepts answers for every corner pixel and writes back to a file it reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uikit/base/dib.h"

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
    }
    return 0;
}
