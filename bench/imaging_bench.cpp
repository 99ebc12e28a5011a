// Hot paths of the imaging library on a synthetic 24-megapixel image: the reduced-size JPEG
// load, resizing, and the processing operations. Run: build/<dir>/bench/imaging_bench
#include "imaging/convert.h"
#include "imaging/formats.h"
#include "imaging/geometry.h"
#include "imaging/imagefile.h"
#include "imaging/process.h"
#include "imaging/resample.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace kovanta::imaging;

// Built on the first call and then shared by the benchmarks as a const reference, so one that
// changes pixels needs a Bitmap of its own.
const Bitmap& Photo() {
    static const Bitmap photo = [] {
        Bitmap b(6000, 4000, PixelLayout::Bgr24);
        std::uint32_t noise = 12345;
        for (int y = 0; y < b.Height(); ++y) {
            std::uint8_t* row = b.Row(y);
            for (int x = 0; x < b.Width(); ++x) {
                // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same pixels,
                // and so the same JPEG work, on each run.
                noise = noise * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so n runs from -8 to 7; the low bits of such a
                // generator repeat too soon to serve as noise.
                const int n = int(noise >> 28) - 8;
                // The ramp ends at 5999 / 24 = 249, and 249 + 7 = 256 would wrap to 0 without the
                // clamp.
                row[3 * x] = std::uint8_t(std::clamp(x / 24 + n, 0, 255));
                row[3 * x + 1] = std::uint8_t(std::clamp(y / 16 + n, 0, 255));
                row[3 * x + 2] = std::uint8_t(std::clamp((x + y) / 40 + n, 0, 255));
            }
        }
        return b;
    }();
    return photo;
}

const std::string& PhotoJpeg() {
    // Encoded once; both load benchmarks fetch it before their loops, which keeps the encoding out
    // of their times.
    static const std::string jpeg = SaveImageToMemory(Photo(), {kFormatJpeg, 24, 20});
    return jpeg;
}

void BM_Thumbnail(benchmark::State& state) {
    const std::string& jpeg = PhotoJpeg();
    ThumbnailOptions options;
    for (auto _ : state) benchmark::DoNotOptimize(LoadThumbnailFromMemory(jpeg.data(), jpeg.size(), options));
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);

void BM_FullLoad(benchmark::State& state) {
    const std::string& jpeg = PhotoJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(LoadImageFromMemory(jpeg.data(), jpeg.size()));
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state) {
    // The height keeps the photo's 3:2 shape: width 200 gives 400 / 3 = 133, width 3000 gives
    // 2000.
    for (auto _ : state)
        benchmark::DoNotOptimize(Resize(Photo(), int(state.range(0)), int(state.range(0)) * 2 / 3, kResizeSmooth));
}
BENCHMARK(BM_Resize)->Arg(200)->Arg(3000)->Arg(4500)->Unit(benchmark::kMillisecond);

template <void (*Op)(Bitmap&, int)>
void BM_Process(benchmark::State& state) {
    // Copied before the timed loop. Op gets the same Bitmap each time, so whatever it changes
    // carries into the next iteration.
    Bitmap b = Photo();
    for (auto _ : state) Op(b, int(state.range(0)));
}
BENCHMARK_TEMPLATE(BM_Process, Gamma)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Process, Hue)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Process, Saturation)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Process, Blur)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Process, Sharpen)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Process, Mosaic)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Rotate(benchmark::State& state) {
    Bitmap b = Photo();
    for (auto _ : state) Rotate(b, 9000);
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
