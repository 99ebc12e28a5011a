// Change notifications for folders: one inotify instance per process, shared by every watcher,
// and one service thread that reads it and calls the watchers back.
//
// Why a thread of its own: this layer has no event loop to hook into, and the callers are of
// every kind (settings watchers that signal waiting threads, folder monitors that post to a
// window, headless tools). Callbacks run on the service thread; they must be short, must not
// touch widgets, and hand work to their own thread or queue.
//
// File systems that send no events for changes made elsewhere (network and FUSE file systems),
// a process out of inotify watches, and a folder that is gone are polled instead: the service
// lists the folder at the watch's poll interval and reports what differs. KOVANTA_WATCH_POLLING=1
// in the environment makes every watch poll (for a file system that is not recognised).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kovanta {

struct FolderChange {
    enum class Kind {
        Created,     // an entry appeared
        Deleted,     // an entry went away
        Modified,    // an entry's content was written
        Attributes,  // an entry's permissions, owner or times changed
        MovedFrom,   // an entry was renamed away (to another name or folder)
        MovedTo,     // an entry was renamed into place (a save by rename ends with this)
        FolderGone,  // the watched folder itself was deleted or moved; watching goes on by polling
        Rescan,      // changes were lost (queue overflow, folder back): look at the whole folder
    };
    Kind kind;
    std::string name;  // the entry's name in the folder; empty for FolderGone and Rescan
    bool isFolder = false;
};

struct FolderWatchOptions {
    // How often a folder is listed when it has to be polled.
    std::chrono::milliseconds pollInterval{500};
    // Poll even where inotify would work (for file systems known to the caller to need it).
    bool forcePolling = false;
};

class FolderWatchService {
public:
    using WatchId = std::uint64_t;
    using Callback = std::function<void(const FolderChange&)>;

    // The process's service; its thread starts with the first watch and stops at process exit.
    static FolderWatchService& Instance();

    // Calls `onChange` on the service thread for every change of an entry of `folder` (not of
    // its subfolders' content). 0 when `folder` is not an existing folder.
    WatchId Watch(const std::string& folder, Callback onChange, FolderWatchOptions options = {});
    // Ends a watch. Once it returns, the callback no longer runs (when called from the callback
    // itself, it returns at once and the callback is not called again).
    void Unwatch(WatchId id);
    // True while the watch polls instead of receiving events.
    bool IsPolling(WatchId id);
    // True when the calling thread is the service thread.
    bool OnServiceThread() const;

    class Impl;

private:
    FolderWatchService();
    Impl* impl_;
};

}  // namespace kovanta
