// Stepping through images: the folder list in the viewer's sort order, and the album through a
// fake synchronisation manager whose list the test republishes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/albumnavigation.h"
#include "editor/folderlist.h"
#include "platform/core/winkernel.h"
#include "sync/isyncmgr.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "uikit/base/dpofinfo.h"

namespace {

using kovanta::editor::AlbumNavigation;
using kovanta::editor::FolderEntry;
using kovanta::editor::FolderNavigation;

std::vector<std::string> Names(const std::vector<FolderEntry>& list) {
    std::vector<std::string> names;
    for (const FolderEntry& e : list) names.push_back(e.path.substr(e.path.rfind('/') + 1));
    return names;
}

FolderEntry NamedEntry(const std::string& path) {
    FolderEntry e;
    e.path = path;
    return e;
}

TEST(FolderList, TheFolderIsListedByExtensionThenSortedLikeTheViewer) {
    const std::string marker = kovanta::test::ScratchPath("folder/marker");
    const std::string folder = marker.substr(0, marker.rfind('/'));
    for (const char* name : {"e.bmp", "d.tif", "c.jpeg", "b.JPG", "a.jpg", "f.png", "g.txt", "h.TIFF"})
        kovanta::test::WriteFileBytes(folder + "/" + name, "x");
    const auto listed = kovanta::editor::ListFolderImages(folder, NamedEntry);
    // jpg (any case), jpeg, tif, tiff, bmp; nothing else.
    EXPECT_EQ(Names(listed), (std::vector<std::string>{"a.jpg", "b.JPG", "c.jpeg", "d.tif", "h.TIFF", "e.bmp"}));
    auto sorted = listed;
    kovanta::editor::SortFolderList(sorted, 0, true);
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"a.jpg", "b.JPG", "c.jpeg", "d.tif", "e.bmp", "h.TIFF"}));
    kovanta::editor::SortFolderList(sorted, 0, false);
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"h.TIFF", "e.bmp", "d.tif", "c.jpeg", "b.JPG", "a.jpg"}));
}

TEST(FolderList, EachKeySortsStablyAndDescendingIsTheExactReverse) {
    auto entry = [](const char* name, long long size, const char* type, int time, const char* dims, int order) {
        return FolderEntry{std::string("/f/") + name, size, type, time, dims, order};
    };
    const std::vector<FolderEntry> list = {
        entry("b", 20, "TIFF image", 300, "640x480x24b", 0),
        entry("a", 10, "jpeg image", 100, "1024x768x24b", 1),
        entry("c", 10, "JPEG image", 200, "640x480x24b", 0),
    };
    const struct { int key; std::vector<std::string> ascending; } cases[] = {
        {0, {"a", "b", "c"}},
        {1, {"a", "c", "b"}},  // equal sizes keep their order
        {2, {"a", "c", "b"}},  // type names compare without case
        {3, {"a", "c", "b"}},
        {4, {"a", "b", "c"}},  // text order: 1024x... before 640x...
        {5, {"b", "c", "a"}},  // files without print order first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto up = list;
        kovanta::editor::SortFolderList(up, c.key, true);
        EXPECT_EQ(Names(up), c.ascending);
        auto down = list;
        kovanta::editor::SortFolderList(down, c.key, false);
        EXPECT_EQ(Names(down), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()));
    }
    auto unsorted = list;
    kovanta::editor::SortFolderList(unsorted, 6, true);
    EXPECT_EQ(Names(unsorted), (std::vector<std::string>{"b", "a", "c"}));
}

