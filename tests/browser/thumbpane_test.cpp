// The thumbnail pane offscreen on real folders of generated images: what it lists and loads,
// how it follows changes made by others, that a stop asked for by the Delete key leaves no
// thumbnail unloaded, what it draws, and its detail view's header and bars.
#include "album/imageitem.h"
#include "browser/browserservices.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "data/ids/kovanta.h"
#include "platform/ui/edit.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/regsettings.h"
#include "uikit/scrollbarcustom.h"

#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace kovanta::test {
namespace {

using namespace std::chrono_literals;

// The shell as the pane sees it: a folder, and a record of the loading progress.
class FakeShell : public CNoBrowserServices {
public:
    std::string folder;
    double total = -1, done = 0;
    int ends = 0;

    int viewMode = 3;

    std::string GetWorkPath() override { return folder; }
    int GetViewMode() override { return viewMode; }
    void SetViewMode(int mode) override { viewMode = mode; }
    void ChangeFolder(const std::string& f) override { folder = f; }
    bool IsActiveView(const CView*) override { return true; }
    void BeginProgress(double t) override { total = t, done = 0; }
    void AddProgress(double d) override { done += d; }
    void EndProgress() override { ++ends; }
    int statusUpdates = 0;
    void UpdateStatusBar() override { ++statusUpdates; }
};

// A click of the left button at a client point of the window, with `modifiers` held, as the
// window system gives it.
void ClickWith(HWND hwnd, POINT at, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = ui::WindowWidget(hwnd);
    ASSERT_NE(widget, nullptr);
    const QPointF local(at.x, at.y);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

class Parent : public CWnd {
public:
    Parent() { CreateEx(0, nullptr, "parent", WS_VISIBLE, RECT{0, 0, 640, 480}, nullptr, 0); }
    ~Parent() override { DestroyWindow(); }
};

class ThumbPaneTest : public testing::Test {
protected:
    void SetUp() override {
        shell_.folder = ScratchPath("photos") + "/";
        std::filesystem::create_directories(shell_.folder);
        previous_ = SetBrowserServices(&shell_);
    }
    void TearDown() override {
        parent_.reset();
        SetBrowserServices(previous_);
    }
    void Write(const std::string& name, const std::string& bytes) {
        WriteFileBytes(shell_.folder + name, bytes);
    }
    static std::string Jpeg(int width, bool exif = false) {
        JpegSpec spec;
        spec.width = width;
        spec.height = 24;
        spec.exifOrientation = exif ? 1 : 0;
        return MakeJpeg(spec).bytes;
    }
    // The pane in a window of its own, showing the folder; `budget` bytes of thumbnails (0: the
    // list's own budget).
    CThumbListCtrl& Open(std::size_t budget = 0) {
        parent_ = std::make_unique<Parent>();
        pane_ = new CThumbContainer;  // a view deletes itself with its window
        EXPECT_TRUE(pane_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 440},
                                  parent_.get(), 9, nullptr));
        PumpPending();
        if (budget) pane_->GetListCtrl()->SetThumbnailBudget(budget);
        pane_->Refresh();
        return *pane_->GetListCtrl();
    }
    std::vector<std::string> Names(const CThumbListCtrl& list) const {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemAt(i)->GetName());
        return names;
    }
    static int IndexOf(const CThumbListCtrl& list, const std::string& name) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemAt(i)->GetName() == name) return i;
        }
        return -1;
    }
    static bool AllLoaded(const CThumbListCtrl& list) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemAt(i)->GetLoadState() == CImageItem::LS_NOT_LOADED) return false;
        }
        return true;
    }
    bool LoadedWith(const CThumbListCtrl& list, int count) {
        return PumpUntil([&] { return shell_.ends > 0 && list.GetItemCount() == count && AllLoaded(list); },
                         10s);
    }

    FakeShell shell_;
    IBrowserServices* previous_ = nullptr;
    std::unique_ptr<Parent> parent_;
    CThumbContainer* pane_ = nullptr;
};

