/*
 * Exercises the folder watch service on real files in scratch folders, once through inotify and
 * once by forced polling. A Recorder collects under a mutex what the service's callback reports,
 * and the test thread waits on it for an expected change or checks that an unwanted one did not
 * come. Steps() pairs file operations with the changes each mode must report, and RunSteps plays
 * them in order on one folder, where later steps use files left by earlier ones. Further tests
 * cover the shared inotify instance, the end of a watch, a folder that goes and returns, and
 * refused watches.
 */
#include "platform/core/folderwatchservice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/atomicfile.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace {

using kovanta::FolderChange;
using kovanta::FolderWatchOptions;
using kovanta::FolderWatchService;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;
using Kind = FolderChange::Kind;
using namespace std::chrono_literals;

// Keeps what a watch reports, for the test thread to wait on.
class Recorder {
public:
    // The returned function keeps a pointer to this recorder, so the watch has to be ended with
    // Unwatch before the recorder goes out of scope. It notifies after releasing the mutex, so a
    // woken waiter can take it at once.
    FolderWatchService::Callback Callback() {
        return [this](const FolderChange& change) {
            {
                std::lock_guard lock(mutex_);
                changes_.push_back(change);
            }
            arrived_.notify_all();
        };
    }

    // True when a change of `kind` for `name` arrived (now or within `timeout`).
    bool WaitFor(Kind kind, const std::string& name, std::chrono::milliseconds timeout = 3s) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return Has(kind, name); });
    }
    // Looks only at what has arrived so far. A false answer therefore means little unless the test
    // first waited for a change made later, as RunSteps does with its marker file.
    bool Saw(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (const FolderChange& c : changes_) {
            if (c.name == name) return true;
        }
        return false;
    }
    bool SawFolder(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (const FolderChange& c : changes_) {
            if (c.name == name && c.isFolder) return true;
        }
        return false;
    }

private:
    // Needs mutex_ held by the caller. WaitFor passes it as the wait predicate, which runs with
    // the lock taken, so locking here again would deadlock.
    bool Has(Kind kind, const std::string& name) const {
        for (const FolderChange& c : changes_) {
            if (c.kind == kind && c.name == name) return true;
        }
        return false;
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<FolderChange> changes_;
};

// Counts this process's open inotify descriptors by their links in /proc/self/fd. A descriptor may
// be closed between the listing and the read; the error_code overload then gives an empty path,
// which is not counted, instead of throwing.
int InotifyInstances() {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error).string() == "anon_inode:inotify")
            ++count;
    }
    return count;
}

// One operation and the changes that must be reported for it in each mode. The lists are a minimum
// in no fixed order: further changes do not fail a step. They differ for a rename, which polling
// is expected to report as Deleted and Created rather than as a move.
struct Step {
    const char* what;
    std::function<void(const std::string& folder)> act;
    std::vector<std::pair<Kind, std::string>> withEvents;
    std::vector<std::pair<Kind, std::string>> whenPolled;
    const char* folder = nullptr;  // an entry that must be reported as a folder
};

