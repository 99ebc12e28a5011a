#include "editor/albumnavigation.h"

#include <chrono>
#include <set>
#include <system_error>

#include "platform/core/files.h"
#include "platform/core/winkernel.h"
#include "sync/isyncmgr.h"

namespace kovanta::editor {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr DWORD kEventWaitMs = 100;

AlbumNavigation::AlbumNavigation(FileCheck fileExists) : fileExists_(std::move(fileExists)) {
    if (!fileExists_) fileExists_ = [](const std::string& path) { return kovanta::FileExists(path); };
}

AlbumNavigation::~AlbumNavigation() {
    Stop();
}

bool AlbumNavigation::Bind(ISyncMgr* manager, const std::string& currentPath,
                           std::function<void()> changed) {
    Stop();
    if (!manager) return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        manager_ = manager;
        changed_ = std::move(changed);
        current_ = currentPath;
        quit_ = false;
        if (HANDLE event = manager_->GetListEvent()) ::ResetEvent(event);
        UpdateFlagsLocked();
    }
    try {
        watcher_ = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> guard(lock_);
        manager_ = nullptr;
        hasPrevious_ = hasNext_ = false;
        return false;
    }
    return true;
}

void AlbumNavigation::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
    }
    quitSignal_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

bool AlbumNavigation::HasPrevious() const {
    std::lock_guard<std::mutex> guard(lock_);
    return hasPrevious_;
}

bool AlbumNavigation::HasNext() const {
    std::lock_guard<std::mutex> guard(lock_);
    return hasNext_;
}

std::string AlbumNavigation::NeighbourLocked(int delta) const {
    if (!manager_) return std::string();
    // A list from the shared block may hold a name twice: a name met again ends the walk.
    std::set<std::string> seen{current_};
    std::string name = current_;
    for (;;) {
        const char* found =
            delta < 0 ? manager_->GetPrev(name.c_str()) : manager_->GetNext(name.c_str());
        // The text belongs to the manager's list, which the watcher may replace: copied here.
        if (!found || !seen.insert(found).second) return std::string();
        name = found;
        if (fileExists_(name)) return name;
    }
}

void AlbumNavigation::UpdateFlagsLocked() {
    hasPrevious_ = !NeighbourLocked(-1).empty();
    hasNext_ = !NeighbourLocked(+1).empty();
}

bool AlbumNavigation::Step(int delta, const Opener& open) {
    std::string target;
    {
        std::lock_guard<std::mutex> guard(lock_);
        target = NeighbourLocked(delta);
        if (target.empty()) return false;
    }
    // The album's image becomes current also when it does not open, as a folder's does, so the
    // next step goes on past it.
    const bool opened = open(target);
    SetCurrent(target);
    return opened;
}

void AlbumNavigation::SetCurrent(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    current_ = path;
    UpdateFlagsLocked();
}

void AlbumNavigation::Watch() {
    HANDLE listEvent = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        listEvent = manager_ ? manager_->GetListEvent() : nullptr;
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock_);
            if (quitSignal_.wait_for(guard, kPollInterval, [this] { return quit_; })) return;
        }
        if (!listEvent) {
            // The manager was not ready when bound: ask it again.
            std::lock_guard<std::mutex> guard(lock_);
            listEvent = manager_->GetListEvent();
            continue;
        }
        if (::WaitForSingleObject(listEvent, kEventWaitMs) != WAIT_OBJECT_0) continue;
        std::function<void()> report;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (quit_) return;
            manager_->Load();
            ::ResetEvent(listEvent);
            const bool before[2] = {hasPrevious_, hasNext_};
            UpdateFlagsLocked();
            if (before[0] != hasPrevious_ || before[1] != hasNext_) report = changed_;
        }
        // Outside the lock: the callback may post to a thread that is asking for the flags.
        if (report) report();
    }
}

}  // namespace kovanta::editor
