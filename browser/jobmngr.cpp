#include "browser/jobmngr.h"

#include "album/thumbnailworker.h"

#include <algorithm>
#include <exception>

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

int CJobMngr::DefaultDecoderCount() {
    return kovanta::CThumbnailWorker::DefaultDecoderCount();
}

CJobMngr::CJobMngr(std::shared_ptr<IThumbJobOwner> owner, int decoders)
    : state_(std::make_shared<State>(std::move(owner), std::max(decoders, 1))) {
    // The worker holds its own share of the state, never the manager.
    thread_ = std::thread([state = state_] { ThreadProc(state); });
}

CJobMngr::~CJobMngr() {
    std::unique_lock<std::mutex> guard(state_->lock);
    for (const auto& job : state_->queue) job->Cancel();
    state_->stop = true;
    state_->wake.notify_all();
    const bool ended = state_->wake.wait_for(guard, kJoinBound, [this] { return state_->ended; });
    guard.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();  // it ends after its step, on the state it shares
}

void CJobMngr::AddJob(const std::string& folder, ThumbJobKind kind) {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        auto& queue = state_->queue;
        // A job that only loads thumbnails adds nothing while a job of the folder is still to
        // read it: that job takes the thumbnails the view needs once it has read the folder, and
        // cancelling it would leave the folder unread.
        if (kind == ThumbJobKind::kLoad &&
            std::any_of(queue.begin(), queue.end(), [&](const auto& job) {
                return !job->IsCancelled() && !job->HasReadFolder() &&
                       job->GetFolder() == WithSlash(folder);
            }))
            return;
        state_->currentFolder = folder;
        for (const auto& job : queue) job->Cancel();
        queue.push_back(std::make_unique<CThumbJob>(folder, kind));
    }
    state_->wake.notify_all();
}

void CJobMngr::CancelAll() {
    std::lock_guard<std::mutex> guard(state_->lock);
    for (const auto& job : state_->queue) job->Cancel();
}

void CJobMngr::StopAndNotify(std::function<void()> notify, const std::string& folder) {
    bool matched = false;
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        const std::string wanted = WithSlash(folder.empty() ? state_->currentFolder : folder);
        auto request = std::make_shared<CThumbJob::StopRequest>();
        request->notify = notify;
        for (const auto& job : state_->queue) {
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
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->currentFolder;
}

bool CJobMngr::IsBusy() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->running || !state_->queue.empty();
}

std::shared_ptr<CThumbJob::StopRequest> CJobMngr::Retire(State& state, const CThumbJob* job) {
    auto& queue = state.queue;
    auto it = std::find_if(queue.begin(), queue.end(),
                           [job](const auto& queued) { return queued.get() == job; });
    std::shared_ptr<CThumbJob::StopRequest> request = (*it)->GetNotify();
    queue.erase(it);
    if (!request) return nullptr;
    const bool stillCarried = std::any_of(queue.begin(), queue.end(), [&](const auto& queued) {
        return queued->GetNotify() == request;
    });
    return stillCarried ? nullptr : request;
}

void CJobMngr::ThreadProc(const std::shared_ptr<State>& state) {
    std::unique_lock<std::mutex> guard(state->lock);
    for (;;) {
        state->wake.wait(guard, [&] { return state->stop || !state->queue.empty(); });
        if (state->stop) break;
        // The newest job first; the older ones are all cancelled and are dropped after it.
        CThumbJob* job = state->queue.back().get();
        if (!job->IsCancelled()) {
            state->running = true;
            guard.unlock();
            try {
                job->Run(*state->owner, state->decoders);
            } catch (const std::exception&) {
                // No exception leaves the worker (no memory to list a folder, say): the job
                // ends unfinished, as a cancelled one does, and the next job runs.
            }
            guard.lock();
            state->running = false;
        }
        std::shared_ptr<CThumbJob::StopRequest> answer = Retire(*state, job);
        if (answer && answer->notify) {
            guard.unlock();
            answer->notify();
            guard.lock();
        }
    }
    state->ended = true;
    state->wake.notify_all();
}
