// The BMP reader on any bytes, as every decoder; a palette picture it reads also goes through
// the run-length writer and reads back to the same pixels.
#include <cstdlib>
#include <cstring>

#include "tests/imaging/fuzz_decoder.h"

namespace {

constexpr std::size_t kRoundTripPixels = 1u << 18;

void RunLengthRoundTrip(const std::uint8_t* data, std::size_t size) {
    using namespace kovanta::imaging;
    detail::DecodeRequest request;
    request.bytes = detail::Bytes{data, size};
    request.memoryLimit = 64u << 20;
    Bitmap bitmap;
    try {
        bitmap = detail::BmpDecode(request);
    } catch (const ImagingError&) {
        return;
    }
    if (bitmap.Layout() != PixelLayout::Palette4 && bitmap.Layout() != PixelLayout::Palette8)
        return;
    // A few hundred thousand pixels exercise every run shape; a huge blank picture from a tiny
    // file would only spend the fuzzer's time on encoding empty rows.
    if (std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()) > kRoundTripPixels) return;
    const std::string file = detail::BmpEncode(bitmap, bitmap.BitsPerPixel(), true);
    detail::DecodeRequest again;
    again.bytes = detail::Bytes{reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
    const Bitmap back = detail::BmpDecode(again);
    if (back.Width() != bitmap.Width() || back.Height() != bitmap.Height()) std::abort();
    // Only the pixels are compared: the padding at a row's end is not part of the picture.
    const std::size_t used = (std::size_t(bitmap.Width()) * std::size_t(bitmap.BitsPerPixel()) + 7) / 8;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* a = bitmap.Row(y);
        const std::uint8_t* b = back.Row(y);
        if (std::memcmp(a, b, used - 1) != 0) std::abort();
        // An odd 4-bit width leaves the low half of the last byte out of the picture.
        const std::uint8_t mask = bitmap.BitsPerPixel() == 4 && bitmap.Width() % 2 ? 0xF0 : 0xFF;
        if ((a[used - 1] & mask) != (b[used - 1] & mask)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kovanta::imaging::fuzz::Run(data, size, kovanta::imaging::detail::BmpInfo,
                                kovanta::imaging::detail::BmpDecode);
    RunLengthRoundTrip(data, size);
    return 0;
}
