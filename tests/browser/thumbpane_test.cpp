// The thumbnail pane offscreen on real folders of generated images: what it lists and loads,
// how it follows changes made by others, that a stop asked for by the Delete key leaves no
// thumbnail unloaded, what it draws, and its detail view's header and bars.
#include "album/imageitem.h"
#include "browser/browserservices.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "data/ids/kovanta.h"
#include "uikit/base/programsettings.h"
#include "uikit/scrollbarcustom.h"

#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

    std::string GetWorkPath() override { return folder; }
    void ChangeFolder(const std::string& f) override { folder = f; }
    bool IsActiveView(const CView*) override { return true; }
    void BeginProgress(double t) override { total = t, done = 0; }
    void AddProgress(double d) override { done += d; }
    void EndProgress() override { ++ends; }
};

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
    // The pane in a window of its own, showing the folder.
    CThumbListCtrl& Open() {
        parent_ = std::make_unique<Parent>();
        pane_ = new CThumbContainer;  // a view deletes itself with its window
        EXPECT_TRUE(pane_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 440},
                                  parent_.get(), 9, nullptr));
        PumpPending();
        pane_->Refresh();
        return *pane_->GetListCtrl();
    }
    std::vector<std::string> Names(const CThumbListCtrl& list) const {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemAt(i)->GetName());
        return names;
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
    // A new file: the folder is read anew.
    Write("d.jpg", Jpeg(32));
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 4 && AllLoaded(list); }, 10s));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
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