// The order matters: the write and the save need the photo.jpg of the first step, the rename turns
// it into renamed.jpg, and later steps change and delete that name. The folder sub stays behind
// because the end of RunSteps writes into it.
std::vector<Step> Steps() {
    return {
        {"a new file",
         [](const std::string& f) { WriteFileBytes(f + "/photo.jpg", "jpeg"); },
         {{Kind::Created, "photo.jpg"}, {Kind::Modified, "photo.jpg"}},
         {{Kind::Created, "photo.jpg"}}},
        {"written in place",
         [](const std::string& f) {
             // Appending takes the file from the 4 bytes of "jpeg" to 8. Without O_CREAT the open
             // fails if the first step left no file.
             const int fd = ::open((f + "/photo.jpg").c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(::write(fd, "more", 4), 4);
             ::close(fd);
         },
         {{Kind::Modified, "photo.jpg"}},
         {{Kind::Modified, "photo.jpg"}}},
        {"saved by rename",
         [](const std::string& f) {
             // The target already exists, so both modes must report its replacement as MovedTo
             // under the final name and not as Created.
             ASSERT_EQ(kovanta::WriteFileAtomically(f + "/photo.jpg", "new jpeg"), 0);
         },
         {{Kind::MovedTo, "photo.jpg"}},
         {{Kind::MovedTo, "photo.jpg"}}},
        {"renamed",
         [](const std::string& f) {
             ASSERT_EQ(::rename((f + "/photo.jpg").c_str(), (f + "/renamed.jpg").c_str()), 0);
         },
         {{Kind::MovedFrom, "photo.jpg"}, {Kind::MovedTo, "renamed.jpg"}},
         {{Kind::Deleted, "photo.jpg"}, {Kind::Created, "renamed.jpg"}}},
        {"permissions changed",
         [](const std::string& f) { ASSERT_EQ(::chmod((f + "/renamed.jpg").c_str(), 0600), 0); },
         {{Kind::Attributes, "renamed.jpg"}},
         {{Kind::Attributes, "renamed.jpg"}}},
        {"a new folder",
         [](const std::string& f) { ASSERT_EQ(::mkdir((f + "/sub").c_str(), 0755), 0); },
         {{Kind::Created, "sub"}},
         {{Kind::Created, "sub"}},
         "sub"},
        {"deleted",
         [](const std::string& f) { ASSERT_EQ(::unlink((f + "/renamed.jpg").c_str()), 0); },
         {{Kind::Deleted, "renamed.jpg"}},
         {{Kind::Deleted, "renamed.jpg"}}},
    };
}

void RunSteps(bool polling) {
    const std::string folder = ScratchPath(polling ? "polled/x" : "events/x");
    std::filesystem::create_directories(folder);
    FolderWatchOptions options;
    options.forcePolling = polling;
    // About 100 polls fit into the 3 seconds that WaitFor allows by default.
    options.pollInterval = 30ms;
    auto& service = FolderWatchService::Instance();
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.what);
        // A fresh watch per step, so that each step sees only its own changes.
        Recorder recorder;
        const auto id = service.Watch(folder, recorder.Callback(), options);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(service.IsPolling(id), polling);
        // A failed ASSERT inside the step leaves only the step's own function, so the waits below
        // still run and may add failures of their own.
        step.act(folder);
        for (const auto& [kind, name] : polling ? step.whenPolled : step.withEvents) {
            EXPECT_TRUE(recorder.WaitFor(kind, name)) << name;
        }
        if (step.folder) {
            EXPECT_TRUE(recorder.SawFolder(step.folder));
        }
        service.Unwatch(id);
    }
    // Changes inside a subfolder are not the folder's own.
    Recorder recorder;
    const auto id = service.Watch(folder, recorder.Callback(), options);
    // The inner file is written before the marker, so that a wrong report of it would be expected
    // by the time the marker has been reported.
    WriteFileBytes(folder + "/sub/inner.jpg", "x");
    WriteFileBytes(folder + "/marker", "x");
    EXPECT_TRUE(recorder.WaitFor(Kind::Created, "marker"));
    EXPECT_FALSE(recorder.Saw("inner.jpg"));
    service.Unwatch(id);
}

TEST(FolderWatchService, ReportsEachKindOfChangeWithInotify) {
    RunSteps(false);
}

TEST(FolderWatchService, ReportsEachKindOfChangeByPolling) {
    RunSteps(true);
}

TEST(FolderWatchService, WatchesOfOneFolderShareOneInotifyInstance) {
    const std::string folder = ScratchPath("shared/x");
    std::filesystem::create_directories(folder);
    const std::string other = ScratchPath("shared/y");
    std::filesystem::create_directories(other);
    auto& service = FolderWatchService::Instance();
    Recorder first, second, third;
    const auto a = service.Watch(folder, first.Callback());
    const auto b = service.Watch(folder, second.Callback());
    const auto c = service.Watch(other, third.Callback());
    ASSERT_TRUE(a && b && c);
    // Three watches on two folders must still add up to one inotify descriptor in the whole
    // process.
    EXPECT_EQ(InotifyInstances(), 1);

    WriteFileBytes(folder + "/one", "1");
    EXPECT_TRUE(first.WaitFor(Kind::Created, "one"));
    EXPECT_TRUE(second.WaitFor(Kind::Created, "one"));
    // Ending one watch of the folder leaves the other watching it.
    service.Unwatch(a);
    WriteFileBytes(folder + "/two", "2");
    WriteFileBytes(other + "/three", "3");
    EXPECT_TRUE(second.WaitFor(Kind::Created, "two"));
    EXPECT_TRUE(third.WaitFor(Kind::Created, "three"));
    // The second recorder has already been told of "two", so silence in the first is a result and
    // not just an early look.
    EXPECT_FALSE(first.Saw("two"));
    EXPECT_FALSE(third.Saw("one"));
    service.Unwatch(b);
    service.Unwatch(c);
    // The inotify instance outlives the last watch instead of being closed with it.
    EXPECT_EQ(InotifyInstances(), 1);
}

