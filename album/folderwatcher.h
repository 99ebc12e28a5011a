// CFolderWatcher: watches the folders of an album's image files and reports a change in any of
// them to the main window with the registered message "LINK~CHANGE", whose handler has the album
// view re-check its images. The watcher knows nothing of albums: the document adds a watch per
// folder (reference-counted), starts and stops it, and pauses it while it changes the watches.
//
// Changes come from the process's folder watch service; the watcher's own thread turns a burst
// of them into one posted message, at most one per cycle. Posting never waits for the window,
// so stopping the watcher is a short, bounded join and no thread is ever ended by force.
#pragma once

#include "platform/core/folderwatchservice.h"
#include "platform/core/wintypes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Change filter bits.
enum : DWORD {
    FWF_FILE_NAME = 0x1,
    FWF_DIR_NAME = 0x2,
    FWF_ATTRIBUTES = 0x4,
    FWF_SIZE = 0x8,
    FWF_LAST_WRITE = 0x10,
};

class CFolderWatcher;

// One watched folder.
class CFolderWatch {
public:
    CFolderWatch(CFolderWatcher* owner, std::string path, BOOL subtree, DWORD filter);
    virtual ~CFolderWatch();
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // Whether the folder's change notification could be opened.
    BOOL IsOpen() const { return id_ != 0; }
    const std::string& GetPath() const { return path_; }
    BOOL GetSubtree() const { return subtree_; }
    DWORD GetFilter() const { return filter_; }
    int refCount = 0;

private:
    std::string path_;
    BOOL subtree_;
    DWORD filter_;
    kovanta::FolderWatchService::WatchId id_ = 0;
};

class CFolderWatcher {
public:
    // The shortest time between two reports.
    static constexpr std::chrono::milliseconds kCycle{300};

    CFolderWatcher();
    virtual ~CFolderWatcher();
    CFolderWatcher(const CFolderWatcher&) = delete;
    CFolderWatcher& operator=(const CFolderWatcher&) = delete;

    // Nothing for an empty path; else the watch of FindOrAdd counts once more.
    void AddWatch(const std::string& path, BOOL subtree, DWORD filter);
    // The watch of that folder, subtree flag and filter, made when missing; nullptr when the
    // folder does not exist or cannot be watched. Only the folder's own entries are watched
    // (the subtree flag tells watches apart but watches no subfolder).
    CFolderWatch* FindOrAdd(const std::string& path, BOOL subtree, DWORD filter);
    void ReleaseAll();
    // Releases every watch but those of `paths` (without subtree, with `filter`); the kept ones
    // go on as they were, with their pending changes.
    void ReleaseAllBut(const std::vector<std::string>& paths, DWORD filter);
    int GetWatchCount() const { return int(watches_.size()); }
    CFolderWatch* GetWatch(int i) const;

    // While paused, changes are kept and reported once the watcher is resumed.
    void SetPaused(BOOL paused);
    // Pauses the watcher for as long as it lives.
    class Pause {
    public:
        explicit Pause(CFolderWatcher& watcher) : watcher_(watcher) { watcher_.SetPaused(TRUE); }
        ~Pause() { watcher_.SetPaused(FALSE); }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        CFolderWatcher& watcher_;
    };
    // Starts the thread that posts "LINK~CHANGE" (wParam 0, lParam 0) to `target`.
    void Start(HWND target);
    // The same with any report (for a caller that is not a window).
    void Start(std::function<void()> report);
    // Ends the thread; it never blocks on a window, so the join is short.
    void Stop();
    BOOL IsRunning() const { return thread_.joinable(); }

    static UINT LinkChangeMessage();

private:
    friend class CFolderWatch;
    void OnChange(DWORD filter, const kovanta::FolderChange& change);
    void Run();

    std::vector<std::unique_ptr<CFolderWatch>> watches_;
    std::function<void()> report_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool changed_ = false;
    bool paused_ = false;
};
