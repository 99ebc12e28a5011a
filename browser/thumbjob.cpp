#include "browser/thumbjob.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

CThumbJob::CThumbJob(std::string folder, ThumbJobKind kind)
    : folder_(std::move(folder)), kind_(kind), read_(kind == ThumbJobKind::kLoad) {
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

void CThumbJob::SetNotify(std::shared_ptr<StopRequest> request) {
    notify_ = std::move(request);
    Cancel();
}

void CThumbJob::Run(IThumbJobOwner& owner, int decoders) {
    // The folder is read to its end even when the job is cancelled meanwhile: what the list
    // receives is always a whole folder. Only the thumbnails are skipped.
    if (kind_ != ThumbJobKind::kLoad) owner.FillFolder(folder_, kind_ == ThumbJobKind::kRefresh, cancel_);
    read_.store(true);
    const int count = IsCancelled() ? 0 : owner.TakePendingItems(cancel_);
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto decode = [&] {
        try {
            DecodeItems(owner, count, next);
        } catch (...) {
            // Not an imaging failure: the job stops, and the error is rethrown below.
            std::lock_guard<std::mutex> guard(failureLock);
            if (!failure) failure = std::current_exception();
            Cancel();
        }
    };
    // This thread decodes too; the others only while there is more than one item to share.
    std::vector<std::thread> helpers;
    for (int i = 1; i < decoders && i < count; ++i) helpers.emplace_back(decode);
    decode();
    for (std::thread& helper : helpers) helper.join();
    if (failure) {
        done_.store(true);
        std::rethrow_exception(failure);
    }
    if (!IsCancelled()) owner.JobFinished();
    done_.store(true);
}

void CThumbJob::DecodeItems(IThumbJobOwner& owner, int count, std::atomic<int>& next) {
    while (!IsCancelled()) {
        const int i = next.fetch_add(1);
        if (i >= count) return;
        // An image that cannot be read keeps its failure and is drawn so; the job goes on.
        owner.LoadPendingItem(i, cancel_);
        if (IsCancelled()) return;
        owner.PendingItemDone(i, cancel_);
    }
}
