// CThumbJob: one request to show a folder in the thumbnail list. Run on the job manager's
// worker, it has the list read the folder, then loads the thumbnail of every item that still
// needs one. Several decoder threads share the items: each takes the next item in display
// order, so the visible start of the list fills first, and redraws it as soon as it is ready.
// Cancelling is cooperative: the flag is polled between items, handed to the decoder as its
// stop flag and to every call into the list, so a cancelled job ends after at most one short
// step per decoder and touches the list no more.
#pragma once

#include "browser/thumbjobowner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// What a job does before it loads thumbnails: read the folder anew (every item replaced), look
// again at the folder the list shows (only the files that came, went or were rewritten change),
// or nothing at all (the items stand; only the thumbnails the view now needs load).
enum class ThumbJobKind { kFill, kRefresh, kLoad };

class CThumbJob {
public:
    // A caller's wish to hear when no job of a folder runs any more; answered once.
    struct StopRequest {
        std::function<void()> notify;
    };

    CThumbJob(std::string folder, ThumbJobKind kind);
    CThumbJob(const CThumbJob&) = delete;
    CThumbJob& operator=(const CThumbJob&) = delete;

    // The folder, always ending in a slash.
    const std::string& GetFolder() const { return folder_; }
    ThumbJobKind GetKind() const { return kind_; }
    void Cancel() { cancel_.store(true); }
    bool IsCancelled() const { return cancel_.load(); }
    bool IsDone() const { return done_.load(); }
    // Whether the job is past reading the folder (a job of kind kLoad reads none).
    bool HasReadFolder() const { return read_.load(); }
    // Records the request and cancels the job (under the manager's lock).
    void SetNotify(std::shared_ptr<StopRequest> request);
    const std::shared_ptr<StopRequest>& GetNotify() const { return notify_; }

    // The job's work, on the worker thread, with `decoders` threads loading thumbnails (at
    // least one); all of them have ended when it returns. The end is reported only after every
    // item was handed back. It sets the done flag at its end. An error that is not an imaging
    // failure, thrown by the list on any decoder, stops the job and passes through here.
    void Run(IThumbJobOwner& owner, int decoders);

private:
    // One decoder's loop: the next item not yet taken, until none is left or the job is
    // cancelled.
    void DecodeItems(IThumbJobOwner& owner, int count, std::atomic<int>& next);

    std::string folder_;
    ThumbJobKind kind_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> read_{false};
    std::shared_ptr<StopRequest> notify_;
};
