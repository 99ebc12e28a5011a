// What a thumbnail job needs of the list it fills. The job runs on the job manager's worker
// thread; every call below is made there, and an implementation reaches its window only by a
// posted message or by the cancellable send from a worker, giving up when `cancel` turns true.
// The worker shares the implementation and may outlive the list (see CJobMngr): it is an object
// of its own that holds what it uses, never the window's object.
#pragma once

#include <atomic>
#include <string>

class IThumbJobOwner {
public:
    // Reads `folder` and hands its image files to the list. With `keepUnchanged` (the folder the
    // list shows, looked at again) only the files that came, went or were rewritten are read and
    // change their rows; every other item keeps its thumbnail. Otherwise every item is replaced.
    virtual void FillFolder(const std::string& folder, bool keepUnchanged,
                            const std::atomic<bool>& cancel) = 0;
    // Takes hold of the items that still need a thumbnail, the ones in view first, and answers
    // how many there are. The list keeps each of them alive for the job until the next call.
    virtual int TakePendingItems(const std::atomic<bool>& cancel) = 0;
    // Loads the thumbnail of pending item `index`, stopping early when `cancel` turns true.
    // False when the image could not be read (the item keeps its failure); any other error is
    // not an imaging failure and passes through.
    virtual bool LoadPendingItem(int index, const std::atomic<bool>& cancel) = 0;
    // Redraws pending item `index` and advances the progress by it.
    virtual void PendingItemDone(int index, const std::atomic<bool>& cancel) = 0;
    // The job went through every item without being cancelled (posted).
    virtual void JobFinished() = 0;

protected:
    ~IThumbJobOwner() = default;
};