// A camera card's folder whose print orders name b.jpg and d.jpg: with sort key 5 the files
// with orders come last going up and first going down, and the steps follow that order.
TEST(FolderNavigationSteps, PrintOrdersOfTheCardOrderTheStepsByKeyFive) {
    const std::string card = kovanta::test::ScratchPath("card");
    const std::string photos = card + "/DCIM/100CAMRA";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        kovanta::test::WriteFileBytes(photos + "/" + name, "x");
    kovanta::test::WriteFileBytes(card + "/MISC/AUTPRINT.MRK",
                                  "[HDR]\r\nGEN REV = 01.10\r\n[JOB]\r\nPRT PID = 001\r\n"
                                  "<IMG SRC = \"../DCIM/100CAMRA/b.jpg\">\r\n");
    kovanta::test::WriteFileBytes(card + "/MISC/AUTXFER.MRK",
                                  "[HDR]\r\nGEN REV = 01.10\r\n[JOB]\r\nPRT PID = 001\r\n"
                                  "<IMG SRC = \"../DCIM/100CAMRA/d.jpg\">\r\n");
    std::vector<std::string> folders;
    auto readCard = [&](CDpofInfo& orders, const std::string& folder) {
        folders.push_back(folder);
        orders.LoadCard(card);
    };
    const struct {
        bool ascending;
        std::vector<std::string> order;
    } cases[] = {
        {true, {"a.jpg", "c.jpg", "b.jpg", "d.jpg"}},
        {false, {"d.jpg", "b.jpg", "c.jpg", "a.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ascending);
        FolderNavigation nav;
        nav.SetSort(5, c.ascending);
        nav.Rebuild(photos + "/" + c.order[0], readCard);
        EXPECT_EQ(Names(nav.List()), c.order);
        EXPECT_EQ(nav.CurrentIndex(), 0);
        std::vector<std::string> opened;
        while (nav.Step(+1, [&](const std::string& path) {
            opened.push_back(path.substr(path.rfind('/') + 1));
            return true;
        })) {
        }
        EXPECT_EQ(opened, std::vector<std::string>(c.order.begin() + 1, c.order.end()));
    }
    EXPECT_EQ(folders, (std::vector<std::string>{photos, photos}));
    // The kinds themselves: print 1 for b, transfer 4 for d.
    FolderNavigation nav;
    nav.Rebuild(photos + "/a.jpg", readCard);
    for (const FolderEntry& e : nav.List()) {
        const std::string name = e.path.substr(e.path.rfind('/') + 1);
        EXPECT_EQ(e.printOrder, name == "b.jpg" ? 1 : name == "d.jpg" ? 4 : 0) << name;
    }
}

TEST(FolderNavigationSteps, StepsMoveTheIndexAlsoPastAFileThatFailsToOpen) {
    FolderNavigation nav;
    nav.SetSort(0, true);
    nav.SetList({NamedEntry("/f/a.jpg"), NamedEntry("/f/b.jpg"), NamedEntry("/f/c.jpg")}, "/f/b.jpg");
    ASSERT_EQ(nav.CurrentIndex(), 1);
    std::vector<std::string> opened;
    bool succeed = true;
    auto open = [&](const std::string& path) {
        opened.push_back(path);
        return succeed;
    };
    EXPECT_TRUE(nav.Step(+1, open));
    EXPECT_EQ(nav.CurrentIndex(), 2);
    EXPECT_FALSE(nav.CanNext());
    EXPECT_FALSE(nav.Step(+1, open));  // at the end nothing opens
    succeed = false;                   // a cancelled closing question or a failed load
    EXPECT_FALSE(nav.Step(-1, open));
    EXPECT_EQ(nav.CurrentIndex(), 1) << "the position stays on the file that failed";
    succeed = true;
    EXPECT_TRUE(nav.Step(-1, open));  // so the next step reaches the file past it
    EXPECT_EQ(nav.CurrentIndex(), 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"/f/c.jpg", "/f/b.jpg", "/f/a.jpg"}));
    nav.OnSortChanged(0, true, "/f/c.jpg");  // the order in force: nothing moves
    EXPECT_EQ(nav.CurrentIndex(), 0);

    // The viewer's order changes: the list is re-sorted and the open image stays current.
    nav.OnSortChanged(0, false, "/f/c.jpg");
    EXPECT_EQ(nav.CurrentIndex(), 0);
    EXPECT_TRUE(nav.CanNext());
    EXPECT_FALSE(nav.CanPrevious());
    nav.OnSortChanged(9, true, "/f/c.jpg");  // a key outside 0..5 changes nothing
    EXPECT_EQ(nav.CurrentIndex(), 0);

    // An image that is not in the list: neither direction steps.
    nav.SetList({NamedEntry("/f/a.jpg")}, "/f/x.png");
    EXPECT_EQ(nav.CurrentIndex(), -1);
    EXPECT_FALSE(nav.CanPrevious());
    EXPECT_FALSE(nav.CanNext());
}

// A manager whose shared list the test replaces; Load takes the published list.
class FakeSyncMgr : public ISyncMgr {
public:
    FakeSyncMgr() : event_(::CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~FakeSyncMgr() { ::CloseHandle(event_); }
    void Republish(std::vector<std::string> names) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            published_ = std::move(names);
        }
        ::SetEvent(event_);
    }
    int loads = 0;

    int Add(const char*) override { return 1; }
    int GetFlag(const char*) override { return 0; }
    BOOL Publish() override { return TRUE; }
    void Clear() override { local_.clear(); }
    const char* GetPrev(const char* name) override {
        for (size_t i = 1; i < local_.size(); ++i)
            if (local_[i] == name) return local_[i - 1].c_str();
        return nullptr;
    }
    const char* GetNext(const char* name) override {
        for (size_t i = 0; i + 1 < local_.size(); ++i)
            if (local_[i] == name) return local_[i + 1].c_str();
        return nullptr;
    }
    BOOL SetFlag(const char*) override { return TRUE; }
    BOOL ResetFlag(const char*) override { return TRUE; }
    BOOL Load() override {
        std::lock_guard<std::mutex> guard(lock_);
        local_ = published_;
        ++loads;
        return TRUE;
    }
    int Loads() {
        std::lock_guard<std::mutex> guard(lock_);
        return loads;
    }
    HANDLE GetListEvent() override { return event_; }
    std::vector<std::string> local_;

private:
    std::mutex lock_;
    std::vector<std::string> published_;
    HANDLE event_;
};

