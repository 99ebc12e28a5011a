/*
 * Turns change notices from the process's folder watch service into paced reports. A CFolderWatch
 * registers its callback when built and takes it back when destroyed; the callback leads to
 * OnChange, which drops kinds outside the watch's filter, sets changed_ and wakes the thread in
 * Run. The mutex covers the flags and report_ but not watches_, so calls that add, release or look
 * up watches must not overlap.
 */
#include "album/folderwatcher.h"

#include "platform/core/files.h"
#include "platform/ui/winapi.h"

#include <algorithm>
#include <set>

namespace {

// The filter bits a change answers to.
DWORD FilterBitsOf(const kovanta::FolderChange& change) {
    using Kind = kovanta::FolderChange::Kind;
    const DWORD nameBit = change.isFolder ? FWF_DIR_NAME : FWF_FILE_NAME;
    // A watch hears a change when one of these bits is in its filter: a modified file gives 0x18,
    // so a watch with just FWF_FILE_NAME (0x1) ignores it.
    switch (change.kind) {
        case Kind::Created:
        case Kind::Deleted:
        case Kind::MovedFrom:
        case Kind::MovedTo:
            return nameBit;
        case Kind::Modified:
            return FWF_SIZE | FWF_LAST_WRITE;
        case Kind::Attributes:
            return FWF_ATTRIBUTES | FWF_LAST_WRITE;
        case Kind::FolderGone:
        case Kind::Rescan:
            return ~DWORD(0);
    }
    return ~DWORD(0);
}

}  // namespace

// ---- CFolderWatch ---------------------------------------------------------------------------

CFolderWatch::CFolderWatch(CFolderWatcher* owner, std::string path, BOOL subtree, DWORD filter)
    : path_(std::move(path)), subtree_(subtree), filter_(filter) {
    // The callback holds the owner and the filter by value and nothing of this watch, so it may
    // run before id_ is assigned.
    id_ = kovanta::FolderWatchService::Instance().Watch(
        path_,
        [owner, filter](const kovanta::FolderChange& change) { owner->OnChange(filter, change); });
}

CFolderWatch::~CFolderWatch() {
    if (id_ != 0) kovanta::FolderWatchService::Instance().Unwatch(id_);
}

// ---- CFolderWatcher -------------------------------------------------------------------------

CFolderWatcher::CFolderWatcher() = default;

// The watches go while mutex_ and wake_ still exist; left to member destruction they would go
// last, and a late callback would lock a destroyed mutex.
CFolderWatcher::~CFolderWatcher() {
    Stop();
    ReleaseAll();
}

UINT CFolderWatcher::LinkChangeMessage() {
    static const UINT message = ::RegisterWindowMessage("LINK~CHANGE");
    return message;
}

void CFolderWatcher::AddWatch(const std::string& path, BOOL subtree, DWORD filter) {
    if (path.empty()) return;
    if (CFolderWatch* watch = FindOrAdd(path, subtree, filter)) ++watch->refCount;
}

CFolderWatch* CFolderWatcher::FindOrAdd(const std::string& path, BOOL subtree, DWORD filter) {
    if (!kovanta::FolderExists(path)) return nullptr;
    for (const auto& watch : watches_) {
        if (watch->GetPath() == path && watch->GetSubtree() == subtree &&
            watch->GetFilter() == filter)
            return watch.get();
    }
    auto watch = std::make_unique<CFolderWatch>(this, path, subtree, filter);
    if (!watch->IsOpen()) return nullptr;
    // The list holds pointers, so the returned watch keeps its address when the vector grows.
    watches_.push_back(std::move(watch));
    return watches_.back().get();
}

CFolderWatch* CFolderWatcher::GetWatch(int i) const {
    return i >= 0 && i < GetWatchCount() ? watches_[std::size_t(i)].get() : nullptr;
}

void CFolderWatcher::ReleaseAll() {
    // Unwatch returns only once the watch's callback no longer runs.
    watches_.clear();
    // Cleared after the watches, so that no last callback sets it again; locking earlier could
    // deadlock with a callback waiting for the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    changed_ = false;
}

void CFolderWatcher::ReleaseAllBut(const std::vector<std::string>& paths, DWORD filter) {
    const std::set<std::string> keep(paths.begin(), paths.end());
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(),
                                  [&](const std::unique_ptr<CFolderWatch>& watch) {
                                      return watch->GetSubtree() || watch->GetFilter() != filter ||
                                             !keep.count(watch->GetPath());
                                  }),
                   watches_.end());
}

void CFolderWatcher::SetPaused(BOOL paused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = paused != FALSE;
    }
    wake_.notify_all();
}

void CFolderWatcher::OnChange(DWORD filter, const kovanta::FolderChange& change) {
    if ((FilterBitsOf(change) & filter) == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_ = true;
    }
    wake_.notify_all();
}

void CFolderWatcher::Start(HWND target) {
    Start([target] {
        if (const UINT message = LinkChangeMessage()) ::PostMessage(target, message, 0, 0);
    });
}

void CFolderWatcher::Start(std::function<void()> report) {
    // Assigning to a thread that is still joinable would end the process.
    Stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
        changed_ = false;
        report_ = std::move(report);
    }
    thread_ = std::thread([this] { Run(); });
}

void CFolderWatcher::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// Unless paused, a change at 0 ms is reported at once; others at 50 and 200 ms share the report at
// about 300 ms.
void CFolderWatcher::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (changed_ && !paused_); });
        if (stop_) return;
        // Cleared before the report, so a change during it counts for the next one.
        changed_ = false;
        std::function<void()> report = report_;
        // Unlocked so that OnChange and SetPaused need not wait for the report.
        lock.unlock();
        if (report) report();
        lock.lock();
        // Changes that come during the cycle are gathered into the next report.
        if (wake_.wait_for(lock, kCycle, [this] { return stop_; })) return;
    }
}
