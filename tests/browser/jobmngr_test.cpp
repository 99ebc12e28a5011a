// The thumbnail job manager with a fake list: which folders are read, which items load, when
// the end and the stop notifications come, and that stopping never hangs. Built twice: with the
// other tests, and alone under ThreadSanitizer (browser_jobs_tsan).
#include "browser/jobmngr.h"
#include "browser/thumbjob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A list that records what the job asks of it. A folder may be held inside FillFolder until the
// test releases it; a load may wait until its job is cancelled (a decoder or a send that only
// the cancel ends), until another load has started, or until the test frees it whatever the
// cancel says (a decoder stuck in the kernel); a load may fail as an unreadable image does, or
// throw an error that is not an imaging failure.
class FakeList final : public IThumbJobOwner {
public:
    std::map<std::string, int> itemCounts;  // items per folder; missing = 0
    std::set<int> failingItems;
    std::string heldFolder;         // FillFolder of this folder waits for Release()
    int loadWaitingForCancel = -1;  // this item's first load waits for the cancel
    int loadWaitingForOther = -1;   // this item's load waits for another load
    int throwingItem = -1;          // this item's load throws std::runtime_error
    int stuckItem = -1;             // this item's load waits for Unstick(), not the cancel

    void FillFolder(const std::string& folder, bool, const std::atomic<bool>&) override {
        Record("fill " + folder);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return folder != heldFolder || released_; });
        if (folder == heldFolder) released_ = false, heldFolder.clear();
        lock.unlock();
        Record("filled " + folder);
        std::lock_guard<std::mutex> guard(mutex_);
        const auto found = itemCounts.find(folder);
        current_ = found == itemCounts.end() ? 0 : found->second;
    }
    int TakePendingItems(const std::atomic<bool>&) override {
        std::lock_guard<std::mutex> guard(mutex_);
        return current_;
    }
    bool LoadPendingItem(int index, const std::atomic<bool>& cancel) override {
        Record("load " + std::to_string(index));
        bool wait = false;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            wait = index == loadWaitingForCancel;
            if (wait) loadWaitingForCancel = -1;
        }
        if (wait) {
            while (!cancel.load()) std::this_thread::sleep_for(1ms);
            Record("load cancelled");
            return false;
        }
        if (index == loadWaitingForOther) {
            std::unique_lock<std::mutex> lock(mutex_);
            const bool other = changed_.wait_for(lock, 5s, [&] {
                return std::any_of(events_.begin(), events_.end(), [&](const std::string& e) {
                    return e.rfind("load ", 0) == 0 && e != "load " + std::to_string(index);
                });
            });
            lock.unlock();
            Record(other ? "overlapped" : "alone");
        }
        if (index == stuckItem) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return unstuck_; });
            lock.unlock();
            Record("load unstuck");
        }
        if (index == throwingItem) throw std::runtime_error("not an imaging failure");
        return failingItems.count(index) == 0;
    }
    void PendingItemDone(int index, const std::atomic<bool>&) override {
        Record("done " + std::to_string(index));
    }
    void JobFinished() override { Record("end"); }

    void Release() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    void Unstick() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            unstuck_ = true;
        }
        changed_.notify_all();
    }
    void Record(const std::string& event) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            events_.push_back(event);
        }
        changed_.notify_all();
    }
    // Waits up to five seconds for `event`; true when it came.
    bool WaitFor(const std::string& event) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] {
            return std::find(events_.begin(), events_.end(), event) != events_.end();
        });
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> guard(mutex_);
        return events_;
    }
    int Count(const std::string& event) {
        const auto events = Events();
        return int(std::count(events.begin(), events.end(), event));
    }
    // The position of `event`, or -1.
    int IndexOf(const std::string& event) {
        const auto events = Events();
        const auto found = std::find(events.begin(), events.end(), event);
        return found == events.end() ? -1 : int(found - events.begin());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    bool released_ = false;
    bool unstuck_ = false;
    int current_ = 0;
};