template <class Condition>
bool WaitFor(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Every name of these tests stands for a file that is there, unless it begins with "/gone/".
bool FileThere(const std::string& path) {
    return path.rfind("/gone/", 0) != 0;
}

TEST(AlbumSteps, TheFlagsFollowARepublishedAlbum) {
    FakeSyncMgr manager;
    manager.local_ = {"/p/1.jpg", "/p/2.jpg"};
    AlbumNavigation nav(FileThere);
    ASSERT_TRUE(nav.Bind(&manager, "/p/1.jpg"));
    EXPECT_FALSE(nav.HasPrevious());
    EXPECT_TRUE(nav.HasNext());

    // Kovanta inserts an image before the first one.
    manager.Republish({"/p/0.jpg", "/p/1.jpg", "/p/2.jpg"});
    EXPECT_TRUE(WaitFor([&] { return nav.HasPrevious(); }));

    std::vector<std::string> opened;
    bool succeed = true;
    auto open = [&](const std::string& path) {
        opened.push_back(path);
        return succeed;
    };
    EXPECT_TRUE(nav.Step(-1, open));
    EXPECT_FALSE(nav.HasPrevious());
    EXPECT_TRUE(nav.HasNext());
    succeed = false;
    EXPECT_FALSE(nav.Step(+1, open));  // the image that failed becomes current all the same
    EXPECT_TRUE(nav.HasPrevious());
    EXPECT_TRUE(nav.HasNext());
    succeed = true;
    EXPECT_TRUE(nav.Step(+1, open));  // so the next step reaches the image past it
    EXPECT_FALSE(nav.HasNext());
    EXPECT_EQ(opened, (std::vector<std::string>{"/p/0.jpg", "/p/1.jpg", "/p/2.jpg"}));
    nav.Stop();
    const int loads = manager.loads;
    manager.Republish({"/p/9.jpg"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(manager.loads, loads);  // a stopped watcher loads nothing more
}

// An album names files that are gone: the steps and the flags pass over them, so that the
// images behind a missing one stay within reach; a name met twice ends the walk.
TEST(AlbumSteps, StepsPassOverFilesThatAreGone) {
    struct Case {
        const char* what;
        std::vector<std::string> album;
        std::string current;
        bool previous, next;
        std::string stepBack, stepOn;  // what Previous and Next open; empty: nothing
    };
    const Case cases[] = {
        {"a gone file between two images",
         {"/p/a.jpg", "/gone/x.jpg", "/p/b.jpg"}, "/p/a.jpg", false, true, "", "/p/b.jpg"},
        {"gone files on both sides",
         {"/gone/w.jpg", "/p/a.jpg", "/gone/x.jpg", "/gone/y.jpg", "/p/b.jpg", "/gone/z.jpg"},
         "/p/b.jpg", true, false, "/p/a.jpg", ""},
        {"only gone files around", {"/gone/w.jpg", "/p/a.jpg", "/gone/x.jpg"}, "/p/a.jpg", false,
         false, "", ""},
        {"a name met twice", {"/p/a.jpg", "/gone/x.jpg", "/p/a.jpg"}, "/p/a.jpg", false, false, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSyncMgr manager;
        manager.local_ = c.album;
        for (const int delta : {-1, +1}) {
            AlbumNavigation nav(FileThere);
            ASSERT_TRUE(nav.Bind(&manager, c.current));
            EXPECT_EQ(nav.HasPrevious(), c.previous);
            EXPECT_EQ(nav.HasNext(), c.next);
            std::vector<std::string> opened;
            const bool stepped = nav.Step(delta, [&](const std::string& path) {
                opened.push_back(path);
                return true;
            });
            const std::string& expected = delta < 0 ? c.stepBack : c.stepOn;
            EXPECT_EQ(stepped, !expected.empty());
            EXPECT_EQ(opened, expected.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{expected});
        }
    }
}

// The watcher reports a publication that changes what the buttons show, and only such a one,
// so that the editor can refresh them while nobody touches it.
TEST(AlbumSteps, AChangedFlagIsReportedFromTheWatcher) {
    FakeSyncMgr manager;
    manager.local_ = {"/p/1.jpg", "/p/2.jpg"};
    std::atomic<int> reports{0};
    AlbumNavigation nav(FileThere);
    ASSERT_TRUE(nav.Bind(&manager, "/p/1.jpg", [&] { ++reports; }));

    // Another image after the last one: Next stays enabled, nothing to report.
    manager.Republish({"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"});
    ASSERT_TRUE(WaitFor([&] { return manager.Loads() == 1; }));
    EXPECT_EQ(reports.load(), 0);

    // An image before the current one: Previous becomes enabled and is reported once.
    manager.Republish({"/p/0.jpg", "/p/1.jpg", "/p/2.jpg"});
    EXPECT_TRUE(WaitFor([&] { return reports.load() == 1; }));
    EXPECT_TRUE(nav.HasPrevious());
    nav.Stop();
    EXPECT_EQ(reports.load(), 1);
}

TEST(AlbumSteps, WithoutAManagerNothingIsBound) {
    AlbumNavigation nav;
    EXPECT_FALSE(nav.Bind(nullptr, "/p/1.jpg"));
    EXPECT_FALSE(nav.HasNext());
    EXPECT_FALSE(nav.Step(+1, [](const std::string&) { return true; }));
}

}  // namespace