TEST(FolderWatchService, NoCallbackRunsOnceUnwatchReturns) {
    const std::string folder = ScratchPath("unwatch/x");
    std::filesystem::create_directories(folder);
    auto& service = FolderWatchService::Instance();
    std::atomic<bool> inside{false}, finished{false};
    std::atomic<int> calls{0};
    const auto id = service.Watch(folder, [&](const FolderChange&) {
        ++calls;
        inside = true;
        // Keeps the callback busy while the test thread, released by `inside`, calls Unwatch. If
        // Unwatch did not wait for the running callback, `finished` would still be false right
        // after it.
        std::this_thread::sleep_for(200ms);
        finished = true;
    });
    WriteFileBytes(folder + "/a", "a");
    while (!inside) std::this_thread::sleep_for(1ms);
    service.Unwatch(id);
    EXPECT_TRUE(finished);
    const int seen = calls;
    WriteFileBytes(folder + "/b", "b");

    // A callback may end its own watch.
    Recorder later;
    // The callback can run before Watch has returned the id to store here, so it spins until the
    // value is no longer 0, which Watch gives only for a refusal.
    std::atomic<FolderWatchService::WatchId> self{0};
    std::atomic<int> selfCalls{0};
    self = service.Watch(folder, [&](const FolderChange&) {
        ++selfCalls;
        while (!self) std::this_thread::yield();
        service.Unwatch(self);
    });
    const auto witness = service.Watch(folder, later.Callback());
    WriteFileBytes(folder + "/c", "c");
    WriteFileBytes(folder + "/d", "d");
    EXPECT_TRUE(later.WaitFor(Kind::Created, "d"));
    // The first change ends this watch from within its own callback, so later ones must not reach
    // it. The witness having heard of "d" shows that changes were still being handed out
    // meanwhile.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(calls, seen);
    service.Unwatch(witness);
}

TEST(FolderWatchService, AFolderThatGoesAndComesBackIsWatchedAgain) {
    const std::string folder = ScratchPath("comeback/x");
    std::filesystem::create_directories(folder);
    auto& service = FolderWatchService::Instance();
    Recorder recorder;
    FolderWatchOptions options;
    options.pollInterval = 30ms;
    const auto id = service.Watch(folder, recorder.Callback(), options);
    ASSERT_NE(id, 0u);
    // This call removes only an empty folder, which holds here because nothing has been written
    // into it yet.
    std::filesystem::remove(folder);
    EXPECT_TRUE(recorder.WaitFor(Kind::FolderGone, ""));
    // Polling was not forced: the service turns to it by itself while the folder is missing, in
    // order to notice its return.
    EXPECT_TRUE(service.IsPolling(id));
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(recorder.WaitFor(Kind::Rescan, ""));
    // Checked without a wait, so the watch must be back on inotify by the time Rescan is reported.
    EXPECT_FALSE(service.IsPolling(id));
    WriteFileBytes(folder + "/after", "x");
    EXPECT_TRUE(recorder.WaitFor(Kind::Created, "after"));
    service.Unwatch(id);
}

// A missing path, a plain file and a null callback must each give the id 0, which is what lets
// callers test the id for success.
TEST(FolderWatchService, OnlyExistingFoldersCanBeWatched) {
    auto& service = FolderWatchService::Instance();
    const std::string file = ScratchPath("plain/file");
    WriteFileBytes(file, "x");
    EXPECT_EQ(service.Watch(ScratchPath("plain/missing"), [](const FolderChange&) {}), 0u);
    EXPECT_EQ(service.Watch(file, [](const FolderChange&) {}), 0u);
    EXPECT_EQ(service.Watch(ScratchPath("plain"), nullptr), 0u);
}

}  // namespace
