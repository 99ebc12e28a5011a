// The album view on a 50- and a 500-page album of camera-size photos (two per page): opening the
// album to its first paint (the visible cells decoded by the view's decoder threads and drawn),
// and scrolling through it to the end without waiting, until every cell is decoded at its
// place's size, against vipsthumbnail making thumbnails of the same files at
// the same size: for the first paint the files the paint decoded, for the scroll every cell's
// file in the album's order. Each iteration opens the album afresh, so no thumbnail is reused
// across iterations, and vipsthumbnail runs without its operation cache, so it reuses none either;
// the number of thumbnails each side made is printed and checked to be the same.
// The photos are the JPEGs of the folder KOVANTA_BENCH_PHOTOS (bench/run passes its 12- and
// 24-megapixel ones) or, without it, six 12-megapixel photos made here; the cells take them in
// turn. The ratios are printed after the table.
// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/albumview_bench
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "album/albumdoc.h"
#include "album/cellcodec.h"
#include "album/thumbnailsource.h"
#include "album/thumbnailworker.h"
#include "albumview/albumview.h"
#include "bench/ratioreporter.h"
#include "data/ids/kovanta.h"
#include "platform/ui/messagebox.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tools/albumfixture/fixturealbum.h"
#include "uikit/albumcontainer.h"

extern char** environ;

namespace {

constexpr int kPageCounts[] = {50, 500};
constexpr int kPaneWidth = 800, kPaneHeight = 600;

std::string BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/kovanta-albumview-bench-" +
           std::to_string(::getpid());
}

// The JPEG files of `folder`, sorted by name.
std::vector<std::string> JpegsIn(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
                files.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Photos and albums, made once; the cells take the photos in turn.
struct Fixture {
    std::vector<std::string> photos;
    std::map<int, std::string> albums;
};
Fixture& TheFixture() {
    static Fixture fixture = [] {
        Fixture f;
        const std::string folder = BenchFolder();
        ::mkdir(folder.c_str(), 0755);
        if (const char* given = std::getenv("KOVANTA_BENCH_PHOTOS"); given && *given)
            f.photos = JpegsIn(given);
        else
            f.photos = kovanta::fixture::WritePhotos(folder + "/photos", 6, 4000, 3000);
        if (f.photos.empty()) {
            std::fprintf(stderr, "no photos\n");
            std::exit(1);
        }
        for (const int pages : kPageCounts) {
            const std::string path = folder + "/album" + std::to_string(pages) + ".abm";
            if (!kovanta::fixture::WriteAlbum(path, f.photos, pages)) std::exit(1);
            f.albums[pages] = path;
        }
        return f;
    }();
    return fixture;
}

// The photo of every cell that shows one, in the album's order (the fixture album's first page
// has a missing file in its second cell and the second page a broken one in its first).
std::vector<std::string> CellPhotos(int pages) {
    const std::vector<std::string>& photos = TheFixture().photos;
    std::vector<std::string> files;
    for (int i = 0; i < 2 * pages; ++i)
        if (i != 1 && i != 2) files.push_back(photos[size_t(i) % photos.size()]);
    return files;
}

// The library's codec, counting the thumbnails it makes and keeping the largest box asked for.
class CountingCodec : public CImagingCellCodec {
public:
    int LoadThumbnail(const std::string& path, int width, int height, const std::atomic<bool>* stop,
                      kovanta::imaging::Bitmap& out) override {
        const int result = CImagingCellCodec::LoadThumbnail(path, width, height, stop, out);
        if (result == 1) {
            // The view's decoders call here at once.
            std::lock_guard<std::mutex> guard(boxLock);
            ++made;
            box.cx = std::max<LONG>(box.cx, width);
            box.cy = std::max<LONG>(box.cy, height);
        }
        return result;
    }
    std::atomic<int> made{0};
    std::mutex boxLock;
    SIZE box{0, 0};
};
CountingCodec g_codec;

// What our side made per iteration, by page count: the vipsthumbnail rows make as many.
std::map<int, int> g_firstPaintThumbs, g_scrollThumbs;

// An album view in its container showing the album at `path`, at Fit Width.
class OpenAlbum {
public:
    // The window is shown: a hidden one paints nothing, and nothing would be decoded.
    explicit OpenAlbum(const std::string& path) {
        doc_.m_bAutoDelete = FALSE;
        ok_ = doc_.OnOpenDocument(path.c_str()) &&
              top_.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, kPaneWidth, kPaneHeight},
                            nullptr, 0);
        CCreateContext context;
        context.m_pCurrentDoc = &doc_;
        container_ = new CAlbumContainer;
        view_ = new CAlbumView;
        ok_ = ok_ &&
              container_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                 RECT{0, 0, kPaneWidth, kPaneHeight}, &top_, 1, &context) &&
              view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                            RECT{0, 0, kPaneWidth, kPaneHeight}, container_, 2, &context);
        if (!ok_) return;
        // The view's own worker decodes, as in the program; Settle waits for it.
        worker_ = dynamic_cast<kovanta::CThumbnailWorker*>(&kovanta::CThumbnailSource::Current());
        ok_ = worker_ != nullptr;
        container_->SetView(view_);
        container_->CreateScrollBars();
        view_->OnInitialUpdate();
        view_->OnViewZoom(ID_ALBUM_ZOOM_FIT_WIDTH);
    }
    ~OpenAlbum() { top_.DestroyWindow(); }
    bool ok() const { return ok_; }
    // Waits until every load the view asked for has ended and the view has taken the news, then
    // paints it once more: the view as the user sees it when the decoders are done.
    void Settle() {
        kovanta::test::PumpUntil([&] { return !worker_->IsBusy(); }, std::chrono::minutes(10));
        kovanta::test::PumpPending();
        benchmark::DoNotOptimize(kovanta::test::RepaintedImage(*view_).constBits());
    }
    CAlbumView* view() const { return view_; }
    SIZE cell() const { return view_->GetItemSize(); }

