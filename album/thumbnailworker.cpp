/*
 * Decodes queued cells on a fixed set of threads. Ensure adds or updates a job; a decoder takes
 * the one nearest the focus, runs it with the lock released and then reports the cell's id. One
 * mutex guards the queue, the focus, the running list and the taken count. A cell is in the queue
 * or in the running list, not in both, which lets Forget tell when no decoder uses it.
 */
#include "album/thumbnailworker.h"

#include "album/imageitem.h"
#include "album/leadexception.h"

#include <algorithm>
#include <cstdint>

namespace kovanta {

namespace {

// How far `place` lies from `focus`: the gaps across and down added, 0 when they overlap.
std::int64_t Distance(const RECT& place, const RECT& focus) {
    // Widened to 64 bits so that the differences cannot overflow. For a focus of 0,0,100,100 and a
    // place whose top left is 130,120 the gaps are 30 and 20, so the distance is 50.
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t(focus.left) - place.right, std::int64_t(place.left) - focus.right});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t(focus.top) - place.bottom, std::int64_t(place.top) - focus.bottom});
    return dx + dy;
}

}  // namespace

CThumbnailWorker::CThumbnailWorker(LoadedCallback loaded, int decoders) : loaded_(std::move(loaded)) {
    const int count = std::max(decoders, 1);
    threads_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { DecodeLoop(); });
}

CThumbnailWorker::~CThumbnailWorker() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Set under the lock, so a decoder between its check and its wait cannot miss the wake-up;
        // stop_ is the flag that running loads poll without the lock.
        stopping_ = true;
        jobs_.clear();
    }
    stop_ = true;
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void CThumbnailWorker::Ensure(CImageItem& cell, const RECT& box) {
    if (!cell.NeedsThumbnailFor(box)) return;
    const RECT place = cell.GetRect();
    std::lock_guard<std::mutex> guard(mutex_);
    if (std::find(running_.begin(), running_.end(), &cell) != running_.end()) return;
    const auto queued =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.cell == &cell; });
    if (queued != jobs_.end()) {
        queued->box = box;
        queued->place = place;
        return;
    }
    jobs_.push_back(Job{&cell, box, place});
    wake_.notify_one();
}

void CThumbnailWorker::Forget(const CImageItem& cell) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Dropping the job and checking the running list under one lock leaves no moment in which a
    // decoder could take the cell unseen.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(),
                               [&](const Job& job) { return job.cell == &cell; }),
                jobs_.end());
    done_.wait(lock, [&] { return std::find(running_.begin(), running_.end(), &cell) == running_.end(); });
}

void CThumbnailWorker::SetFocus(const RECT& view) {
    std::lock_guard<std::mutex> guard(mutex_);
    focus_ = view;
}

bool CThumbnailWorker::IsBusy() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return !jobs_.empty() || taken_ > 0;
}

std::deque<CThumbnailWorker::Job>::iterator CThumbnailWorker::NextLocked() {
    auto best = jobs_.begin();
    std::int64_t bestDistance = Distance(best->place, focus_);
    for (auto it = std::next(best); it != jobs_.end() && bestDistance > 0; ++it) {
        const std::int64_t distance = Distance(it->place, focus_);
        // Strictly less, so among distances 40, 10 and 10 the first 10 wins and equal jobs keep
        // their queue order.
        if (distance < bestDistance) {
            best = it;
            bestDistance = distance;
        }
    }
    return best;
}

void CThumbnailWorker::Job::Run(const std::atomic<bool>& stop) const {
    try {
        cell->EnsureThumbnailFor(box, &stop);
    } catch (const CLeadException&) {
        // The cell keeps the failure and shows its error text when drawn again; a load cut
        // short by the stop is no failure of the file, and is forgotten.
        if (stop) cell->FreeBitmap();
    }
}

void CThumbnailWorker::DecodeLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        const auto next = NextLocked();
        const Job job = *next;
        jobs_.erase(next);
        running_.push_back(job.cell);
        ++taken_;
        // Read while the cell is still listed as running. Once it leaves that list Forget may
        // return and the cell may be destroyed, so the callback gets this copy.
        const UINT uid = job.cell->GetUniqueId();
        lock.unlock();
        job.Run(stop_);
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), job.cell));
        done_.notify_all();
        if (stopping_) return;
        lock.unlock();
        if (loaded_) loaded_(uid);
        lock.lock();
        // Counted down after the callback, so IsBusy stays true until the load has been told.
        --taken_;
    }
}

}  // namespace kovanta
