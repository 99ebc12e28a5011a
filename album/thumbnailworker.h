// Loads the reduced-size bitmaps of cells drawn on screen on a worker thread of its own, so that
// the user-interface thread never waits for a decoder. The screen drawing asks through
// CThumbnailSource; each finished load (also a failed one, which the cell keeps) is told to
// `loaded` on the worker thread with the cell's unique id. That callback may only post to the
// user-interface thread, where the view marks the cell to be drawn again. Cells that go away
// tell the installed source; so the worker is destroyed right after it is uninstalled, before
// any cell it served can go.
#pragma once

#include "album/thumbnailsource.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kovanta {

class CThumbnailWorker : public CThumbnailSource {
public:
    using LoadedCallback = std::function<void(UINT cellUid)>;
    explicit CThumbnailWorker(LoadedCallback loaded);
    // Stops the worker: a load under way ends at its next stop check, queued ones are dropped.
    ~CThumbnailWorker() override;
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

    // Queues the cell when it needs a load for `box` and is not queued or loading already; a
    // queued request takes the newer box.
    void Ensure(CImageItem& cell, const RECT& box) override;
    // Drops the cell's request and, when the worker is loading it, waits until that load ends.
    void Forget(const CImageItem& cell) override;

private:
    struct Job {
        CImageItem* cell;
        RECT box;
    };
    void Run();

    LoadedCallback loaded_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    const CImageItem* running_ = nullptr;
    bool stopping_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kovanta