private:
    CAlbumDoc doc_;
    CWnd top_;
    CAlbumContainer* container_ = nullptr;
    CAlbumView* view_ = nullptr;
    kovanta::CThumbnailWorker* worker_ = nullptr;
    bool ok_ = false;
};

void BM_OpenToFirstPaint(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string& path = TheFixture().albums[pages];
    int made = 0;
    for (auto _ : state) {
        const int before = g_codec.made;
        OpenAlbum album(path);
        if (!album.ok()) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(kovanta::test::RepaintedImage(*album.view()).constBits());
        album.Settle();
        made = g_codec.made - before;
    }
    g_firstPaintThumbs[pages] = made;
    state.counters["thumbs"] = made;
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ScrollThrough(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string& path = TheFixture().albums[pages];
    int made = 0;
    for (auto _ : state) {
        const int before = g_codec.made;
        OpenAlbum album(path);
        if (!album.ok()) state.SkipWithError("open failed");
        CAlbumView* view = album.view();
        const int total = view->GetTotalSize().cy;
        for (int y = 0; y <= total; y += kPaneHeight / 2) {
            view->ScrollToPosition(POINT{0, y});
            benchmark::DoNotOptimize(kovanta::test::RepaintedImage(*view).constBits());
            // The loads that ended meanwhile are drawn; the scroll goes on without waiting.
            kovanta::test::PumpPending();
        }
        album.Settle();
        made = g_codec.made - before;
    }
    g_scrollThumbs[pages] = made;
    state.counters["thumbs"] = made;
}
BENCHMARK(BM_ScrollThrough)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// vipsthumbnail, without its operation cache, on `files` at the largest box the cells asked for.
void RunVipsThumbnail(benchmark::State& state, const std::vector<std::string>& files,
                      int expected) {
    if (int(files.size()) != expected) {
        state.SkipWithError("our side made another number of thumbnails: not the same work");
        return;
    }
    const std::string out = BenchFolder() + "/thumbs";
    ::mkdir(out.c_str(), 0755);
    std::vector<std::string> args = {
        "vipsthumbnail", "--vips-cache-max=0", "--size",
        std::to_string(g_codec.box.cx) + "x" + std::to_string(g_codec.box.cy), "-o",
        out + "/%s.jpg"};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid;
        if (::posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("vipsthumbnail is not installed (tools/packages.sh bench)");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vipsthumbnail failed");
    }
    state.counters["thumbs"] = double(files.size());
}

// The files the first paint decoded: the first cells' photos.
void BM_VipsFirstPaint(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int made = g_firstPaintThumbs[pages];
    std::vector<std::string> files = CellPhotos(pages);
    files.resize(std::min(files.size(), size_t(made)));
    RunVipsThumbnail(state, files, made);
}
BENCHMARK(BM_VipsFirstPaint)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Every cell's photo, as the scroll decodes them.
void BM_VipsThumbnail(benchmark::State& state) {
    const int pages = int(state.range(0));
    RunVipsThumbnail(state, CellPhotos(pages), g_scrollThumbs[pages]);
}
BENCHMARK(BM_VipsThumbnail)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kovanta::ui::SetMessageBoxHandler([](HWND, const std::string& text, const std::string&, UINT) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return IDOK;
    });
    CCellCodec::Install(&g_codec);
    TheFixture();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The targets: scrolling at half of vipsthumbnail's time or less, the first paint no
    // slower than it was with one decoder.
    const std::map<int, const char*> firstPaintTarget = {{50, "<=0.45"}, {500, "<=0.63"}};
    for (const int pages : kPageCounts) {
        const std::string arg = "/" + std::to_string(pages);
        const double vips = reporter.perIteration["BM_VipsThumbnail" + arg];
        const double vipsFirst = reporter.perIteration["BM_VipsFirstPaint" + arg];
        if (vips > 0)
            std::printf("%d pages: scroll through / vipsthumbnail (%d thumbnails): %.2f (<=0.5)\n",
                        pages, g_scrollThumbs[pages],
                        reporter.perIteration["BM_ScrollThrough" + arg] / vips);
        if (vipsFirst > 0)
            std::printf("%d pages: first paint / vipsthumbnail (%d thumbnails): %.2f (%s)\n", pages,
                        g_firstPaintThumbs[pages],
                        reporter.perIteration["BM_OpenToFirstPaint" + arg] / vipsFirst,
                        firstPaintTarget.at(pages));
    }
    const std::vector<std::string> rm = {"rm", "-rf", BenchFolder()};
    std::vector<char*> argv2;
    for (const std::string& a : rm) argv2.push_back(const_cast<char*>(a.c_str()));
    argv2.push_back(nullptr);
    pid_t pid;
    if (::posix_spawnp(&pid, "rm", nullptr, nullptr, argv2.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
    benchmark::Shutdown();
    CCellCodec::Install(nullptr);
    return 0;
}
