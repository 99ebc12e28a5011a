// Stepping through the album Kovanta has open. Kovanta publishes the album's image paths through
// Brevik's manager; a watcher thread loads every new publication and recomputes whether the
// open image has a previous and a next one, so the Previous and Next commands follow a
// republished album within about 200 ms. The watcher and the user-interface thread take turns
// on the manager and the two flags under one lock.
//
// An album may name files that are gone (its cells show them as missing); Kovanta sends no such
// file to an editor, and stepping passes over them too, so that one missing file never keeps
// the rest of the album out of reach.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class ISyncMgr;

namespace kovanta::editor {

class AlbumNavigation {
public:
    using Opener = std::function<bool(const std::string& path)>;
    // Whether the album's file `path` is there to be opened.
    using FileCheck = std::function<bool(const std::string& path)>;

    // By default a file is there when it exists and is no folder.
    explicit AlbumNavigation(FileCheck fileExists = {});
    ~AlbumNavigation();
    AlbumNavigation(const AlbumNavigation&) = delete;
    AlbumNavigation& operator=(const AlbumNavigation&) = delete;

    // Binds the manager for the image `currentPath` and starts the watcher. FALSE (nothing
    // bound) for a null manager or when the thread cannot start. `changed`, when given, is
    // called on the watcher's thread whenever a new publication changes either flag, so that
    // the user-interface thread can be woken to show the new state (it may only post).
    bool Bind(ISyncMgr* manager, const std::string& currentPath,
              std::function<void()> changed = {});
    bool IsBound() const { return manager_ != nullptr; }
    // Ends the watcher (it notices within 100 ms) and waits for it.
    void Stop();

    bool HasPrevious() const;
    bool HasNext() const;
    // Opens the album's image before or after the current one, which becomes current also when
    // the open fails (its message told), so the next step goes on past it.
    bool Step(int delta, const Opener& open);
    // Another image became current (an open of the album's image by other means).
    void SetCurrent(const std::string& path);

private:
    // Recomputes both flags for the current path; the lock is held.
    void UpdateFlagsLocked();
    // The nearest name before (delta < 0) or after the current one whose file is there; empty
    // when there is none. The lock is held.
    std::string NeighbourLocked(int delta) const;
    void Watch();

    FileCheck fileExists_;
    ISyncMgr* manager_ = nullptr;
    mutable std::mutex lock_;
    std::string current_;
    bool hasPrevious_ = false;
    bool hasNext_ = false;
    bool quit_ = false;
    std::function<void()> changed_;
    std::condition_variable quitSignal_;
    std::thread watcher_;
};

}  // namespace kovanta::editor
