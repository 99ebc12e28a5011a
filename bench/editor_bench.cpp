// Pictavo's document on a 24-megapixel JPEG, driven through the calls its commands make: open,
// a quarter turn, a save in place, one pixel step (a mosaic, with the snapshot it writes), an
// undo after ten pixel steps (which rebuilds the picture from the original by replaying nine of
// them), Image Size to half the pixels, and what a slider's preview step and a makeup dab cost
// the image view: the value or the dab, the view's window-size copy brought up to date, and
// that copy painted into a backing image as the view's paint does. bench/run prints these
// beside vips and ImageMagick. The picture is KOVANTA_BENCH_IMAGE, or one made here once.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>

#include "editor/imageopenjob.h"
#include "editor/imagesizemodel.h"
#include "editor/pictavodoc.h"
#include "editor/pictavoview.h"
#include "editor/previewimage.h"
#include "editor/tooltracker.h"
#include "editor/zoomsteps.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "imaging/paint.h"
#include "platform/gdi/dc.h"

namespace {

namespace ed = kovanta::editor;
namespace img = kovanta::imaging;

constexpr int kMosaicTool = 3;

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

// A document with the picture open, as the editor holds it after File Open.
void OpenInto(CPictavoDoc& doc, const std::string& path) {
    if (!doc.OnOpenDocument(path.c_str())) throw std::runtime_error("cannot open " + path);
    doc.m_strPathName = path.c_str();
}

CPictavoDoc& Opened() {
    static CPictavoDoc doc;
    if (!doc.IsLoaded()) OpenInto(doc, Picture());
    return doc;
}

// Ten mosaic cells of 400 pixels spread over the picture, as a user applies them one by one.
RECT MosaicRect(int i) {
    return RECT{i * 500, i * 300, i * 500 + 400, i * 300 + 400};
}

void BM_Open(benchmark::State& state) {
    const std::string path = Picture();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CPictavoDoc>();
        state.ResumeTiming();
        if (!doc->OnOpenDocument(path.c_str())) state.SkipWithError("the open failed");
        state.PauseTiming();  // the document's destruction is not the open
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the user waits for when the window opens the picture: the open's job makes its reduced
// first picture for a 1,600 x 1,200 window, and the picture is painted fitted into a backing
// image of that window. The whole picture decodes on after it; its stop is not timed.
void BM_OpenToFirstPicture(benchmark::State& state) {
    const std::string path = Picture();
    constexpr int kWidth = 1600, kHeight = 1200;
    QImage backing(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc;
    dc.Attach(kovanta::CreateImageDC(&backing));
    for (auto _ : state) {
        std::mutex lock;
        std::condition_variable woke;
        auto job = std::make_unique<ed::ImageOpenJob>(path, kWidth, [&] {
            std::lock_guard<std::mutex> guard(lock);
            woke.notify_all();
        });
        std::shared_ptr<const img::Bitmap> first;
        {
            std::unique_lock<std::mutex> wait(lock);
            woke.wait(wait, [&] { return (first = job->FirstPicture()) || job->IsDone(); });
        }
        if (!first) {
            state.SkipWithError("no first picture");
            break;
        }
        const SIZE fitted = ed::FittedSize(first->Width(), first->Height(), kWidth, kHeight);
        const RECT all{0, 0, kWidth, kHeight};
        img::PaintBitmap(dc, *first, RECT{0, 0, fitted.cx, fitted.cy}, &all);
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
    ::DeleteDC(dc.Detach());
}
BENCHMARK(BM_OpenToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Rotate(benchmark::State& state) {
    CPictavoDoc& doc = Opened();
    for (auto _ : state) doc.OnRotateCW();
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond)->Iterations(4);

// File Save over the open file: the composed picture written atomically at the quality the
// document writes in place.
void BM_Save(benchmark::State& state) {
    const std::string copy = "/tmp/kovanta-editor-bench-save.jpg";
    std::filesystem::copy_file(Picture(), copy, std::filesystem::copy_options::overwrite_existing);
    CPictavoDoc doc;
    OpenInto(doc, copy);
    for (auto _ : state) {
        state.PauseTiming();
        doc.OnRotateCW();  // a change to save
        state.ResumeTiming();
        if (!doc.SaveInPlace()) state.SkipWithError("the save failed");
    }
    std::filesystem::remove(copy);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

// One pixel step as the mosaic tool applies it: the cells and the step's snapshot.
void BM_PixelStep(benchmark::State& state) {
    CPictavoDoc& doc = Opened();
    int i = 0;
    for (auto _ : state) {
        if (!doc.ApplyTool(kMosaicTool, MosaicRect(i++ % 10))) state.SkipWithError("no step");
    }
}
BENCHMARK(BM_PixelStep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoAfterTenPixelSteps(benchmark::State& state) {
    CPictavoDoc doc;
    OpenInto(doc, Picture());
    for (int i = 0; i < 10; ++i) doc.ApplyTool(kMosaicTool, MosaicRect(i));
    if (doc.Image().UndoPosition() != 10) state.SkipWithError("the ten steps were not recorded");
    for (auto _ : state) {
        doc.OnEditUndo();
        state.PauseTiming();
        if (doc.Image().UndoPosition() != 9) state.SkipWithError("the undo did not step back");
        doc.OnEditRedo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoAfterTenPixelSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The image view fitted into a 1,600 x 1,200 window: the part of its paint that lands in the
// backing image, for the window pixels `clip`.
class FittedView {
public:
    explicit FittedView(const CPictavoDoc& doc)
        : picture_{doc.Image().Working().Width(), doc.Image().Working().Height()},
          shown_(ed::FittedSize(int(picture_.cx), int(picture_.cy), 1600, 1200)),
          backing_(int(shown_.cx), int(shown_.cy), QImage::Format_RGB32) {
        backing_.fill(0);
        dc_.Attach(kovanta::CreateImageDC(&backing_));
    }
    ~FittedView() { ::DeleteDC(dc_.Detach()); }

    double Zoom() const { return 100.0 * double(shown_.cx) / double(picture_.cx); }
    SIZE Shown() const { return shown_; }

    void Paint(const CPictavoDoc& doc, const RECT& clip) {
        const img::Bitmap& shown = preview_.Get(doc.Image(), RECT{0, 0, picture_.cx, picture_.cy}, shown_);
        img::PaintBitmap(dc_, shown, RECT{0, 0, shown_.cx, shown_.cy}, &clip);
    }
    void Paint(const CPictavoDoc& doc) { Paint(doc, RECT{0, 0, shown_.cx, shown_.cy}); }
    ed::PreviewImage& Preview() { return preview_; }

private:
    SIZE picture_;
    SIZE shown_;
    QImage backing_;
    CDC dc_;
    ed::PreviewImage preview_;
};

// A slider step: the adjustment panel's preview value, then the view's paint.
void BM_PreviewStep(benchmark::State& state) {
    CPictavoDoc& doc = Opened();
    FittedView view(doc);
    view.Paint(doc);
    int value = 0;
    for (auto _ : state) {
        value = value % 900 + 100;
        doc.PreviewValue(ed::kValueBrightness, value);
        view.Paint(doc);
    }
    doc.PreviewValue(ed::kValueBrightness, 0);
}
BENCHMARK(BM_PreviewStep)->Unit(benchmark::kMillisecond)->Iterations(20);

// One dab of the largest finger and the view's repaint of just that dab.
void BM_Dab(benchmark::State& state) {
    CPictavoDoc& doc = Opened();
    FittedView view(doc);
    view.Paint(doc);
    const int size = 2 * CPictavoView::kFingerInflation[3];
    const int width = doc.Image().Working().Width();
    int x = 100;
    for (auto _ : state) {
        x = (x + 37) % (width - 100) + 50;
        const RECT dab = doc.Image().PaintDab({x, 2000, RGB(200, 80, 90), size});
        view.Preview().AddChanged(dab);
        RECT client = ed::BitmapToClient(dab, POINT{0, 0}, view.Zoom());
        InflateRect(&client, 2, 2);
        view.Paint(doc, client);
    }
    doc.CommitMakeup();
}
BENCHMARK(BM_Dab)->Unit(benchmark::kMillisecond)->Iterations(50);

// Image Size to half the pixels as the dialog leaves it: the size model with the proportions
// free and 50 percent typed into both pixel fields, then the document's resize (one undo step).
void BM_ImageSize(benchmark::State& state) {
    const ed::ImageSizeHandler previous =
        ed::SetImageSizeHandler([](int width, int height, int dpi, ed::ImageSizeChoice* choice) {
            ed::ImageSizeModel model{unsigned(width), unsigned(height), unsigned(dpi)};
            model.SetConstrained(false);
            model.SetField(true, ed::kFieldPixelWidth, 50, ed::kUnitPercent);
            model.SetField(true, ed::kFieldPixelHeight, 50, ed::kUnitPercent);
            model.GetResult(&choice->width, &choice->height, &choice->dpi);
            return true;
        });
    CPictavoDoc& doc = Opened();
    const int width = doc.Image().Working().Width();
    for (auto _ : state) {
        doc.OnImageSize();
        state.PauseTiming();
        if (doc.Image().Working().Width() != width / 2) state.SkipWithError("not half the width");
        doc.OnEditUndo();
        state.ResumeTiming();
    }
    ed::SetImageSizeHandler(previous);
}
BENCHMARK(BM_ImageSize)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
