/*
 * Checks CFolderWatcher against real folder changes and through the album document. Watches are
 * held in a list, one entry per folder, subtree flag and filter with a count of its users; after
 * Start the given report function is called when a watched folder changes, until Stop. Reports
 * arrive while the test thread waits, so ReportCounter counts them under a lock. Timing matters
 * here: a test that expects a report waits up to two seconds, one that expects none waits a short
 * fixed time.
 */
#include "album/folderwatcher.h"
#include "album/imageitem.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;
using namespace std::chrono_literals;

namespace {

// The document test below expects StartAlbumWatching to use this same filter.
constexpr DWORD kAlbumFilter = FWF_FILE_NAME | FWF_DIR_NAME | FWF_SIZE | FWF_LAST_WRITE;

std::string MakeFolder(const std::string& name) {
    // mkdir makes a single level, so name must not contain a folder that is still missing; the
    // test with kept/ paths writes files instead.
    const std::string path = ScratchPath(name);
    ::mkdir(path.c_str(), 0700);
    return path;
}

// Counts the reports of a watcher and lets a test wait for them.
class ReportCounter {
public:
    std::function<void()> Report() {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // The count once it reached `n` or `timeout` passed.
    int WaitFor(int n, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition also covers reports that came before the wait began. After a timeout the
        // count may be below n, so a result of 0 says that nothing came in that time.
        changed_.wait_for(lock, timeout, [&] { return count_ >= n; });
        return count_;
    }
    int Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(FolderWatcher, WatchesAreCountedPerFolderSubtreeAndFilter) {
    const std::string a = MakeFolder("a");
    const std::string b = MakeFolder("b");
    CFolderWatcher watcher;
    // The two equal calls share an entry with count 2, the other filter gets its own, and the
    // missing folder and the empty path add nothing: three entries, in the order of the calls.
    watcher.AddWatch(a, FALSE, kAlbumFilter);
    watcher.AddWatch(a, FALSE, kAlbumFilter);
    watcher.AddWatch(a, FALSE, FWF_FILE_NAME);
    watcher.AddWatch(b, FALSE, kAlbumFilter);
    watcher.AddWatch(ScratchPath("missing"), FALSE, kAlbumFilter);
    watcher.AddWatch("", FALSE, kAlbumFilter);
    ASSERT_EQ(watcher.GetWatchCount(), 3);
    EXPECT_EQ(watcher.GetWatch(0)->refCount, 2);
    EXPECT_EQ(watcher.GetWatch(1)->refCount, 1);
    EXPECT_EQ(watcher.GetWatch(1)->GetFilter(), DWORD(FWF_FILE_NAME));
    EXPECT_EQ(watcher.GetWatch(2)->GetPath(), b);
    watcher.ReleaseAll();
    EXPECT_EQ(watcher.GetWatchCount(), 0);
}

TEST(FolderWatcher, AFileWrittenInAWatchedFolderIsReportedOncePerBurstAndAgainLater) {
    const std::string folder = MakeFolder("photos");
    CFolderWatcher watcher;
    ReportCounter reports;
    watcher.AddWatch(folder, FALSE, kAlbumFilter);
    watcher.Start(reports.Report());
    for (int i = 0; i < 5; ++i) WriteFileBytes(folder + "/burst" + std::to_string(i) + ".jpg", "x");
    EXPECT_EQ(reports.WaitFor(1, 2000ms), 1);
    // The rest of the burst falls into the cycle after the first report at most.
    std::this_thread::sleep_for(CFolderWatcher::kCycle + 200ms);
    // The sleep above lasts longer than a cycle, so a late report of the burst is counted here and
    // cannot pass for the one of later.jpg.
    const int afterBurst = reports.Count();
    EXPECT_LE(afterBurst, 2);
    WriteFileBytes(folder + "/later.jpg", "y");
    EXPECT_EQ(reports.WaitFor(afterBurst + 1, 2000ms), afterBurst + 1);
    watcher.Stop();
    EXPECT_FALSE(watcher.IsRunning());
}

TEST(FolderWatcher, NothingIsReportedWithoutAWatchOrForOtherFolders) {
    const std::string watched = MakeFolder("watched");
    const std::string other = MakeFolder("other");
    CFolderWatcher empty;
    ReportCounter none;
    empty.Start(none.Report());
    CFolderWatcher watcher;
    ReportCounter reports;
    watcher.AddWatch(watched, FALSE, kAlbumFilter);
    watcher.Start(reports.Report());
    WriteFileBytes(other + "/x.jpg", "x");
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(reports.Count(), 0);
}

TEST(FolderWatcher, ChangesWhilePausedAreReportedOnResume) {
    const std::string folder = MakeFolder("paused");
    CFolderWatcher watcher;
    ReportCounter reports;
    watcher.AddWatch(folder, FALSE, kAlbumFilter);
    watcher.Start(reports.Report());
    {
        // The end of this block ends the pause; the change made inside it has to be remembered
        // until then, not lost.
        const CFolderWatcher::Pause pause(watcher);
        WriteFileBytes(folder + "/x.jpg", "x");
        EXPECT_EQ(reports.WaitFor(1, 400ms), 0);
    }
    EXPECT_EQ(reports.WaitFor(1, 2000ms), 1);
}

TEST(FolderWatcher, StopIsShortAndSafeToRepeat) {
    CFolderWatcher idle;
    idle.Stop();  // never started
    EXPECT_FALSE(idle.IsRunning());

    const std::string folder = MakeFolder("busy");
    CFolderWatcher watcher;
    ReportCounter reports;
    watcher.AddWatch(folder, FALSE, kAlbumFilter);
    watcher.Start(reports.Report());
    WriteFileBytes(folder + "/x.jpg", "x");
    // Having seen a report, the watcher is within a cycle when Stop comes.
    reports.WaitFor(1, 2000ms);
    // Stopping in the middle of a cycle ends the wait at once.
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
    watcher.Stop();
    EXPECT_FALSE(watcher.IsRunning());
}

class AlbumWatchingTest : public AlbumDocFixture {};

TEST_F(AlbumWatchingTest, TheDocumentWatchesTheFolderOfEveryImageOnce) {
    const std::string one = MakeFolder("one");
    const std::string two = MakeFolder("two");
    AddPage(0);
    AddPage(1);
    doc->ChangeCell(nullptr, 0, 0, one + "/a.jpg", TRUE);
    doc->ChangeCell(nullptr, 0, 1, one + "/b.jpg", TRUE);
    doc->ChangeCell(nullptr, 1, 0, two + "/c.jpg", TRUE);
    doc->ChangeCell(nullptr, 1, 1, ScratchPath("gone") + "/d.jpg", TRUE);
    // Stop empties the list first, so the counts below come from StartAlbumWatching alone: two
    // images in one, one in two, and none for the missing folder. No image file is created; the
    // folder is what counts.
    doc->StopAlbumWatching();
    doc->StartAlbumWatching();
    CFolderWatcher& watcher = doc->GetFolderWatcher();
    ASSERT_EQ(watcher.GetWatchCount(), 2);
    EXPECT_EQ(watcher.GetWatch(0)->refCount, 2);
    EXPECT_EQ(watcher.GetWatch(0)->GetFilter(), kAlbumFilter);
    EXPECT_EQ(watcher.GetWatch(1)->GetPath(), two);
    doc->StopAlbumWatching();
    EXPECT_EQ(watcher.GetWatchCount(), 0);
    EXPECT_FALSE(watcher.IsRunning());
}

// Watching a new set of folders keeps the watches of the folders still in it: only the folders
// that came or went are watched or unwatched (the folder tree re-watches at every opening).
TEST(FolderWatcher, ReleaseAllButKeepsTheWatchesOfFoldersStillWanted) {
    const std::string a = ScratchPath("kept/a"), b = ScratchPath("kept/b"), c = ScratchPath("kept/c");
    for (const std::string& folder : {a, b, c}) WriteFileBytes(folder + "/x", "");
    constexpr DWORD kFilter = FWF_DIR_NAME;
    CFolderWatcher watcher;
    CFolderWatch* watchA = watcher.FindOrAdd(a, FALSE, kFilter);
    ASSERT_NE(watchA, nullptr);
    ASSERT_NE(watcher.FindOrAdd(b, FALSE, kFilter), nullptr);
    ASSERT_NE(watcher.FindOrAdd(a, TRUE, kFilter), nullptr);         // another subtree flag
    ASSERT_NE(watcher.FindOrAdd(a, FALSE, FWF_FILE_NAME), nullptr);  // another filter
    ASSERT_EQ(watcher.GetWatchCount(), 4);
    // a is kept with this filter and no subtree; b is not wanted, and the other two watches of a
    // differ in subtree flag or filter, so three of the four go. c is not added here, that is left
    // to FindOrAdd.
    watcher.ReleaseAllBut({a, c}, kFilter);
    ASSERT_EQ(watcher.GetWatchCount(), 1);
    // An equal pointer speaks for a watch that was kept rather than made anew.
    EXPECT_EQ(watcher.GetWatch(0), watchA);
    EXPECT_EQ(watcher.FindOrAdd(a, FALSE, kFilter), watchA);
    EXPECT_NE(watcher.FindOrAdd(c, FALSE, kFilter), nullptr);
    EXPECT_EQ(watcher.GetWatchCount(), 2);
}

}  // namespace
