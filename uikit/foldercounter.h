// FolderCounter: counts the files, folders and bytes below a folder on a thread of its own, so
// that a large or slow folder never holds up the window that shows the count. The window reads
// the running totals whenever it is told (a posted message, at most every 200 ms and once at the
// end). The walk never follows a symbolic link (a link counts as a file of its own size) and
// never enters another mounted volume. Stopping is cooperative: the walk checks the stop flag
// before every entry, so the join in Stop is short.
#pragma once

#include "platform/core/wintypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class FolderCounter {
public:
    struct Totals {
        std::uint64_t files = 0;
        std::uint64_t folders = 0;  // below the counted folder, not the folder itself
        std::uint64_t bytes = 0;
        bool done = false;
    };

    FolderCounter() = default;
    ~FolderCounter();
    FolderCounter(const FolderCounter&) = delete;
    FolderCounter& operator=(const FolderCounter&) = delete;

    // Starts counting `folder`; posts `message` (wParam 0, lParam 0) to `notify` as totals grow
    // and when done (no window: nothing is posted).
    void Start(const std::string& folder, HWND notify, UINT message);
    void Stop();
    Totals Current() const;

    // Counts on the calling thread until done or `stop` is set.
    static Totals Count(const std::string& folder, const std::atomic<bool>& stop);

private:
    void Run(std::string folder, HWND notify, UINT message);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> files_{0}, folders_{0}, bytes_{0};
    std::atomic<bool> done_{false};
};
