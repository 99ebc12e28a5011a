// The folder monitor on real folders: what it reports, and that stopping and destroying it
// are quick.
#include "browser/foldermonitor.h"

#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs a folder monitor on a real scratch directory, changes files there and counts the callbacks
// that come back. The fixture makes the folder and holds the counter; each test's monitor
// increments it, and the tests wait on it with a time limit. The same wait serves both ways: true
// means a report came, false means the folder stayed quiet for the whole limit.
constexpr DWORD kListFilter = FWF_FILE_NAME | FWF_LAST_WRITE;

class FolderMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = kovanta::test::ScratchPath("watched");
        std::filesystem::create_directories(folder_);
    }
    // Waits up to `limit` for the report count to pass `count`.
    bool ReportedBeyond(int count, std::chrono::milliseconds limit = 3s) {
        // The wait only sleeps and pumps no messages, so a report has to arrive from another
        // thread to be seen here.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (reports_.load() <= count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    std::string folder_;
    // Atomic because the callback increments it while the test thread polls it.
    std::atomic<int> reports_{0};
};

TEST_F(FolderMonitorTest, ReportsEachKindOfChangeTheListWatches) {
    CFolderMonitor monitor([this] { ++reports_; });
    ASSERT_TRUE(monitor.Watch(folder_, kListFilter, FALSE));
    const std::string a = folder_ + "/a.jpg";
    // The order matters, as each step works on the file the one before left: a.jpg is created,
    // rewritten and renamed to b.jpg, which is then removed.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"added", [&] { kovanta::test::WriteFileBytes(a, "1"); }},
        {"rewritten", [&] { kovanta::test::WriteFileBytes(a, "22"); }},
        {"renamed", [&] { std::filesystem::rename(a, folder_ + "/b.jpg"); }},
        {"removed", [&] { std::filesystem::remove(folder_ + "/b.jpg"); }},
    };
    for (const auto& c : changes) {
        // Read before the change, so a report that arrives while the change is still being made
        // counts too.
        const int before = reports_.load();
        c.change();
        EXPECT_TRUE(ReportedBeyond(before)) << c.what;
        std::this_thread::sleep_for(400ms);  // past the report cycle, so the next one is its own
    }
}

TEST_F(FolderMonitorTest, BurstGivesFewReports) {
    CFolderMonitor monitor([this] { ++reports_; });
    ASSERT_TRUE(monitor.Watch(folder_, kListFilter, FALSE));
    for (int i = 0; i < 50; ++i)
        kovanta::test::WriteFileBytes(folder_ + "/f" + std::to_string(i) + ".jpg", "x");
    ASSERT_TRUE(ReportedBeyond(0));
    // Gives late reports time to arrive, so the upper bound covers the whole burst and not just
    // its first report.
    std::this_thread::sleep_for(800ms);
    EXPECT_LE(reports_.load(), 4);
}

TEST_F(FolderMonitorTest, StopAndMissingFolderReportNothing) {
    CFolderMonitor monitor([this] { ++reports_; });
    ASSERT_TRUE(monitor.Watch(folder_, kListFilter, FALSE));
    EXPECT_TRUE(monitor.Stop());
    kovanta::test::WriteFileBytes(folder_ + "/after-stop.jpg", "x");
    EXPECT_FALSE(ReportedBeyond(0, 700ms));
    // A folder that does not exist cannot be watched, also after watching another one.
    ASSERT_TRUE(monitor.Watch(folder_, kListFilter, FALSE));
    EXPECT_FALSE(monitor.Watch(folder_ + "/missing", kListFilter, FALSE));
    EXPECT_FALSE(monitor.IsWatching());
    kovanta::test::WriteFileBytes(folder_ + "/unwatched.jpg", "x");
    // Comparing with 0 still works here because no step so far may have reported anything.
    EXPECT_FALSE(ReportedBeyond(0, 700ms));
    // Watching again reports only what changes from then on.
    ASSERT_TRUE(monitor.Watch(folder_, kListFilter, FALSE));
    // The files written while nothing was watched must not show up as changes now.
    EXPECT_FALSE(ReportedBeyond(0, 400ms));
    kovanta::test::WriteFileBytes(folder_ + "/later.jpg", "x");
    EXPECT_TRUE(ReportedBeyond(0));
}

TEST_F(FolderMonitorTest, DestroyingAnIdleOrBusyMonitorIsQuick) {
    for (const bool busy : {false, true}) {
        auto monitor = std::make_unique<CFolderMonitor>([this] { ++reports_; });
        if (busy) {
            ASSERT_TRUE(monitor->Watch(folder_, kListFilter, FALSE));
            // Not waited for, so the monitor may be destroyed with this change still unreported.
            kovanta::test::WriteFileBytes(folder_ + "/busy.jpg", std::string(busy, 'x'));
        }
        const auto start = std::chrono::steady_clock::now();
        monitor.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "busy " << busy;
    }
}

}  // namespace
