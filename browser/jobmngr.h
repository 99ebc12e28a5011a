// CJobMngr: fills the thumbnail list in the background, one folder job at a time, its
// thumbnails decoded on several threads (CThumbJob). Each folder
// the list shows becomes a job; a newer job cancels every older one, so stepping quickly through
// folders never loads folders the user has left. The worker always takes the newest job; older
// (cancelled) ones are dropped unrun after it.
//
// Callers about to delete files of a folder ask with StopAndNotify to hear when no job of that
// folder runs any more. Stopping is cooperative: a job polls its cancel flag between items and
// hands it to the decoder and to every call into the list, so a worker normally ends within one
// decoder step. No thread is ever ended by force. The worker shares its queue and the job's
// owner with the manager, so when a step does not end (a decoder stuck in the kernel) the
// destructor stops waiting after kJoinBound and leaves the worker behind: it finishes its step
// on what it owns, touches the list only by messages to a window that is gone, and ends.
#pragma once

#include "browser/thumbjob.h"

#include <chrono>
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

    // The longest the destructor waits for the worker to end.
    static constexpr std::chrono::milliseconds kJoinBound{1000};

    // The worker shares `owner`: it stays alive while a job may still call it.
    explicit CJobMngr(std::shared_ptr<IThumbJobOwner> owner, int decoders = DefaultDecoderCount());
    // Cancels every job, ends the worker at its next check and joins it, waiting at most
    // kJoinBound; a worker that has not ended by then is left to end on its own. Jobs still
    // queued are not run, and their stop requests are not answered (their windows go with the
    // list).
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
    // What the worker uses: held by the manager and the worker, so it outlives a manager that
    // stopped waiting for its worker.
    struct State {
        State(std::shared_ptr<IThumbJobOwner> owner, int decoders)
            : owner(std::move(owner)), decoders(decoders) {}
        const std::shared_ptr<IThumbJobOwner> owner;
        const int decoders;
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::unique_ptr<CThumbJob>> queue;
        std::string currentFolder;
        bool stop = false;
        bool running = false;
        bool ended = false;  // the worker left its loop
    };

    static void ThreadProc(const std::shared_ptr<State>& state);
    // Removes `job` from the queue and answers its stop request when no other queued job
    // carries the same one; the request to answer is handed back to be called unlocked.
    static std::shared_ptr<CThumbJob::StopRequest> Retire(State& state, const CThumbJob* job);

    const std::shared_ptr<State> state_;
    std::thread thread_;
};