TEST_F(ThumbPaneTest, ListsTheImageFilesSortedAndLoadsThemAll) {
    Write("b.jpg", Jpeg(40, true));
    Write("a.JPEG", Jpeg(32));
    Write("c.tiff", MakeTiff(TiffSpec{}).bytes);
    Write("e.bmp", MakeBmp(BmpSpec{}).bytes);
    Write("d.gif", "GIF89a");
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 4));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.JPEG", "b.jpg", "c.tiff", "e.bmp"}));
    EXPECT_GT(shell_.total, 0);
    EXPECT_DOUBLE_EQ(shell_.done, shell_.total);
    // Sorting by Size descending, then a click on Size sorts ascending, and a click on Name
    // sorts by name ascending.
    auto sizes = [&] {
        std::vector<double> out;
        for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemAt(i)->GetFileSize());
        return out;
    };
    list.SortItems(kColumnSize, FALSE);
    const std::vector<double> descending = sizes();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_NE(descending.front(), descending.back());
    list.OnColumnClick(kColumnSize);
    EXPECT_TRUE(list.IsSortAscending());
    const std::vector<double> ascending = sizes();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    list.OnColumnClick(kColumnName);
    EXPECT_EQ(list.GetSortColumn(), int(kColumnName));
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.JPEG", "b.jpg", "c.tiff", "e.bmp"}));
}

// What the status bar says of the list (how many files are selected, and their bytes) follows
// the list as the user selects and as other programs rewrite and remove files; a change of many
// items (Select All, a Shift+click over a range, a click that ends a selection) gives the status
// bar one update, not one per item.
TEST_F(ThumbPaneTest, SelectionTotalsFollowTheListWithOneStatusUpdatePerChange) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("p" + std::to_string(10 + i) + ".jpg");
        Write(names.back(), Jpeg(32 + 8 * i));
    }
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 12));
    auto bytesOf = [&](const std::vector<std::string>& files) {
        double bytes = 0;
        for (const std::string& name : files)
            bytes += double(std::filesystem::file_size(shell_.folder + name));
        return bytes;
    };
    auto selectedNames = [&] {
        std::vector<std::string> out;
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = list.GetNextItem(i, LVNI_SELECTED))
            out.push_back(list.GetItemAt(i)->GetName());
        return out;
    };
    auto centreOf = [&](const std::string& name) {
        RECT r;
        EXPECT_TRUE(list.GetItemRect(IndexOf(list, name), &r, LVIR_BOUNDS));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto expectTotals = [&](const char* step) {
        SCOPED_TRACE(step);
        const CThumbListCtrl::SelectionTotals totals = list.GetSelectionTotals();
        std::vector<std::string> shown;
        for (const auto& entry : std::filesystem::directory_iterator(shell_.folder))
            shown.push_back(entry.path().filename().string());
        EXPECT_EQ(totals.items, int(shown.size()));
        EXPECT_DOUBLE_EQ(totals.bytes, bytesOf(shown));
        EXPECT_EQ(totals.selected, int(selectedNames().size()));
        EXPECT_DOUBLE_EQ(totals.selectedBytes, bytesOf(selectedNames()));
    };
    PumpPending();
    expectTotals("nothing selected");

    const struct {
        const char* name;
        std::function<void()> act;
        int selected;
    } steps[] = {
        {"Select All", [&] { pane_->OnSelectAll(); }, 12},
        {"a click selects one alone",
         [&] { ClickWith(list.GetSafeHwnd(), centreOf("p12.jpg"), Qt::NoModifier); }, 1},
        {"Shift+click selects the range",
         [&] { ClickWith(list.GetSafeHwnd(), centreOf("p19.jpg"), Qt::ShiftModifier); }, 8},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        PumpPending();
        shell_.statusUpdates = 0;
        step.act();
        PumpPending();
        EXPECT_EQ(int(list.GetSelectedCount()), step.selected);
        EXPECT_EQ(shell_.statusUpdates, 1);
        expectTotals(step.name);
    }

    // A selected file rewritten larger by another program counts at its new size; a selected
    // file removed no longer counts.
    const auto old = list.GetItemAt(IndexOf(list, "p14.jpg"));
    std::this_thread::sleep_for(20ms);
    Write("p14.jpg", Jpeg(400));
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemAt(IndexOf(list, "p14.jpg")) != old; }, 10s));
    EXPECT_EQ(int(list.GetSelectedCount()), 8);
    expectTotals("a selected file rewritten");
    std::filesystem::remove(shell_.folder + "p15.jpg");
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 11; }, 10s));
    PumpPending();
    EXPECT_EQ(int(list.GetSelectedCount()), 7);
    expectTotals("a selected file removed");
    // Everything unselected at once: nothing selected counts. The reloads and thumbnails that
    // follow the changes above update the status bar too; they end first, so that only the
    // step's own update is counted.
    ASSERT_TRUE(LoadedWith(list, 11));
    for (int seen = -1; seen != shell_.statusUpdates;) {
        seen = shell_.statusUpdates;
        PumpUntil([] { return false; }, 300ms);
    }
    shell_.statusUpdates = 0;
    list.SetItemState(-1, 0, LVIS_SELECTED);
    PumpPending();
    EXPECT_EQ(shell_.statusUpdates, 1);
    expectTotals("everything unselected");
}

