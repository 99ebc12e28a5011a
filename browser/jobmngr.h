// CJobMngr: fills the thumbnail list in the background, one folder job at a time, its
// thumbnails decoded on several threads (CThumbJob). Each folder
// the list shows becomes a job; a newer job cancels every older one, so stepping quickly through
// folders never loads folders the user has left. The worker always takes the newest job; older
// (cancelled) ones are dropped unrun after it.
//
// Callers about to delete files of a folder ask with StopAndNotify to hear when no job of that
// folder runs any more. Stopping is cooperative: a job polls its cancel flag between items and
// hands it to the decoder and to every call into the list, so the destructor's join is short and
// bounded by one decoder step. No thread is ever ended by force.
#pragma once

#include "browser/thumbjob.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CJobMngr {
public:
    // The decoders a job uses by default: one per processor, at most four, so that the other
    // programs of the desktop keep some of the machine.
    static int DefaultDecoderCount();

    explicit CJobMngr(IThumbJobOwner& owner, int decoders = DefaultDecoderCount());
    // Cancels every job, ends the worker at its next check and joins it. Jobs still queued are
    // not run, and their stop requests are not answered (their windows go with the list).
    ~CJobMngr();
    CJobMngr(const CJobMngr&) = delete;
    CJobMngr& operator=(const CJobMngr&) = delete;

    // Queues a job of `kind` for `folder` (a slash is added when missing) and cancels every
    // queued job without waiting. A job of kind kLoad is not queued while a job of the same
    // folder that has still to read it is queued and not cancelled.
    void AddJob(const std::string& folder, ThumbJobKind kind = ThumbJobKind::kFill);
    // Cancels every queued job; never waits.
    void CancelAll();
    // Cancels every queued job and calls `notify` once, on the worker thread (so it may only
    // post), after the last job of `folder` has ended or been dropped; at once, on the calling
    // thread, when no queued job is of that folder. An empty folder means the newest job's.
    // Folders compare exactly, with or without the trailing slash.
    void StopAndNotify(std::function<void()> notify, const std::string& folder);
    // The folder of the newest job, as it was passed to AddJob.
    std::string GetCurrentFolder() const;
    // Whether a job is queued or running.
    bool IsBusy() const;

private:
    void ThreadProc();
    // Removes `job` from the queue and answers its stop request when no other queued job
    // carries the same one; the request to answer is handed back to be called unlocked.
    std::shared_ptr<CThumbJob::StopRequest> Retire(const CThumbJob* job);

    IThumbJobOwner& owner_;
    const int decoders_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<CThumbJob>> queue_;
    std::string currentFolder_;
    bool stop_ = false;
    bool running_ = false;
    std::thread thread_;
};
