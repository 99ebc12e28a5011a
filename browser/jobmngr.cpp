#include "browser/jobmngr.h"

#include "album/thumbnailworker.h"

#include <algorithm>

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

int CJobMngr::DefaultDecoderCount() {
    return kovanta::CThumbnailWorker::DefaultDecoderCount();
}

CJobMngr::CJobMngr(IThumbJobOwner& owner, int decoders)
    : owner_(owner), decoders_(std::max(decoders, 1)) {
    thread_ = std::thread([this] { ThreadProc(); });
}

CJobMngr::~CJobMngr() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& job : queue_) job->Cancel();
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CJobMngr::AddJob(const std::string& folder, ThumbJobKind kind) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A job that only loads thumbnails adds nothing while a job of the folder is still to
        // read it: that job takes the thumbnails the view needs once it has read the folder, and
        // cancelling it would leave the folder unread.
        if (kind == ThumbJobKind::kLoad &&
            std::any_of(queue_.begin(), queue_.end(), [&](const auto& job) {
                return !job->IsCancelled() && !job->HasReadFolder() &&
                       job->GetFolder() == WithSlash(folder);
            }))
            return;
        currentFolder_ = folder;
        for (const auto& job : queue_) job->Cancel();
        queue_.push_back(std::make_unique<CThumbJob>(folder, kind));
    }
    wake_.notify_all();
}

void CJobMngr::CancelAll() {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& job : queue_) job->Cancel();
}

void CJobMngr::StopAndNotify(std::function<void()> notify, const std::string& folder) {
    bool matched = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const std::string wanted = WithSlash(folder.empty() ? currentFolder_ : folder);
        auto request = std::make_shared<CThumbJob::StopRequest>();
        request->notify = notify;
        for (const auto& job : queue_) {
            if (job->GetFolder() == wanted) {
                job->SetNotify(request);
                matched = true;
            } else {
                job->Cancel();
            }
        }
    }
    if (!matched && notify) notify();
}

std::string CJobMngr::GetCurrentFolder() const {
    std::lock_guard<std::mutex> guard(lock_);
    return currentFolder_;
}

bool CJobMngr::IsBusy() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_ || !queue_.empty();
}

std::shared_ptr<CThumbJob::StopRequest> CJobMngr::Retire(const CThumbJob* job) {
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [job](const auto& queued) { return queued.get() == job; });
    std::shared_ptr<CThumbJob::StopRequest> request = (*it)->GetNotify();
    queue_.erase(it);
    if (!request) return nullptr;
    const bool stillCarried = std::any_of(queue_.begin(), queue_.end(), [&](const auto& queued) {
        return queued->GetNotify() == request;
    });
    return stillCarried ? nullptr : request;
}

void CJobMngr::ThreadProc() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        // The newest job first; the older ones are all cancelled and are dropped after it.
        CThumbJob* job = queue_.back().get();
        if (!job->IsCancelled()) {
            running_ = true;
            guard.unlock();
            job->Run(owner_, decoders_);
            guard.lock();
            running_ = false;
        }
        std::shared_ptr<CThumbJob::StopRequest> answer = Retire(job);
        if (answer && answer->notify) {
            guard.unlock();
            answer->notify();
            guard.lock();
        }
    }
}