// Sparse TIFF files whose directory lies gigabytes in: their thumbnails load from the few
// bytes they need, one whose strip cannot fit fails as its own cell, and the pane loads the
// rest; the process's peak memory grows by little.
TEST_F(ThumbPaneTest, SparseTiffsLoadTheirThumbnailsWithoutReadingThemWhole) {
    const std::uint64_t before = PeakResidentBytes();
    ASSERT_TRUE(WriteSparseTiff(shell_.folder + "a.tif", SparseTerabyteTiff()));
    ASSERT_TRUE(WriteSparseTiff(shell_.folder + "b.tif", SparseSixGigabyteTiff()));
    ASSERT_TRUE(WriteSparseTiff(shell_.folder + "c.tif", SparseLongStripTiff()));
    Write("d.jpg", Jpeg(32));
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 4));
    const int expected[] = {CImageItem::LS_LOADED, CImageItem::LS_LOADED, CImageItem::LS_FAILED,
                            CImageItem::LS_LOADED};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetItemAt(i)->GetLoadState(), expected[i]) << i;
    ASSERT_NE(list.GetItemAt(0)->GetBitmap(), nullptr);
    EXPECT_EQ(list.GetItemAt(0)->GetBitmap()->Width(), 16);
    EXPECT_LT(PeakResidentBytes() - before, std::uint64_t(128) << 20);
}

// A name holding a newline or an escape character shows them escaped in the detail view's
// name column, while the item keeps the file's true name.
TEST_F(ThumbPaneTest, NamesWithControlCharactersShowThemEscaped) {
    Write("two\nlines.jpg", Jpeg(32));
    Write("tab\there\x1B.jpg", Jpeg(32));
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 2));
    pane_->SetViewMode(4);
    PumpPending();
    std::vector<std::string> shown;
    for (int i = 0; i < list.GetItemCount(); ++i)
        shown.push_back(list.GetItemText(i, 0).StdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"tab\\there\\x1B.jpg", "two\\nlines.jpg"}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"tab\there\x1B.jpg", "two\nlines.jpg"}));
}

TEST_F(ThumbPaneTest, ChangesByOthersReloadOnlyWhatChanged) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Write(name, Jpeg(32));
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 3));
    const auto a = list.GetItemAt(0), b = list.GetItemAt(1);
    // A rewritten file: only its item is new.
    std::this_thread::sleep_for(20ms);
    Write("b.jpg", Jpeg(48));
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemAt(1) != b && AllLoaded(list); }, 10s));
    EXPECT_EQ(list.GetItemAt(0), a);
    // A new file: only its row comes; every other row keeps its item and thumbnail.
    const auto b2 = list.GetItemAt(1), c = list.GetItemAt(2);
    Write("d.jpg", Jpeg(32));
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 4 && AllLoaded(list); }, 10s));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(list.GetItemAt(0), a);
    EXPECT_EQ(list.GetItemAt(1), b2);
    EXPECT_EQ(list.GetItemAt(2), c);
    EXPECT_EQ(a->GetLoadState(), CImageItem::LS_LOADED);
    // A file gone: only its row goes.
    const auto d = list.GetItemAt(3);
    std::filesystem::remove(shell_.folder + "b.jpg");
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 3; }, 10s));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(list.GetItemAt(0), a);
    EXPECT_EQ(list.GetItemAt(1), c);
    EXPECT_EQ(list.GetItemAt(2), d);
}

