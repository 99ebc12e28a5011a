/*
 * Counts the files, folders and bytes below a folder, either directly with Count or on a worker
 * thread with Start. The worker adds up in totals of its own, copies them to the atomic members
 * from time to time and posts a message, upon which the receiver can read Current. Start and Stop
 * both wait for an earlier worker to end.
 */
#include "uikit/foldercounter.h"

#include "platform/core/paths.h"
#include "platform/ui/winapi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportEvery = std::chrono::milliseconds(200);

// Walks the folder, calling `add` after each entry with the running totals.
void Walk(const std::string& folder, const std::atomic<bool>& stop, FolderCounter::Totals& totals,
          const std::function<void()>& added) {
    struct stat top;
    // lstat does not follow links, so a link to a folder given as the start counts nothing.
    if (::lstat(folder.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) return;
    // A list of folders still to read replaces recursion, so deep trees use neither call stack nor
    // more than one open directory.
    std::vector<std::string> pending{folder};
    while (!pending.empty() && !stop.load()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        DIR* dir = ::opendir(current.c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            if (stop.load()) break;
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            // A link inside counts as a file with its own size and is not entered, so links cannot
            // lead the walk in circles. An entry that vanished meanwhile is skipped.
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                ++totals.folders;
                // Another volume mounted inside is not part of this folder's size.
                if (st.st_dev == top.st_dev) pending.push_back(kovanta::JoinPath(current, name));
            } else {
                ++totals.files;
                totals.bytes += std::uint64_t(st.st_size);
            }
            added();
        }
        ::closedir(dir);
    }
}

}  // namespace

FolderCounter::~FolderCounter() {
    Stop();
}

FolderCounter::Totals FolderCounter::Count(const std::string& folder,
                                           const std::atomic<bool>& stop) {
    Totals totals;
    Walk(folder, stop, totals, [] {});
    totals.done = !stop.load();
    return totals;
}

void FolderCounter::Start(const std::string& folder, HWND notify, UINT message) {
    // The old worker must have ended before the counters are reset, or it could write into them;
    // assigning to a thread still joinable would also terminate the program.
    Stop();
    stop_ = false;
    files_ = folders_ = bytes_ = 0;
    done_ = false;
    thread_ = std::thread(&FolderCounter::Run, this, folder, notify, message);
}

void FolderCounter::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

FolderCounter::Totals FolderCounter::Current() const {
    return {files_.load(), folders_.load(), bytes_.load(), done_.load()};
}

void FolderCounter::Run(std::string folder, HWND notify, UINT message) {
    Totals totals;
    auto lastReport = Clock::now();
    auto publish = [&] {
        files_ = totals.files;
        folders_ = totals.folders;
        bytes_ = totals.bytes;
    };
    Walk(folder, stop_, totals, [&] {
        if (Clock::now() - lastReport < kReportEvery) return;
        lastReport = Clock::now();
        publish();
        if (notify) ::PostMessage(notify, message, 0, 0);
    });
    // Brings in what was added since the last report: a walk of 450 ms may report at 200 and 400,
    // and the rest arrives here.
    publish();
    // A stopped count is not marked done and posts no closing message.
    if (stop_.load()) return;
    done_ = true;
    if (notify) ::PostMessage(notify, message, 0, 0);
}
