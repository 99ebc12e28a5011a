// The editor's document on a 24-megapixel JPEG: open, a quarter turn, save, Image Size to half
// the pixels, an undo after ten pixel steps (which rebuilds the picture from the original by
// replaying nine of them), a slider's preview step and a makeup dab as the view shows them.
// bench/run prints these beside vips and ImageMagick. The picture is KOVANTA_BENCH_IMAGE, or
// one made here once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>

#include "editor/editorimage.h"
#include "editor/previewimage.h"
#include "editor/imagesizemodel.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"

namespace {

namespace ed = kovanta::editor;
namespace img = kovanta::imaging;

std::string Picture() {
    if (const char* path = std::getenv("KOVANTA_BENCH_IMAGE")) return path;
    const std::string path = "/tmp/kovanta-editor-bench-24mp.jpg";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    // A gradient under noise, as a camera gives.
    img::Bitmap b(6000, 4000, img::PixelLayout::Bgr24);
    std::mt19937 noise(7);
    for (int y = 0; y < b.Height(); ++y) {
        std::uint8_t* p = b.Row(y);
        for (int x = 0; x < b.Width(); ++x, p += 3) {
            const int n = int(noise() % 24);
            p[0] = std::uint8_t((x * 200 / 6000 + n) & 255);
            p[1] = std::uint8_t((y * 180 / 4000 + n) & 255);
            p[2] = std::uint8_t(((x + y) * 120 / 10000 + n) & 255);
        }
    }
    img::SaveImageFile(b, path, {img::kFormatJpeg, 24, 20});
    return path;
}

ed::EditorImage& Loaded() {
    static ed::EditorImage image;
    if (!image.IsLoaded()) image.Load(Picture());
    return image;
}

void BM_Open(benchmark::State& state) {
    const std::string path = Picture();
    for (auto _ : state) {
        ed::EditorImage image;
        benchmark::DoNotOptimize(image.Load(path));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Rotate(benchmark::State& state) {
    ed::EditorImage& image = Loaded();
    for (auto _ : state) image.Turn(ed::kStepRotateCW);
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Save(benchmark::State& state) {
    ed::EditorImage& image = Loaded();
    const std::string out = "/tmp/kovanta-editor-bench-out.jpg";
    for (auto _ : state) image.Save(out, img::kFormatJpeg, 0, 20);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoAfterTenPixelSteps(benchmark::State& state) {
    ed::EditorImage image;
    image.Load(Picture());
    for (int i = 0; i < 10; ++i) image.Mosaic(RECT{i * 500, i * 300, i * 500 + 400, i * 300 + 400}, 10);
    for (auto _ : state) {
        image.Undo();
        state.PauseTiming();
        image.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoAfterTenPixelSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// A slider step on the photo fitted into a 1,600-pixel window: the value is applied to the
// window-size copy the view paints, which is made once when the photo is shown.
void BM_PreviewStep(benchmark::State& state) {
    ed::EditorImage& image = Loaded();
    ed::PreviewImage preview;
    const RECT whole{0, 0, image.Working().Width(), image.Working().Height()};
    const SIZE shown{1600, 1600 * image.Working().Height() / image.Working().Width()};
    preview.Get(image, whole, shown);
    int value = 0;
    for (auto _ : state) {
        value = value % 900 + 100;
        image.SetValue(ed::kValueBrightness, value);
        benchmark::DoNotOptimize(preview.Get(image, whole, shown).Row(0));
    }
    image.SetValue(ed::kValueBrightness, 0);
}
BENCHMARK(BM_PreviewStep)->Unit(benchmark::kMillisecond)->Iterations(20);

// One makeup dab of the largest finger on the photo and its repaint in the window-size copy.
void BM_Dab(benchmark::State& state) {
    ed::EditorImage& image = Loaded();
    ed::PreviewImage preview;
    const RECT whole{0, 0, image.Working().Width(), image.Working().Height()};
    const SIZE shown{1600, 1600 * image.Working().Height() / image.Working().Width()};
    preview.Get(image, whole, shown);
    int x = 100;
    for (auto _ : state) {
        x = (x + 37) % (image.Working().Width() - 100) + 50;
        preview.AddChanged(image.PaintDab({x, 2000, RGB(200, 80, 90), 30}));
        benchmark::DoNotOptimize(preview.Get(image, whole, shown).Row(0));
    }
}
BENCHMARK(BM_Dab)->Unit(benchmark::kMillisecond)->Iterations(50);

// Image Size to half the pixels, as the dialog and the document do it: the size model takes
// 50 percent of the width with the proportions free, then the working image is resized to the
// model's result as one undo step.
void BM_ImageSize(benchmark::State& state) {
    ed::EditorImage& image = Loaded();
    const img::Bitmap start = image.Working();
    for (auto _ : state) {
        state.PauseTiming();
        image.Working() = start;
        state.ResumeTiming();
        ed::ImageSizeModel model(unsigned(start.Width()), unsigned(start.Height()), unsigned(start.xDpi));
        model.SetConstrained(false);
        model.SetField(true, ed::kFieldPixelWidth, 50, ed::kUnitPercent);
        model.SetField(true, ed::kFieldPixelHeight, 50, ed::kUnitPercent);
        int width = 0, height = 0, dpi = 0;
        model.GetResult(&width, &height, &dpi);
        image.ResizeTo(width, height, dpi);
    }
}
BENCHMARK(BM_ImageSize)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