// A load the job's stop cuts short is no failure of the file: the photo loads again once the
// stop was answered, instead of showing the error text.
TEST_F(ThumbPaneTest, ALoadCutShortByAStopLoadsAgain) {
    JpegSpec spec;
    spec.width = 2400;
    spec.height = 1800;
    Write("big.jpg", MakeJpeg(spec).bytes);
    CThumbListCtrl& list = Open();
    // The stop comes while the job decodes the photo (its progress has begun).
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 1 && shell_.total > 0; }, 10s));
    bool told = false;
    Parent other;
    list.StopLoadingAndNotify(&other, WM_USER + 133, std::string());
    ASSERT_TRUE(PumpUntil([&] {
        MSG msg;
        if (::PeekMessage(&msg, other.GetSafeHwnd(), WM_USER + 133, WM_USER + 133, PM_REMOVE)) told = true;
        return told && list.GetItemAt(0)->GetLoadState() != CImageItem::LS_NOT_LOADED;
    }, 20s));
    EXPECT_EQ(list.GetItemAt(0)->GetLoadState(), CImageItem::LS_LOADED);
}

// Thumbnail memory follows the view: only the rows nearest it keep their bitmaps, within the
// budget; rows left behind give theirs up and load again when the view comes back.
TEST_F(ThumbPaneTest, RowsFarFromTheViewGiveUpTheirThumbnails) {
    constexpr int kFiles = 150;
    constexpr int kBudgetRows = 30;
    for (int i = 0; i < kFiles; ++i) Write("p" + std::to_string(1000 + i) + ".jpg", Jpeg(40));
    CThumbListCtrl& list = Open(std::size_t(kBudgetRows) * 200 * 200 * 4);
    auto loaded = [&] {
        std::vector<int> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemAt(i)->GetLoadState() == CImageItem::LS_LOADED) rows.push_back(i);
        return rows;
    };
    auto viewLoaded = [&] {
        const int top = list.GetTopIndex();
        for (int i = top; i < std::min(list.GetItemCount(), top + 12); ++i)
            if (list.GetItemAt(i)->GetLoadState() != CImageItem::LS_LOADED) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == kFiles && shell_.ends > 0; }, 20s));
    const std::vector<int> first = loaded();
    ASSERT_FALSE(first.empty());
    EXPECT_LE(int(first.size()), kBudgetRows);
    EXPECT_EQ(first.front(), 0);  // the start of the list, where the view is
    const auto [keptFirst, keptLast] = list.GetKeptRows();
    EXPECT_EQ(keptFirst, 0);
    EXPECT_EQ(keptLast - keptFirst + 1, kBudgetRows);

    // To the end of the list: the rows there load, the first rows give theirs up.
    list.EnsureVisible(kFiles - 1, FALSE);
    list.UpdateWindow();
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemAt(kFiles - 1)->GetLoadState() == CImageItem::LS_LOADED && viewLoaded(); }, 20s));
    PumpUntil([&] { return int(loaded().size()) <= kBudgetRows; }, 5s);
    const std::vector<int> atEnd = loaded();
    EXPECT_LE(int(atEnd.size()), kBudgetRows);
    EXPECT_EQ(list.GetItemAt(0)->GetLoadState(), CImageItem::LS_NOT_LOADED);
    EXPECT_EQ(atEnd.back(), kFiles - 1);

    // Back to the start: the first rows load again.
    list.EnsureVisible(0, FALSE);
    list.UpdateWindow();
    ASSERT_TRUE(PumpUntil([&] { return viewLoaded(); }, 20s));
    EXPECT_EQ(list.GetItemAt(0)->GetLoadState(), CImageItem::LS_LOADED);
    PumpUntil([&] { return int(loaded().size()) <= kBudgetRows; }, 5s);
    EXPECT_LE(int(loaded().size()), kBudgetRows);
    EXPECT_EQ(list.GetItemAt(kFiles - 1)->GetLoadState(), CImageItem::LS_NOT_LOADED);
}

