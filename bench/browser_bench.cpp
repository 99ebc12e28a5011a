// The thumbnail pane on a folder of photos, once, the way the program shows it: from the
// request to show the folder until the sorted list stands, and until every thumbnail has
// loaded; then the process's peak memory. bench/browser runs it beside vipsheader and
// vipsthumbnail on the same files. Usage: browser_bench <folder> <image count>
#include <sys/resource.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "album/imageitem.h"
#include "browser/browserservices.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "platform/ui/wnd.h"
#include "tests/support/pump.h"

namespace {

// The shell as the pane sees it: the folder, and when loading ends.
class BenchShell : public CNoBrowserServices {
public:
    std::string folder;
    bool ended = false;
    std::string GetWorkPath() override { return folder; }
    void EndProgress() override { ended = true; }
};

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: browser_bench <folder> <image count>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    BenchShell shell;
    shell.folder = argv[1];
    const int count = std::atoi(argv[2]);
    kovanta::SetBrowserServices(&shell);
    CWnd parent;
    parent.CreateEx(0, nullptr, "bench", WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0);
    auto* pane = new CThumbContainer;  // deleted with its window
    pane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1000, 700}, &parent, 1, nullptr);
    kovanta::test::PumpPending();
    CThumbListCtrl& list = *pane->GetListCtrl();

    const auto start = std::chrono::steady_clock::now();
    pane->Refresh();
    const std::chrono::minutes limit(30);
    if (!kovanta::test::PumpUntil([&] { return list.GetItemCount() == count; }, limit)) {
        std::fprintf(stderr, "the list holds %d of %d files\n", list.GetItemCount(), count);
        return 1;
    }
    const double listMs = MsSince(start);
    if (!kovanta::test::PumpUntil([&] { return shell.ended; }, limit)) return 1;
    const double thumbsMs = MsSince(start);
    int failed = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        failed += list.GetItemAt(i)->GetLoadState() != CImageItem::LS_LOADED;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("list_ms %.0f\nthumbs_ms %.0f\npeak_kb %ld\nfailed %d\n", listMs, thumbsMs,
                usage.ru_maxrss, failed);
    parent.DestroyWindow();
    kovanta::SetBrowserServices(nullptr);
    return failed == 0 ? 0 : 1;
}
