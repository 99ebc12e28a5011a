// Printing a 20-page album of 24-megapixel JPEGs (two photos a page) into a PDF file at 300
// dots per inch, against vipsthumbnail making each of the same 40 photos at its printed pixel
// size. Each side runs in a child process of its own, so that its time and its peak memory
// (the child's maximum resident set) are its own; the best of three runs is printed with the
// ratios. The photos are generated once into a temporary folder.
// Run: build/<dir>/bench/print_bench (vipsthumbnail from libvips-tools for the comparison)
#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/layout.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/gdi/dc.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/printers.h"
#include "platform/ui/printjob.h"

#include <QtGui/QGuiApplication>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace imaging = kovanta::imaging;

constexpr int kPages = 20;
constexpr int kFiles = 4;  // the 40 places take these in turn
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kDpi = 300;
// Two places a page on a 1000 x 1400 layout of Letter paper, each 7.65 x 4.9 inches.
constexpr RECT kPlaces[] = {{50, 50, 950, 675}, {50, 725, 950, 1350}};

struct Outcome {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Runs `work` in a child process; its wall time and peak resident memory.
Outcome InChild(const std::function<int()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) _exit(work());
    Outcome outcome;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakKilobytes = usage.ru_maxrss;
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

Outcome BestOf(int runs, const std::function<int()>& work) {
    Outcome best;
    for (int i = 0; i < runs; ++i) {
        const Outcome run = InChild(work);
        if (!run.ok) return run;
        if (!best.ok || run.seconds < best.seconds) best = run;
    }
    return best;
}

// A camera-like photo: a gradient under noise, so that it compresses as photos do.
int WritePhoto(const std::string& path, int seed) {
    imaging::Bitmap bitmap(kWidth, kHeight, imaging::PixelLayout::Bgr24);
    unsigned noise = 12345u + unsigned(seed);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = int((noise >> 16) & 31) - 16;
            row[3 * x] = std::uint8_t(std::clamp(40 + 160 * x / kWidth + n, 0, 255));
            row[3 * x + 1] = std::uint8_t(std::clamp(60 + 120 * y / kHeight + n + seed * 20, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp(200 - 150 * x / kWidth + n, 0, 255));
        }
    }
    imaging::SaveOptions options;
    options.format = imaging::kFormatJpeg;
    options.qualityFactor = 20;
    imaging::SaveImageFile(bitmap, path, options);
    return 0;
}

int PrintAlbum(const std::vector<std::string>& photos, const std::string& pdf) {
    int argc = 1;
    char name[] = "print_bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    kovanta::ui::SetMessageBoxHandler([](HWND, const std::string& text, const std::string&, UINT) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return IDOK;
    });
    const CLItem places[] = {CLItem(kPlaces[0], RECT{0, 0, 0, 0}),
                             CLItem(kPlaces[1], RECT{0, 0, 0, 0}), CLItem()};
    const CLayout layout(places, 1000, 1400);
    CAlbumDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetPaperSize(8.5, 11);
    int next = 0;
    for (int p = 0; p < kPages; ++p) {
        auto* page = new CAlbumPage(&doc);
        page->BuildFromLayout(&layout, 0, &doc);
        for (int c = 0; c < page->GetCellCount(); ++c)
            page->GetCell(c)->SetFilePath(photos[std::size_t(next++ % kFiles)]);
        doc.InsertPageAt(doc.GetPageCount(), page);
    }
    PRINTDLG pd{};
    pd.Flags = PD_USEDEVMODECOPIES;
    pd.devMode.printerName = kovanta::kPdfPrinterName;
    pd.devMode.paperCode = 1;
    pd.devMode.resolution = kDpi;
    pd.devMode.pdfPath = pdf;
    CDC dc;
    dc.Attach(kovanta::CreatePrinterDC(pd.devMode));
    std::vector<std::string> unprinted;
    if (!doc.PrintPages(&dc, &pd, CAlbumDoc::PRINT_ALL, &unprinted) || !unprinted.empty()) return 1;
    return 0;
}

// vipsthumbnail with each photo at the pixel size it is printed at, one file after another, as
// the album prints them.
int VipsThumbnails(const std::vector<std::string>& photos, const std::string& folder) {
    const int width = (kPlaces[0].right - kPlaces[0].left) * 85 * kDpi / 10000;
    const int height = (kPlaces[0].bottom - kPlaces[0].top) * 110 * kDpi / 14000;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (int i = 0; i < kPages * 2; ++i) {
        std::string in = photos[std::size_t(i % kFiles)];
        std::string out = folder + "/vips-" + std::to_string(i) + ".jpg";
        std::string sizeArg = size;
        char program[] = "vipsthumbnail";
        char sFlag[] = "-s";
        char oFlag[] = "-o";
        char* args[] = {program, sFlag, sizeArg.data(), in.data(), oFlag, out.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, args, environ) != 0) return 1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 1;
    }
    return 0;
}

void Report(const char* what, const Outcome& outcome) {
    if (!outcome.ok) {
        std::printf("  %-34s failed\n", what);
        return;
    }
    std::printf("  %-34s %8.2f s %8.1f MB\n", what, outcome.seconds, outcome.peakKilobytes / 1024.0);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/kovanta-print-bench-XXXXXX";
    const char* folderName = mkdtemp(pattern);
    if (!folderName) return 1;
    const std::string folder = folderName;
    std::vector<std::string> photos;
    for (int i = 0; i < kFiles; ++i) {
        photos.push_back(folder + "/photo-" + std::to_string(i) + ".jpg");
        if (!InChild([&] { return WritePhoto(photos.back(), i); }).ok) return 1;
    }
    const std::string pdf = folder + "/album.pdf";
    std::printf("%d pages of Letter, %d photos of %d x %d pixels, at %d dpi\n", kPages, kPages * 2,
                kWidth, kHeight, kDpi);
    const Outcome ours = BestOf(3, [&] { return PrintAlbum(photos, pdf); });
    const Outcome vips = BestOf(3, [&] { return VipsThumbnails(photos, folder); });
    Report("album printed to PDF", ours);
    Report("vipsthumbnail at the printed size", vips);
    if (ours.ok && vips.ok) {
        std::printf("time ours / vips: %.2f, peak memory ours / vips: %.2f\n",
                    ours.seconds / vips.seconds, double(ours.peakKilobytes) / double(vips.peakKilobytes));
    }
    for (const std::string& path : photos) std::remove(path.c_str());
    std::remove(pdf.c_str());
    for (int i = 0; i < kPages * 2; ++i) std::remove((folder + "/vips-" + std::to_string(i) + ".jpg").c_str());
    rmdir(folder.c_str());
    return 0;
}