// However the detail view starts, the sort column has room for its sort mark: a width that
// whole percentages round too narrow, or the title's own width when none is kept, is widened
// to it, and the mark is drawn; a column wide enough keeps its width.
TEST_F(ThumbPaneTest, TheSortColumnStartsWithRoomForItsMark) {
    const struct {
        const char* what;
        DWORD sizePercent;  // 0: no widths kept
        bool widened;
    } cases[] = {
        {"no widths kept", 0, true},
        {"a width rounded too narrow", 1, true},
        {"a wide column", 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CRegSettings reg;
            const DWORD column = kColumnSize, ascending = 0;
            reg.SetDWORD(18, &column);
            reg.SetDWORD(19, &ascending);
            const DWORD percents[kColumnCount] = {40, c.sizePercent, 15, 20, 12, 8};
            // The first case runs on fresh settings, which keep no widths.
            if (c.sizePercent)
                for (int i = 0; i < kColumnCount; ++i) reg.SetDWORD(12 + i, &percents[i]);
        }
        shell_.viewMode = 4;
        Write("a.jpg", Jpeg(32));
        CThumbListCtrl& list = Open();
        ASSERT_TRUE(LoadedWith(list, 1));
        PumpPending();
        CHeaderCtrlCustom& header = const_cast<CHeaderCtrlCustom&>(list.GetCustomHeader());
        ASSERT_NE(header.GetSafeHwnd(), nullptr);
        EXPECT_EQ(header.GetSortColumn(), int(kColumnSize));
        const int needed = header.MarkedColumnWidth(kColumnSize);
        ASSERT_GT(needed, 0);
        const int width = list.GetColumnWidth(kColumnSize);
        RECT client;
        list.GetClientRect(&client);
        if (c.widened)
            EXPECT_EQ(width, needed);
        else
            EXPECT_EQ(width, int(std::lround(0.2 * (client.right - client.left))));
        // The mark's colour inside the column, above the header's bottom line.
        const QImage shown = ShownImageAfterPainting(header.GetSafeHwnd());
        RECT item;
        header.GetItemRect(kColumnSize, &item);
        int marked = 0;
        for (int y = item.top; y < item.bottom - 3; ++y)
            for (int x = item.left; x < item.right; ++x)
                if (PixelAt(shown, x, y) == RgbOf(CHeaderCtrlCustom::kTriangle)) ++marked;
        EXPECT_GT(marked, 4);
        parent_.reset();
    }
}

// The detail view's widths: saved percentages come back as the same share of the list's width
// whichever view the pane starts in, visits to the detail view never shrink a column, and the
// settings keep the widths through a start in a thumbnail view.
TEST_F(ThumbPaneTest, ColumnWidthsKeepTheirShareThroughViewsAndStarts) {
    const DWORD saved[kColumnCount] = {31, 9, 17, 23, 12, 8};
    {
        CRegSettings reg;
        const DWORD column = 0, ascending = 1;
        reg.SetDWORD(18, &column);
        reg.SetDWORD(19, &ascending);
        for (int i = 0; i < kColumnCount; ++i) reg.SetDWORD(12 + i, &saved[i]);
    }
    auto stored = [] {
        std::vector<DWORD> rows;
        CRegSettings reg;
        for (int i = 0; i < kColumnCount; ++i) {
            DWORD value = 0;
            rows.push_back(reg.GetDWORD(12 + i, &value) ? value : 999);
        }
        return rows;
    };
    const std::vector<DWORD> expected(std::begin(saved), std::end(saved));
    for (const int startMode : {3, 4}) {
        SCOPED_TRACE(startMode);
        shell_.viewMode = startMode;
        Write("a.jpg", Jpeg(32));
        CThumbListCtrl& list = Open();
        ASSERT_TRUE(LoadedWith(list, 1));
        PumpPending();
        RECT client;
        list.GetClientRect(&client);
        const int width = client.right - client.left;
        ASSERT_GT(width, 100);
        std::vector<int> widths;
        for (int visit = 0; visit < 4; ++visit) {
            pane_->SetViewMode(4);
            PumpPending();
            std::vector<int> now;
            for (int i = 0; i < kColumnCount; ++i) now.push_back(list.GetColumnWidth(i));
            if (visit == 0) {
                widths = now;
                for (int i = 0; i < kColumnCount; ++i)
                    EXPECT_NEAR(now[i], int(saved[i]) * width / 100.0, 1.0) << i;
            }
            EXPECT_EQ(now, widths) << "visit " << visit;
            pane_->SetViewMode(1);
            PumpPending();
        }
        // The pane goes: the settings hold the same percentages, never zeros.
        parent_.reset();
        EXPECT_EQ(stored(), expected);
    }
}

// Typing into a window as a person does: one key press and release per character.
void TypeText(HWND window, const std::string& text) {
    for (const char c : text) {
        const QChar ch = QLatin1Char(c);
        const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode();
        PressKey(window, key, Qt::NoModifier, QString(ch));
        PumpPending();
    }
}

