// The album view on a 50- and a 500-page album of generated photos (two per page): opening the
// album to its first paint (the visible cells decoded), and scrolling through it to the end (every
// cell decoded at the page cell size), against vipsthumbnail making thumbnails of the same photos
// at the same size. The ratios are printed after the table.
// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/albumview_bench
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "album/albumdoc.h"
#include "album/thumbnailsource.h"
#include "albumview/albumview.h"
#include "bench/ratioreporter.h"
#include "data/ids/kovanta.h"
#include "platform/ui/messagebox.h"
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

// Photos and albums, made once: a photo for every cell, so nothing is decoded twice.
struct Fixture {
    std::vector<std::string> photos;
    std::map<int, std::string> albums;
};
Fixture& TheFixture() {
    static Fixture fixture = [] {
        Fixture f;
        const std::string folder = BenchFolder();
        ::mkdir(folder.c_str(), 0755);
        f.photos = kovanta::fixture::WritePhotos(folder + "/photos", 2 * kPageCounts[1], 640, 427);
        for (const int pages : kPageCounts) {
            const std::string path = folder + "/album" + std::to_string(pages) + ".abm";
            if (!kovanta::fixture::WriteAlbum(path, f.photos, pages)) std::exit(1);
            f.albums[pages] = path;
        }
        return f;
    }();
    return fixture;
}

// An album view in its container showing the album at `path`, at Fit Width.
class OpenAlbum {
public:
    explicit OpenAlbum(const std::string& path) {
        doc_.m_bAutoDelete = FALSE;
        ok_ = doc_.OnOpenDocument(path.c_str()) &&
              top_.CreateEx(0, nullptr, "bench", WS_POPUP, RECT{0, 0, kPaneWidth, kPaneHeight},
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
        // Decoded on this thread, so that a paint ends with its cells' bitmaps.
        kovanta::CThumbnailSource::Install(nullptr);
        container_->SetView(view_);
        container_->CreateScrollBars();
        view_->OnInitialUpdate();
        view_->OnViewZoom(ID_ALBUM_ZOOM_FIT_WIDTH);
    }
    ~OpenAlbum() { top_.DestroyWindow(); }
    bool ok() const { return ok_; }
    CAlbumView* view() const { return view_; }
    SIZE cell() const { return view_->GetItemSize(); }

private:
    CAlbumDoc doc_;
    CWnd top_;
    CAlbumContainer* container_ = nullptr;
    CAlbumView* view_ = nullptr;
    bool ok_ = false;
};

void BM_OpenToFirstPaint(benchmark::State& state) {
    const std::string& path = TheFixture().albums[int(state.range(0))];
    for (auto _ : state) {
        OpenAlbum album(path);
        if (!album.ok()) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(kovanta::test::RepaintedImage(*album.view()).constBits());
    }
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ScrollThrough(benchmark::State& state) {
    const std::string& path = TheFixture().albums[int(state.range(0))];
    for (auto _ : state) {
        OpenAlbum album(path);
        if (!album.ok()) state.SkipWithError("open failed");
        CAlbumView* view = album.view();
        const int total = view->GetTotalSize().cy;
        for (int y = 0; y <= total; y += kPaneHeight / 2) {
            view->ScrollToPosition(POINT{0, y});
            benchmark::DoNotOptimize(kovanta::test::RepaintedImage(*view).constBits());
        }
    }
}
BENCHMARK(BM_ScrollThrough)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// vipsthumbnail on the photos of the album's cells, at the album view's cell size.
void BM_VipsThumbnail(benchmark::State& state) {
    const int pages = int(state.range(0));
    const SIZE cell = OpenAlbum(TheFixture().albums[pages]).cell();
    const std::string out = BenchFolder() + "/thumbs";
    ::mkdir(out.c_str(), 0755);
    std::vector<std::string> args = {"vipsthumbnail", "--size",
                                     std::to_string(cell.cx) + "x" + std::to_string(cell.cy),
                                     "-o", out + "/%s.jpg"};
    for (int i = 0; i < 2 * pages; ++i) args.push_back(TheFixture().photos[size_t(i)]);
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
}
BENCHMARK(BM_VipsThumbnail)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kovanta::ui::SetMessageBoxHandler([](HWND, const std::string& text, const std::string&, UINT) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return IDOK;
    });
    TheFixture();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int pages : kPageCounts) {
        const std::string arg = "/" + std::to_string(pages);
        const double vips = reporter.perIteration["BM_VipsThumbnail" + arg];
        if (vips <= 0) continue;
        std::printf("%d pages: scroll through / vipsthumbnail: %.2f, first paint / vipsthumbnail: %.2f\n",
                    pages, reporter.perIteration["BM_ScrollThrough" + arg] / vips,
                    reporter.perIteration["BM_OpenToFirstPaint" + arg] / vips);
    }
    const std::vector<std::string> rm = {"rm", "-rf", BenchFolder()};
    std::vector<char*> argv2;
    for (const std::string& a : rm) argv2.push_back(const_cast<char*>(a.c_str()));
    argv2.push_back(nullptr);
    pid_t pid;
    if (::posix_spawnp(&pid, "rm", nullptr, nullptr, argv2.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
    benchmark::Shutdown();
    return 0;
}
