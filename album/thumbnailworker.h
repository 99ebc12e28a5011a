// Loads the reduced-size bitmaps of cells drawn on screen on decoder threads of its own (as many
// as the thumbnail list uses), so that the user-interface thread never waits for a decoder. The
// screen drawing asks through CThumbnailSource; the view says which part of the album it shows,
// and the queued cells nearest to that part load first, so that scrolling far ahead fills the
// view the user looks at before the cells passed on the way.
//
// Each load is a job in two halves: its run decodes into the cell on a decoder thread; its
// finish happens on the user-interface thread. The run's end (also a failed load, which the cell
// keeps) is told to `loaded` on the decoder thread with the cell's unique id; that callback may
// only post to the user-interface thread, where the view draws the cell again (the finish).
// Stopping is cooperative: every decoder polls a stop flag that is also handed to the decoder,
// so the destructor's join waits at most one decoder step. Cells that go away tell the installed
// source; so the worker is destroyed right after it is uninstalled, before any cell it served
// can go.
#pragma once

#include "album/thumbnailsource.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kovanta {

class CThumbnailWorker : public CThumbnailSource {
public:
    using LoadedCallback = std::function<void(UINT cellUid)>;
    // The decoders the thumbnail list and the album view use: one per processor, at most four,
    // so that the other programs of the desktop keep some of the machine.
    static int DefaultDecoderCount() {
        return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    }

    explicit CThumbnailWorker(LoadedCallback loaded, int decoders = DefaultDecoderCount());
    // Stops the worker: loads under way end at their next stop check, queued ones are dropped.
    ~CThumbnailWorker() override;
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

    // Queues the cell when it needs a load for `box` and is not queued or loading already; a
    // queued request takes the newer box. The cell's drawing rectangle (where it was just drawn)
    // is its place in the queue's order.
    void Ensure(CImageItem& cell, const RECT& box) override;
    // Drops the cell's request and, when a decoder is loading it, waits until that load ends.
    void Forget(const CImageItem& cell) override;

    // The part of the album on screen, in the coordinates the cells are drawn in: queued cells
    // load by their distance from it, the nearest first; equally near ones in the order asked.
    void SetFocus(const RECT& view);
    // Whether a load is queued or under way.
    bool IsBusy() const;
    int GetDecoderCount() const { return int(threads_.size()); }

private:
    struct Job {
        CImageItem* cell;
        RECT box;
        RECT place;
        // On a decoder thread, without the worker's lock.
        void Run(const std::atomic<bool>& stop) const;
    };
    // The queued job to run next; the queue is not empty.
    std::deque<Job>::iterator NextLocked();
    void DecodeLoop();

    LoadedCallback loaded_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::vector<const CImageItem*> running_;
    RECT focus_{0, 0, 0, 0};
    int taken_ = 0;  // jobs taken by a decoder whose end was not told yet
    bool stopping_ = false;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace kovanta