// Waits until the manager has nothing queued or running.
bool WaitIdle(const CJobMngr& manager) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (manager.IsBusy()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct EdgeCase {
    const char* name;
    // Drives the manager; the list's events are checked afterwards by `check`.
    std::function<void(CJobMngr&, FakeList&)> run;
    std::function<void(FakeList&)> check;
};

std::function<void()> Notifier(FakeList& list) {
    return [&list] { list.Record("notify"); };
}

const EdgeCase kEdgeCases[] = {
    {"A then B: A is dropped unrun, B runs",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/busy/";
         m.AddJob("/busy/");
         ASSERT_TRUE(l.WaitFor("fill /busy/"));
         m.AddJob("/a/");
         m.AddJob("/b/");
         l.Release();
         ASSERT_TRUE(l.WaitFor("end"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("fill /a/"), 0);
         EXPECT_EQ(l.Count("fill /b/"), 1);
         EXPECT_EQ(l.Count("end"), 1);  // the cancelled job ends nothing
         EXPECT_EQ(l.Count("done 1"), 1);
     }},
    {"the same folder again while it loads: the old job stops, a new one reads it again",
     [](CJobMngr& m, FakeList& l) {
         l.loadWaitingForCancel = 0;
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("load 0"));
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("end"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("fill /a/"), 2);
         EXPECT_EQ(l.Count("load cancelled"), 1);
         EXPECT_EQ(l.Count("end"), 1);
         EXPECT_EQ(l.Count("done 0"), 1);  // only the second job finishes item 0
     }},
    {"an empty folder: nothing loads and the end comes",
     [](CJobMngr& m, FakeList& l) {
         m.AddJob("/empty");
         ASSERT_TRUE(l.WaitFor("end"));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("fill /empty/"), 1);
         EXPECT_EQ(l.Count("load 0"), 0);
     }},
    {"an item that cannot be read is skipped and the job goes on to its end",
     [](CJobMngr& m, FakeList& l) {
         l.failingItems = {1};
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("end"));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("load 2"), 1);
         EXPECT_EQ(l.Count("done 1"), 1);  // redrawn and counted as it failed
         EXPECT_EQ(l.Count("end"), 1);
     }},
    {"cancel while the folder is read: the reading ends, nothing loads, no end",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/a/";
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("fill /a/"));
         m.CancelAll();
         l.Release();
         ASSERT_TRUE(l.WaitFor("filled /a/"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("load 0"), 0);
         EXPECT_EQ(l.Count("end"), 0);
     }},
    {"stop with no job of the folder answers at once",
     [](CJobMngr& m, FakeList& l) {
         m.StopAndNotify(Notifier(l), "/nowhere");
         EXPECT_EQ(l.Count("notify"), 1);  // before StopAndNotify returned
     },
     [](FakeList& l) { EXPECT_EQ(l.Count("fill /nowhere/"), 0); }},
    {"stop with an empty folder text names the newest job's folder",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/a/";
         m.AddJob("/a");
         ASSERT_TRUE(l.WaitFor("fill /a/"));
         m.StopAndNotify(Notifier(l), "");
         EXPECT_EQ(l.Count("notify"), 0);  // the job still runs
         l.Release();
         ASSERT_TRUE(l.WaitFor("notify"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("notify"), 1);
         EXPECT_EQ(l.Count("load 0"), 0);
         EXPECT_GT(l.IndexOf("notify"), l.IndexOf("filled /a/"));
     }},
    {"stop matches a folder without its slash, and names compare exactly",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/Photos/";
         m.AddJob("/Photos/");
         ASSERT_TRUE(l.WaitFor("fill /Photos/"));
         m.StopAndNotify([&l] { l.Record("other case"); }, "/photos");
         EXPECT_EQ(l.Count("other case"), 1);  // another folder: answered at once
         m.StopAndNotify(Notifier(l), "/Photos");
         EXPECT_EQ(l.Count("notify"), 0);
         l.Release();
         ASSERT_TRUE(l.WaitFor("notify"));
     },
     [](FakeList& l) { EXPECT_EQ(l.Count("end"), 0); }},
    {"stop of a queued job that never started: answered when it is dropped",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/busy/";
         m.AddJob("/busy/");
         ASSERT_TRUE(l.WaitFor("fill /busy/"));
         m.AddJob("/a/");
         m.StopAndNotify(Notifier(l), "/a/");
         EXPECT_EQ(l.Count("notify"), 0);
         l.Release();
         ASSERT_TRUE(l.WaitFor("notify"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("fill /a/"), 0);
         EXPECT_GT(l.IndexOf("notify"), l.IndexOf("filled /busy/"));
     }},
    {"stop with a running and a newer queued job of the folder: one answer after both",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/a/";
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("fill /a/"));
         m.AddJob("/a/");
         m.StopAndNotify(Notifier(l), "/a/");
         l.Release();
         ASSERT_TRUE(l.WaitFor("notify"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("notify"), 1);
         EXPECT_EQ(l.Count("fill /a/"), 1);  // the newer job was dropped unrun
         EXPECT_EQ(l.Count("end"), 0);
     }},
    {"a load job while the folder is read: the reading job is kept and loads what is needed",
     [](CJobMngr& m, FakeList& l) {
         l.heldFolder = "/a/";
         m.AddJob("/a/", ThumbJobKind::kRefresh);
         ASSERT_TRUE(l.WaitFor("fill /a/"));
         m.AddJob("/a/", ThumbJobKind::kLoad);
         l.Release();
         ASSERT_TRUE(l.WaitFor("end"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("fill /a/"), 1);
         EXPECT_EQ(l.Count("done 2"), 1);
         EXPECT_EQ(l.Count("end"), 1);
     }},
    {"a load job while thumbnails load: the old job stops, the new one loads without reading",
     [](CJobMngr& m, FakeList& l) {
         l.loadWaitingForCancel = 0;
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("load 0"));
         m.AddJob("/a/", ThumbJobKind::kLoad);
         ASSERT_TRUE(l.WaitFor("end"));
         ASSERT_TRUE(WaitIdle(m));
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("fill /a/"), 1);
         EXPECT_EQ(l.Count("load cancelled"), 1);
         EXPECT_EQ(l.Count("done 0"), 1);
         EXPECT_EQ(l.Count("end"), 1);
     }},
    {"destroying the manager while its worker waits on the list ends at once",
     [](CJobMngr& m, FakeList& l) {
         l.loadWaitingForCancel = 0;
         m.AddJob("/a/");
         ASSERT_TRUE(l.WaitFor("load 0"));
         m.AddJob("/b/");  // queued: never run
     },
     [](FakeList& l) {
         EXPECT_EQ(l.Count("load cancelled"), 1);
         EXPECT_EQ(l.Count("fill /b/"), 0);
         EXPECT_EQ(l.Count("end"), 0);
     }},
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case with one decoder and with several sharing the items.
class JobManagerEdgeCase : public testing::TestWithParam<std::tuple<EdgeCase, int>> {};

