// The thumbnail pane on a folder of photos, the way the program shows it: from the request to
// show the folder until the sorted list stands, until the thumbnails around the view have
// loaded, then a jump to the end of the list and back to its start, each time until the rows in
// view show their thumbnails again; then Select All until the status bar describes it, and the
// process's peak memory. bench/browser runs it beside
// vipsheader and vipsthumbnail on the same files. Usage: browser_bench <folder> <image count>
#include <sys/resource.h>

#include <QtWidgets/QApplication>

#include <algorithm>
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

// The shell as the pane sees it: the folder, how many loading runs ended, and a status bar
// that asks the list what the program's status bar asks (its totals and the one selected item).
class BenchShell : public CNoBrowserServices {
public:
    std::string folder;
    int ends = 0;
    CThumbListCtrl* list = nullptr;
    int statusUpdates = 0;
    int lastSelected = 0;
    double lastSelectedBytes = 0;
    std::string GetWorkPath() override { return folder; }
    void EndProgress() override { ++ends; }
    void UpdateStatusBar() override {
        if (!list) return;
        ++statusUpdates;
        const CThumbListCtrl::SelectionTotals totals = list->GetSelectionTotals();
        lastSelected = totals.selected;
        lastSelectedBytes = totals.selectedBytes;
        if (totals.selected == 1) list->GetItemAt(list->GetNextItem(-1, LVNI_SELECTED));
    }
};

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int CountLoaded(const CThumbListCtrl& list) {
    int loaded = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        loaded += list.GetItemAt(i)->GetLoadState() == CImageItem::LS_LOADED;
    return loaded;
}

// Whether the rows from the top of the view down `rows` rows show their thumbnails.
bool ViewLoaded(const CThumbListCtrl& list, int rows) {
    const int top = list.GetTopIndex();
    for (int i = top; i < std::min(list.GetItemCount(), top + rows); ++i) {
        if (list.GetItemAt(i)->GetLoadState() == CImageItem::LS_NOT_LOADED) return false;
    }
    return true;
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
    shell.list = &list;

    const auto start = std::chrono::steady_clock::now();
    pane->Refresh();
    const std::chrono::minutes limit(30);
    if (!kovanta::test::PumpUntil([&] { return list.GetItemCount() == count; }, limit)) {
        std::fprintf(stderr, "the list holds %d of %d files\n", list.GetItemCount(), count);
        return 1;
    }
    const double listMs = MsSince(start);
    // The rows of the first view: what a person waits for before the pane looks full.
    constexpr int kViewRows = 40;
    if (!kovanta::test::PumpUntil([&] { return ViewLoaded(list, kViewRows); }, limit)) return 1;
    const double viewMs = MsSince(start) - listMs;
    if (!kovanta::test::PumpUntil([&] { return shell.ends > 0; }, limit)) return 1;
    const double thumbsMs = MsSince(start) - listMs;
    const int thumbs = CountLoaded(list);

    // To the end of the list and back: the rows in view load again each time, and the rows left
    // behind give their thumbnails up.
    double backMs = 0;
    for (const int row : {count - 1, 0}) {
        const int ends = shell.ends;
        list.EnsureVisible(row, FALSE);
        list.UpdateWindow();
        const auto jumped = std::chrono::steady_clock::now();
        if (!kovanta::test::PumpUntil([&] { return ViewLoaded(list, kViewRows); }, limit)) return 1;
        backMs = MsSince(jumped);
        kovanta::test::PumpUntil([&] { return shell.ends > ends; }, limit);
    }
    const int keptAtEnd = CountLoaded(list);

    // Select All as the command runs it, until the status bar has described the selection.
    kovanta::test::PumpPending();
    const int updatesBefore = shell.statusUpdates;
    const auto selecting = std::chrono::steady_clock::now();
    pane->OnSelectAll();
    if (!kovanta::test::PumpUntil([&] { return shell.lastSelected == count; }, limit)) return 1;
    const double selectAllMs = MsSince(selecting);
    const int selectAllUpdates = shell.statusUpdates - updatesBefore;
    int failed = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        failed += list.GetItemAt(i)->GetLoadState() == CImageItem::LS_FAILED;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "list_ms %.0f\nview_ms %.0f\nthumbs_ms %.0f\nthumbs %d\nback_ms %.0f\nkept %d\n"
        "budget_mb %zu\npeak_kb %ld\nfailed %d\nselect_all_ms %.1f\n"
        "select_all_updates %d\n",
        listMs, viewMs, thumbsMs, thumbs, backMs, keptAtEnd, list.GetThumbnailBudget() >> 20,
        usage.ru_maxrss, failed, selectAllMs, selectAllUpdates);
    parent.DestroyWindow();
    kovanta::SetBrowserServices(nullptr);
    return failed == 0 ? 0 : 1;
}