// Renaming with real keys: F2 opens the name with the whole of it selected, so what the user
// types replaces it and the file on disk takes exactly the typed name; Escape keeps the old one.
TEST_F(ThumbPaneTest, RenameByKeysGivesTheFileExactlyTheTypedName) {
    const struct {
        const char* name;
        const char* typed;
        int endKey;
        const char* onDisk;
    } cases[] = {
        {"p4.jpg", "Wood second.jpg", Qt::Key_Return, "Wood second.jpg"},
        {"Copy of Wood.jpg", "Q.jpg", Qt::Key_Return, "Q.jpg"},
        {"keep.jpg", "gone.jpg", Qt::Key_Escape, "keep.jpg"},
    };
    for (const auto& c : cases) Write(c.name, Jpeg(32));
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = IndexOf(list, c.name);
        ASSERT_GE(index, 0);
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetFocus();
        PressKey(list.GetSafeHwnd(), Qt::Key_F2);
        PumpPending();
        CEdit* edit = list.GetEditControl();
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(::GetFocus(), edit->GetSafeHwnd());
        TypeText(edit->GetSafeHwnd(), c.typed);
        PressKey(edit->GetSafeHwnd(), c.endKey);
        PumpPending();
        EXPECT_EQ(list.GetEditControl(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(shell_.folder + c.onDisk));
        if (std::string(c.onDisk) != c.name) EXPECT_FALSE(std::filesystem::exists(shell_.folder + c.name));
        ASSERT_TRUE(PumpUntil([&] { return IndexOf(list, c.onDisk) >= 0 && AllLoaded(list); }, 10s));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shell_.folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Q.jpg", "Wood second.jpg", "keep.jpg"}));
}

TEST_F(ThumbPaneTest, DeleteKeyWithNothingSelectedStillLoadsEveryThumbnail) {
    for (int i = 0; i < 40; ++i) Write("p" + std::to_string(100 + i) + ".jpg", Jpeg(64));
    CThumbListCtrl& list = Open();
    // The stop comes while the first job runs; nothing is selected, so nothing is deleted.
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 40; }, 10s));
    list.DeleteSelected();
    const int endsBefore = shell_.ends;
    ASSERT_TRUE(PumpUntil([&] { return shell_.ends > endsBefore && AllLoaded(list); }, 10s));
    EXPECT_EQ(list.GetItemCount(), 40);
    EXPECT_EQ(std::filesystem::exists(shell_.folder + "p100.jpg"), true);
}

// A photo with Exif data replaced by another program with one without (written over, or
// renamed over it) loses its Exif badge at once.
TEST_F(ThumbPaneTest, APhotoReplacedByOneWithoutExifLosesItsBadgeAtOnce) {
    const struct {
        const char* name;
        bool renamed;
    } cases[] = {{"written over", false}, {"renamed over", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(shell_.folder))
            std::filesystem::remove(entry.path());
        Write("a.jpg", Jpeg(32, true));
        CThumbListCtrl& list = Open();
        ASSERT_TRUE(LoadedWith(list, 1));
        auto badge = [&] {
            const QImage shown = ShownImageAfterPainting(list.GetSafeHwnd());
            RECT r{};
            EXPECT_TRUE(list.GetItemRect(0, &r, LVIR_ICON));
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) n += PixelAt(shown, x, y) == RgbOf(0x7A4A1E);
            return n;
        };
        ASSERT_GT(badge(), 20);
        const auto before = list.GetItemAt(0);
        std::this_thread::sleep_for(20ms);
        if (c.renamed) {
            WriteFileBytes(ScratchPath("plain.jpg"), Jpeg(32));
            std::filesystem::rename(ScratchPath("plain.jpg"), shell_.folder + "a.jpg");
        } else {
            Write("a.jpg", Jpeg(32));
        }
        ASSERT_TRUE(PumpUntil([&] { return list.GetItemAt(0) != before && AllLoaded(list); }, 10s));
        EXPECT_FALSE(list.GetItemAt(0)->HasExif());
        EXPECT_EQ(badge(), 0);
    }
}

