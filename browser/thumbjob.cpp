#include "browser/thumbjob.h"

CThumbJob::CThumbJob(std::string folder, bool keepUnchanged)
    : folder_(std::move(folder)), keepUnchanged_(keepUnchanged) {
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

void CThumbJob::SetNotify(std::shared_ptr<StopRequest> request) {
    notify_ = std::move(request);
    Cancel();
}

void CThumbJob::Run(IThumbJobOwner& owner) {
    // The folder is read to its end even when the job is cancelled meanwhile: what the list
    // receives is always a whole folder. Only the thumbnails are skipped.
    owner.FillFolder(folder_, keepUnchanged_, cancel_);
    const int count = IsCancelled() ? 0 : owner.TakePendingItems(cancel_);
    for (int i = 0; i < count && !IsCancelled(); ++i) {
        // An image that cannot be read keeps its failure and is drawn so; the job goes on.
        owner.LoadPendingItem(i, cancel_);
        if (IsCancelled()) break;
        owner.PendingItemDone(i, cancel_);
    }
    if (!IsCancelled()) owner.JobFinished();
    done_.store(true);
}
