// The list view and the tree view against a plain QListView and QTreeView doing the same work:
// inserting 10,000 items, sorting them by a value and painting the list; inserting 5,000
// subfolders under a folder, opening it and painting the tree. Run:
// build/<dir>/bench/views_bench; it ends with the ratios ours / Qt's (target: 1 or less), of
// the real and of the processor time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/ratioreporter.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/treectrl.h"
#include "tests/support/render.h"

namespace {

constexpr int kItems = 10000;
constexpr int kFolders = 5000;
constexpr int kWidth = 400;
constexpr int kHeight = 600;

// The factor 7919 shares no divisor with 10,000, so the numbers are shuffled without repeats: i =
// 0, 1, 2 give IMG_0.jpg, IMG_7919.jpg and IMG_5838.jpg. The largest product, 9999 * 7919, is
// about 79 million and fits an int.
std::string Label(int i) {
    return "IMG_" + std::to_string((i * 7919) % kItems) + ".jpg";
}

// Compares the items' parameters, not their labels. A result of 1 puts a after b, so 3 against 8
// gives 1 and the 8 comes first.
int Descending(LPARAM a, LPARAM b, LPARAM) {
    return a < b ? 1 : a > b ? -1 : 0;
}
int Ascending(LPARAM a, LPARAM b, LPARAM) {
    return -Descending(a, b, 0);
}

// ---- ours ---------------------------------------------------------------------------------

struct OurList {
    // The destructor's body runs before the members go, so the parent's window is destroyed while
    // the list object still exists.
    CWnd parent;
    CListCtrl list;
    OurList() {
        parent.CreateEx(0, nullptr, "bench", WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, kWidth, kHeight}, &parent, 1);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
        list.InsertColumn(1, "Size", LVCFMT_RIGHT, 100);
    }
    ~OurList() { parent.DestroyWindow(); }
    void Fill() {
        for (int i = 0; i < kItems; ++i) {
            // The item's parameter repeats the number in its label, which gives SortItems a plain
            // integer to compare; QtList keeps the same number under Qt::UserRole.
            list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, Label(i).c_str(), 0, 0, 0, (i * 7919) % kItems);
            list.SetItemText(i, 1, "812 KB");
        }
    }
};

void BM_ListInsert_Ours(benchmark::State& state) {
    // Only Fill is timed: the windows are built and torn down with the timer stopped. It has to
    // run again before the loop turns, as the library expects a running timer there.
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<OurList>();
        state.ResumeTiming();
        list->Fill();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

void BM_ListSort_Ours(benchmark::State& state) {
    OurList list;
    list.Fill();
    // Each round sorts the other way, so that every sort moves every item.
    bool down = true;
    for (auto _ : state) {
        list.list.SortItems(down ? Descending : Ascending, 0);
        down = !down;
    }
}

void BM_ListPaint_Ours(benchmark::State& state) {
    OurList list;
    list.Fill();
    for (auto _ : state) benchmark::DoNotOptimize(kovanta::test::RepaintedImage(list.list));
}

void BM_TreeExpand_Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CWnd parent;
        parent.CreateEx(0, nullptr, "bench", WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, nullptr, 0);
        auto tree = std::make_unique<CTreeCtrl>();
        tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                     RECT{0, 0, kWidth, kHeight}, &parent, 1);
        const HTREEITEM folder = tree->InsertItem("Pictures");
        state.ResumeTiming();
        // The subfolders go in while the folder is still closed; inserting, opening and one
        // painting are timed together, as in BM_TreeExpand_Qt.
        for (int i = 0; i < kFolders; ++i) tree->InsertItem(Label(i).c_str(), folder);
        tree->Expand(folder, TVE_EXPAND);
        benchmark::DoNotOptimize(kovanta::test::RepaintedImage(*tree));
        state.PauseTiming();
        parent.DestroyWindow();
        tree.reset();
        state.ResumeTiming();
    }
}

// ---- Qt's -------------------------------------------------------------------------------------

QImage Render(QWidget& view) {
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    return image;
}

// Members are destroyed in reverse order, so the view goes before the model it shows.
struct QtList {
    QStandardItemModel model;
    QListView view;
    QtList() {
        view.resize(kWidth, kHeight);
        view.setModel(&model);
        view.show();
        // Sorts by the number and not by the text, which would put IMG_10.jpg before IMG_9.jpg.
        model.setSortRole(Qt::UserRole);
    }
    void Fill() {
        for (int i = 0; i < kItems; ++i) {
            auto* item = new QStandardItem(QString::fromStdString(Label(i)));
            item->setData((i * 7919) % kItems, Qt::UserRole);
            model.appendRow(item);
        }
        // The view leaves part of its work to the event loop; running it here keeps that work
        // inside the timed part.
        QApplication::processEvents();
    }
};

void BM_ListInsert_Qt(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<QtList>();
        state.ResumeTiming();
        list->Fill();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

void BM_ListSort_Qt(benchmark::State& state) {
    QtList list;
    list.Fill();
    bool down = true;
    for (auto _ : state) {
        list.model.sort(0, down ? Qt::DescendingOrder : Qt::AscendingOrder);
        QApplication::processEvents();
        down = !down;
    }
}

void BM_ListPaint_Qt(benchmark::State& state) {
    QtList list;
    list.Fill();
    for (auto _ : state) benchmark::DoNotOptimize(Render(list.view));
}

void BM_TreeExpand_Qt(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QStandardItemModel>();
        auto view = std::make_unique<QTreeView>();
        view->resize(kWidth, kHeight);
        view->setModel(model.get());
        view->show();
        auto* folder = new QStandardItem(QStringLiteral("Pictures"));
        model->appendRow(folder);
        state.ResumeTiming();
        for (int i = 0; i < kFolders; ++i) folder->appendRow(new QStandardItem(QString::fromStdString(Label(i))));
        view->expand(folder->index());
        QApplication::processEvents();
        benchmark::DoNotOptimize(Render(*view));
        state.PauseTiming();
        // The view goes first, as it refers to the model without owning it.
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
}

// The ratios in main are looked up by these names, so each pair must keep the endings _Ours and
// _Qt. An added argument or minimum time would change the reported name, and the ratio would print
// as -1.00. The unit changes only the table.
BENCHMARK(BM_ListInsert_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListInsert_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSort_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSort_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPaint_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeExpand_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeExpand_Qt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt chooses its platform in this constructor, so the variable has to be set before it; the 0
    // above keeps a value the environment already has. Qt also takes its own options out of argv
    // before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOurs / Qt's                           real   processor   target\n");
    for (const char* work : {"ListInsert", "ListSort", "ListPaint", "TreeExpand"}) {
        const std::string ours = std::string("BM_") + work + "_Ours";
        const std::string qt = std::string("BM_") + work + "_Qt";
        // Gives -1 when either benchmark has no result, as when a command-line filter left it out,
        // or when Qt's time is 0. Times of 12 and 16 give 0.75.
        auto ratio = [&](const std::map<std::string, double>& times) {
            const auto a = times.find(ours), b = times.find(qt);
            return a != times.end() && b != times.end() && b->second > 0 ? a->second / b->second : -1.0;
        };
        std::printf("  %-30s %6.2f %9.2f   <=1\n", work, ratio(reporter.perIteration),
                    ratio(reporter.cpuPerIteration));
    }
    benchmark::Shutdown();
    // The target is only printed: a ratio above 1 still ends with 0.
    return 0;
}
