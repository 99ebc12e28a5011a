#include "editor/albumnavigation.h"

#include <chrono>
#include <system_error>

#include "platform/core/winkernel.h"
#include "sync/isyncmgr.h"

namespace kovanta::editor {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr DWORD kEventWaitMs = 100;

AlbumNavigation::~AlbumNavigation() {
    Stop();
}

bool AlbumNavigation::Bind(ISyncMgr* manager, const std::string& currentPath) {
    Stop();
    if (!manager) return false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        manager_ = manager;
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

void AlbumNavigation::UpdateFlagsLocked() {
    hasPrevious_ = manager_ && manager_->GetPrev(current_.c_str()) != nullptr;
    hasNext_ = manager_ && manager_->GetNext(current_.c_str()) != nullptr;
}

bool AlbumNavigation::Step(int delta, const Opener& open) {
    std::string target;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!manager_) return false;
        // The text belongs to the manager's list, which the watcher may replace: copied here.
        const char* name =
            delta < 0 ? manager_->GetPrev(current_.c_str()) : manager_->GetNext(current_.c_str());
        if (!name) return false;
        target = name;
    }
    if (!open(target)) return false;
    SetCurrent(target);
    return true;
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
        std::lock_guard<std::mutex> guard(lock_);
        if (quit_) return;
        manager_->Load();
        ::ResetEvent(listEvent);
        UpdateFlagsLocked();
    }
}

}  // namespace kovanta::editor