TEST_P(JobManagerEdgeCase, Behaves) {
    const auto& [c, decoders] = GetParam();
    const auto list = std::make_shared<FakeList>();
    list->itemCounts = {{"/a/", 3}, {"/b/", 2}, {"/busy/", 1}, {"/Photos/", 1}};
    {
        CJobMngr manager(list, decoders);
        c.run(manager, *list);
        // A folder a case left held would keep its reading going: reading is never cut short.
        list->Release();
        // The destruction cancels and joins: every case's worker ends within the bound.
    }
    c.check(*list);
}

INSTANTIATE_TEST_SUITE_P(Table, JobManagerEdgeCase,
                         testing::Combine(testing::ValuesIn(kEdgeCases), testing::Values(1, 3)),
                         [](const testing::TestParamInfo<std::tuple<EdgeCase, int>>& info) {
                             return "case" + std::to_string(info.index / 2) + "_decoders" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Several decoders: every item is loaded and handed back exactly once, the end comes after the
// last one, and the loads really run side by side.
TEST(JobDecoders, ShareTheItemsAndEndAfterTheLast) {
    constexpr int kItems = 40;
    const auto shared = std::make_shared<FakeList>();
    FakeList& list = *shared;
    list.itemCounts = {{"/many/", kItems}};
    list.loadWaitingForOther = 0;
    {
        CJobMngr manager(shared, 3);
        manager.AddJob("/many/");
        ASSERT_TRUE(list.WaitFor("end"));
        ASSERT_TRUE(WaitIdle(manager));
    }
    EXPECT_EQ(list.Count("overlapped"), 1);
    const int end = list.IndexOf("end");
    for (int i = 0; i < kItems; ++i) {
        const std::string done = "done " + std::to_string(i);
        EXPECT_EQ(list.Count("load " + std::to_string(i)), 1) << i;
        ASSERT_EQ(list.Count(done), 1) << i;
        EXPECT_LT(list.IndexOf(done), end) << i;
    }
}

// A decoder that never looks at the cancel (stuck in the kernel on a dead mount) does not hold
// the manager's destruction past its bound. The worker left behind finishes its step on what it
// shares (under AddressSanitizer, a worker that used the manager's own members would be caught
// here), hands nothing more to the list and ends, letting go of the list.
TEST(JobManagerExit, StuckDecoderDoesNotHoldTheDestructionPastItsBound) {
    for (const int decoders : {1, 3}) {
        SCOPED_TRACE(decoders);
        auto list = std::make_shared<FakeList>();
        list->itemCounts = {{"/a/", 3}};
        list->stuckItem = 0;
        auto manager = std::make_unique<CJobMngr>(list, decoders);
        manager->AddJob("/a/");
        ASSERT_TRUE(list->WaitFor("load 0"));
        manager->AddJob("/b/");  // queued behind the stuck job: never run
        // Destroyed on a thread of its own, so that a destruction waiting for the stuck load
        // fails the test instead of hanging it.
        std::promise<void> destroyed;
        std::future<void> done = destroyed.get_future();
        std::thread destroyer([&] {
            manager.reset();
            destroyed.set_value();
        });
        const bool inTime = done.wait_for(CJobMngr::kJoinBound + 10s) == std::future_status::ready;
        const int unstuckBefore = list->Count("load unstuck");
        list->Unstick();
        destroyer.join();
        EXPECT_TRUE(inTime) << "the destruction waited for the stuck decoder";
        EXPECT_EQ(unstuckBefore, 0);
        // The worker's share of the list is the last one but the test's; it goes when it ends.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (list.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(list.use_count(), 1) << "the worker left behind never ended";
        EXPECT_EQ(list->Count("load unstuck"), 1);
        EXPECT_EQ(list->Count("done 0"), 0);
        EXPECT_EQ(list->Count("end"), 0);
        EXPECT_EQ(list->Count("fill /b/"), 0);
    }
}

// An error that is not an imaging failure stops every decoder of the job and passes through
// Run on the job's thread, with no end reported.
TEST(JobDecoders, OtherErrorStopsTheJobAndPassesThrough) {
    FakeList list;
    list.itemCounts = {{"/a/", 30}};
    list.throwingItem = 2;
    list.loadWaitingForCancel = 0;  // a decoder that only the job's cancel frees
    CThumbJob job("/a/", ThumbJobKind::kFill);
    EXPECT_THROW(job.Run(list, 3), std::runtime_error);
    EXPECT_TRUE(job.IsCancelled());
    EXPECT_TRUE(job.IsDone());
    EXPECT_EQ(list.Count("done 2"), 0);
    EXPECT_EQ(list.Count("end"), 0);
    EXPECT_EQ(list.Count("load cancelled"), 1);
    EXPECT_EQ(list.Count("done 0"), 0);
}

// The manager's worker outlives such an error: the failed job ends unfinished and the next
// job runs to its end.
TEST(JobManagerExit, AnErrorOfAJobLeavesTheWorkerRunning) {
    auto list = std::make_shared<FakeList>();
    list->itemCounts = {{"/a/", 4}, {"/b/", 2}};
    list->throwingItem = 2;
    CJobMngr manager(list, 1);
    manager.AddJob("/a/");
    ASSERT_TRUE(list->WaitFor("load 2"));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (manager.IsBusy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    list->throwingItem = -1;
    manager.AddJob("/b/");
    EXPECT_TRUE(list->WaitFor("end"));
    EXPECT_EQ(list->Count("end"), 1) << "only the second job finished";
    EXPECT_GT(list->IndexOf("end"), list->IndexOf("filled /b/"));
}

}  // namespace
