#include "album/thumbnailworker.h"

#include "album/imageitem.h"
#include "album/leadexception.h"

#include <algorithm>

namespace kovanta {

CThumbnailWorker::CThumbnailWorker(LoadedCallback loaded)
    : loaded_(std::move(loaded)), thread_([this] { Run(); }) {}

CThumbnailWorker::~CThumbnailWorker() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    stop_ = true;
    wake_.notify_all();
    thread_.join();
}

void CThumbnailWorker::Ensure(CImageItem& cell, const RECT& box) {
    if (!cell.NeedsThumbnailFor(box)) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (running_ == &cell) return;
    const auto queued =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.cell == &cell; });
    if (queued != jobs_.end()) {
        queued->box = box;
        return;
    }
    jobs_.push_back(Job{&cell, box});
    wake_.notify_one();
}

void CThumbnailWorker::Forget(const CImageItem& cell) {
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(),
                               [&](const Job& job) { return job.cell == &cell; }),
                jobs_.end());
    done_.wait(lock, [&] { return running_ != &cell; });
}

void CThumbnailWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        const Job job = jobs_.front();
        jobs_.pop_front();
        running_ = job.cell;
        const UINT uid = job.cell->GetUniqueId();
        lock.unlock();
        try {
            job.cell->EnsureThumbnailFor(job.box, &stop_);
        } catch (const CLeadException&) {
            // The cell keeps the failure and shows its error text when drawn again; a load
            // cut short by the stop is no failure of the file, and is forgotten.
            if (stop_) job.cell->FreeBitmap();
        }
        lock.lock();
        running_ = nullptr;
        done_.notify_all();
        if (stopping_) return;
        lock.unlock();
        if (loaded_) loaded_(uid);
        lock.lock();
    }
}

}  // namespace kovanta
