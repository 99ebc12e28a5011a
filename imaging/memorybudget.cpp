#include "imaging/memorybudget.h"

#include "imaging/error.h"

#include <algorithm>
#include <chrono>

namespace kovanta::imaging {

std::uint64_t MemoryBudget::InUse() const {
    const std::lock_guard lock(mutex_);
    return used_;
}

int MemoryBudget::Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_;
}

void MemoryBudget::Take(std::uint64_t bytes, const StopCheck& stop) {
    if (bytes > total_) throw ImagingError(kErrorNoMemory, "more than the whole memory budget");
    std::unique_lock lock(mutex_);
    if (total_ - used_ < bytes) {
        ++waiting_;
        struct Done {
            int& waiting;
            ~Done() { --waiting; }
        } done{waiting_};
        // The stop flag is polled: whoever sets it has no way to wake this wait. It is asked
        // without the lock, since it may be any function of the caller's.
        while (total_ - used_ < bytes) {
            lock.unlock();
            const bool stopped = stop && stop();
            lock.lock();
            if (stopped) throw ImagingError(kErrorStopped);
            if (total_ - used_ >= bytes) break;
            given_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    used_ += bytes;
}

bool MemoryBudget::TryTake(std::uint64_t bytes) {
    const std::lock_guard lock(mutex_);
    if (bytes > total_ - used_) return false;
    used_ += bytes;
    return true;
}

void MemoryBudget::Give(std::uint64_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        used_ -= std::min(bytes, used_);
    }
    given_.notify_all();
}

MemoryBudget& ThumbnailMemoryBudget() {
    static MemoryBudget budget(kThumbnailMemoryBudget);
    return budget;
}

}  // namespace kovanta::imaging
