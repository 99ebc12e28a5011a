// Opening and saving an album of about 100,000 items (7,692 pages of 12 photos), each timed
// against a plain read of the same file's bytes; the ratios are printed after the table.
// Run: build/<dir>/bench/album_bench
#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/imageitem.h"
#include "album/layout.h"
#include "platform/core/files.h"
#include "platform/ui/messagebox.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// With 12 photos each, 7692 pages make 7692 * 13 = 99,996 pages and photos; main prints one more,
// 99,997.
constexpr int kPages = 7692;
constexpr int kPhotosPerPage = 12;

// The process id keeps runs going on at the same time apart, and an unset or empty TMPDIR falls
// back to /tmp. The result serves only as a name prefix here, so no folder is made.
std::string BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/kovanta-album-bench-" +
           std::to_string(::getpid());
}

const std::string& AlbumPath() {
    static const std::string path = BenchFolder() + ".abm";
    return path;
}

std::unique_ptr<CAlbumDoc> MakeDocument() {
    auto doc = std::make_unique<CAlbumDoc>();
    // Keeps the framework from deleting the document on close, since the unique_ptr owns it.
    doc->m_bAutoDelete = FALSE;
    return doc;
}

// Writes the album once: every photo with a path and a caption of typical length.
void WriteAlbum() {
    std::vector<CLItem> places;
    for (int i = 0; i < kPhotosPerPage; ++i) {
        // Four columns by three rows: photo 5 starts at x 250, y 460. The last caption ends at 920
        // + 450 = 1370, inside the page height of 1400.
        const int x = (i % 4) * 250, y = (i / 4) * 460;
        places.emplace_back(RECT{x + 10, y + 10, x + 240, y + 400},
                            RECT{x + 10, y + 400, x + 240, y + 450});
    }
    // CLayout gets a pointer without a count, so a default item follows the twelve places.
    places.emplace_back();
    const CLayout layout(places.data(), 1000, 1400);
    auto doc = MakeDocument();
    for (int p = 0; p < kPages; ++p) {
        auto page = std::make_unique<CAlbumPage>(doc.get());
        page->BuildFromLayout(&layout, 0, doc.get());
        for (int c = 0; c < page->GetCellCount(); ++c) {
            CImageItem* cell = page->GetCell(c);
            cell->SetFilePath("/home/someone/Pictures/2026/Holiday/IMG_" +
                              std::to_string(100000 + p * kPhotosPerPage + c) + ".jpg");
            cell->SetText("Day " + std::to_string(p % 30 + 1) + " by the sea");
        }
        doc->InsertPageAt(doc->GetPageCount(), page.release());
    }
    // Every benchmark needs this file, so a failed write ends the program.
    if (!doc->OnSaveDocument(AlbumPath().c_str())) {
        std::fprintf(stderr, "cannot write %s\n", AlbumPath().c_str());
        std::exit(1);
    }
}

// The baseline for both ratios: the same bytes with no parsing.
void BM_PlainRead(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) {
        if (!kovanta::ReadWholeFile(AlbumPath(), bytes)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_AlbumOpen(benchmark::State& state) {
    // One document is opened again and again, so later iterations also pay for replacing the pages
    // already loaded.
    auto doc = MakeDocument();
    for (auto _ : state) {
        if (!doc->OnOpenDocument(AlbumPath().c_str())) state.SkipWithError("open failed");
    }
    state.counters["pages"] = doc->GetPageCount();
}
BENCHMARK(BM_AlbumOpen)->Unit(benchmark::kMillisecond);

void BM_AlbumSave(benchmark::State& state) {
    auto doc = MakeDocument();
    // Loaded outside the timed loop, so only saving is measured. Each save writes over the file
    // the other benchmarks read.
    if (!doc->OnOpenDocument(AlbumPath().c_str())) state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!doc->OnSaveDocument(AlbumPath().c_str())) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_AlbumSave)->Unit(benchmark::kMillisecond);

// The console table, and each run's time per iteration kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keyed by name, so a repeated run replaces the earlier time. The three benchmarks must
        // keep the same time unit, or the ratios lose their meaning.
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Messages go to stderr and are answered with IDOK at once, so no dialog can hold up an
    // unattended run.
    kovanta::ui::SetMessageBoxHandler([](HWND, const std::string& text, const std::string&, UINT) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return IDOK;
    });
    // Must come before the benchmarks run, as they all read this file.
    WriteAlbum();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a command-line filter reads as 0 here. Without the baseline the
    // ratios are skipped, which also avoids dividing by zero; without one of the others its ratio
    // prints as 0.0.
    const double read = reporter.times["BM_PlainRead"];
    if (read > 0) {
        std::printf("\n%d items, %s\n", 1 + kPages * (1 + kPhotosPerPage), AlbumPath().c_str());
        std::printf("open / plain read: %.1f\n", reporter.times["BM_AlbumOpen"] / read);
        std::printf("save / plain read: %.1f\n", reporter.times["BM_AlbumSave"] / read);
    }
    ::unlink(AlbumPath().c_str());
    benchmark::Shutdown();
    return 0;
}