TEST_F(ThumbPaneTest, DrawsSelectionBadgeAndEmptyFolder) {
    Write("a.jpg", Jpeg(32, true));
    Write("b.jpg", Jpeg(32));
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 2));
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    const QImage shown = ShownImageAfterPainting(list.GetSafeHwnd());
    ASSERT_FALSE(shown.isNull());
    auto count = [&](const RECT& r, COLORREF colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += PixelAt(shown, x, y) == RgbOf(colour);
        return n;
    };
    RECT first{}, second{};
    ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_ICON));
    ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_ICON));
    // The selected cell has the darker frame, the other the lighter one.
    EXPECT_GT(count(first, 0x89623B), 50);
    EXPECT_EQ(count(first, 0xBD9B7A), 0);
    EXPECT_GT(count(second, 0xBD9B7A), 50);
    // Only the file with Exif data carries the badge.
    EXPECT_GT(count(first, 0x7A4A1E), 20);
    EXPECT_EQ(count(second, 0x7A4A1E), 0);
    EXPECT_EQ(count(first, 0xFF00FF), 0) << "the badge's corners are keyed out";

    // An empty folder says so.
    std::filesystem::remove(shell_.folder + "a.jpg");
    std::filesystem::remove(shell_.folder + "b.jpg");
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 0; }, 10s));
    const QImage empty = ShownImageAfterPainting(list.GetSafeHwnd());
    RECT client;
    list.GetClientRect(&client);
    // The text is smoothed: its pixels are the text's blue, more or less blended into the grey.
    int text = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const QRgb p = PixelAt(empty, x, y);
            text += qBlue(p) - qRed(p) > 40 && qGreen(p) > qRed(p);
        }
    }
    EXPECT_GT(text, 30);
}

// The detail view joins the skinned header to the control's own header: the sort mark follows
// the column clicks that come back to the list from its parent, and the header lets go when
// the view changes. The DPOF column says No for a folder off any card; the vertical bar shows
// only while the list needs it.
TEST_F(ThumbPaneTest, DetailViewHeaderSortMarkDpofAndBar) {
    for (int i = 0; i < 3; ++i) Write("p" + std::to_string(i) + ".jpg", Jpeg(32 + 8 * i));
    CThumbListCtrl& list = Open();
    ASSERT_TRUE(LoadedWith(list, 3));
    CWnd* verticalBar = pane_->GetDlgItem(2);
    ASSERT_NE(verticalBar, nullptr);
    EXPECT_FALSE(verticalBar->IsWindowVisible());  // three cells fit

    pane_->SetViewMode(4);
    PumpPending();
    ASSERT_NE(list.GetCustomHeader().GetSafeHwnd(), nullptr);
    EXPECT_EQ(list.GetCustomHeader().GetSafeHwnd(), list.GetHeader());
    EXPECT_EQ(list.GetHeaderCtrl(), &list.GetCustomHeader());
    EXPECT_STREQ(list.GetItemText(0, kColumnDpof).GetString(), LoadStr(IDS_BUTTON_NO).GetString());

    // A column click as the control tells it: WM_NOTIFY to the pane, reflected to the list.
    auto clickColumn = [&](int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list.GetSafeHwnd();
        click.hdr.idFrom = UINT_PTR(list.GetDlgCtrlID());
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        pane_->SendMessage(WM_NOTIFY, WPARAM(click.hdr.idFrom), reinterpret_cast<LPARAM>(&click));
    };
    const struct {
        int column;
        int sortColumn;
        BOOL ascending;
    } clicks[] = {{kColumnSize, kColumnSize, TRUE},
                  {kColumnSize, kColumnSize, FALSE},
                  {kColumnName, kColumnName, TRUE}};
    for (const auto& c : clicks) {
        clickColumn(c.column);
        EXPECT_EQ(list.GetSortColumn(), c.sortColumn);
        EXPECT_EQ(list.GetCustomHeader().GetSortColumn(), c.sortColumn);
        EXPECT_EQ(list.GetCustomHeader().IsAscending(), c.ascending);
    }

    // Back to thumbnails: the control keeps its header, the skinned object lets go of it.
    pane_->SetViewMode(1);
    PumpPending();
    EXPECT_EQ(list.GetCustomHeader().GetSafeHwnd(), nullptr);
    EXPECT_NE(list.GetHeader(), nullptr);

    // Enough rows for the list to scroll: the bar shows.
    for (int i = 3; i < 60; ++i) Write("p" + std::to_string(i) + ".jpg", Jpeg(32));
    ASSERT_TRUE(LoadedWith(list, 60));
    ASSERT_TRUE(PumpUntil([&] { return verticalBar->IsWindowVisible() != FALSE; }, 10s));
}

}  // namespace
}  // namespace kovanta::test
