// One amount of memory that concurrent decodes share. A decode takes what it needs before it
// allocates and gives it back when it ends; one that would go over what is left waits until
// others have given theirs back, and one that needs more than the whole budget is refused.
// Thumbnail decodes of the whole process share one such budget, so that however large the
// pictures their files claim, all of them together stay within it.
#pragma once

#include "imaging/imagefile.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kovanta::imaging {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t total) : total_(total) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::uint64_t Total() const { return total_; }
    std::uint64_t InUse() const;
    // How many takes wait now.
    int Waiting() const;

    // Takes `bytes`, waiting while the others hold too much of the budget for them. Throws
    // ImagingError(kErrorNoMemory) when `bytes` exceed the whole budget, and
    // ImagingError(kErrorStopped) when `stop` answers true while it waits.
    void Take(std::uint64_t bytes, const StopCheck& stop);
    // Takes `bytes` if they are free now; false (nothing taken) otherwise.
    bool TryTake(std::uint64_t bytes);
    void Give(std::uint64_t bytes);

private:
    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable given_;
    std::uint64_t used_ = 0;
    int waiting_ = 0;
};

// What all thumbnail decodes of the process may hold at once: with the rest of the program it
// keeps the process well under 600 MB, and it is several times what a camera photo's
// thumbnail decode needs.
constexpr std::uint64_t kThumbnailMemoryBudget = std::uint64_t(320) << 20;

// The budget every thumbnail decode of the process shares (kThumbnailMemoryBudget).
MemoryBudget& ThumbnailMemoryBudget();

}  // namespace kovanta::imaging
