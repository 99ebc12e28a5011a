/*
 * Reports changes in folders from two sources, inotify events and repeated listings, through one
 * queue of events per round. Run sleeps in poll(), lets ReadEvents and PollDue fill the queue, and
 * hands it to Deliver, which calls the watchers back. A watch's `wd` decides its source: 0 or more
 * means events, -1 means polling, and a watch can change from one to the other while it lives. The
 * mutex guards the watch tables and is released around each callback, so a callback may itself
 * call Watch or Unwatch.
 */
#include "platform/core/folderwatchservice.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace kovanta {
namespace {

using Clock = std::chrono::steady_clock;

// IN_CLOSE_WRITE reports a file when its writer closes it, not at each write. IN_ONLYDIR makes
// adding the watch fail for anything but a folder. IN_Q_OVERFLOW, IN_IGNORED and IN_UNMOUNT are
// handled below but not requested, because the kernel sends them unasked.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                     IN_ONLYDIR;

// File systems whose changes made by other machines (or by a FUSE server) raise no inotify events.
bool SendsNoEvents(const std::string& folder) {
    struct statfs fs;
    // When statfs fails, inotify is still tried; if that fails too, the watch polls.
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x6969UL:      // NFS
        case 0x517BUL:      // SMB
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x65735546UL:  // FUSE
        case 0x01021997UL:  // 9P
        case 0x73757245UL:  // Coda
        case 0x5346414FUL:  // AFS
        case 0x00C36400UL:  // Ceph
            return true;
        default:
            return false;
    }
}

// KOVANTA_WATCH_POLLING=1 makes every watch poll, for file systems that do not send events for
// every change and are not recognised as such.
bool PollingForced() {
    const char* value = std::getenv("KOVANTA_WATCH_POLLING");
    return value && std::strcmp(value, "1") == 0;
}

struct EntryState {
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    mode_t mode;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

using Listing = std::map<std::string, EntryState>;

// False means that the folder could not be opened. An empty folder gives true with an empty
// listing, and PollDue relies on that difference to tell "gone" from "emptied".
bool ListFolder(const std::string& folder, Listing& listing) {
    listing.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st;
        // A symbolic link is examined itself, so a dangling link is still listed. An entry deleted
        // since readdir returned it is left out.
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        listing.emplace(name,
                        EntryState{st.st_ino, st.st_size, st.st_mtim, st.st_ctim, st.st_mode});
    }
    ::closedir(dir);
    return true;
}

}  // namespace

class FolderWatchService::Impl {
public:
    struct WatchState {
        std::string folder;
        std::shared_ptr<Callback> callback;
        FolderWatchOptions options;
        int wd = -1;         // the inotify watch, -1 while polling
        bool exists = true;  // the folder existed at the last look (polling)
        Listing listing;     // the folder at the last look (polling)
        Clock::time_point nextPoll;
    };
    using Event = std::pair<WatchId, FolderChange>;

    Impl() {
        inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }

    WatchId Watch(const std::string& folder, Callback onChange, FolderWatchOptions options) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !onChange) return 0;
        std::lock_guard lock(mutex_);
        if (stopped_ || wake_ < 0) return 0;
        const WatchId id = nextId_++;
        auto& w = watches_[id];
        w.folder = folder;
        w.callback = std::make_shared<Callback>(std::move(onChange));
        w.options = options;
        if (!StartEvents(id, w)) StartPolling(w);
        // The thread starts with the first watch. Run begins by taking the mutex, which is held
        // here, so threadId_ is set before any callback can run. The exit handler is registered
        // once: thread_ stays joinable until Stop, and after Stop no watch is accepted.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
            threadId_ = thread_.get_id();
            std::atexit([] { FolderWatchService::Instance().impl_->Stop(); });
        }
        // The thread may be asleep without a timeout; waking it makes Run compute its wait again
        // with this watch's nextPoll.
        Wake();
        return id;
    }

    void Unwatch(WatchId id) {
        std::unique_lock lock(mutex_);
        const auto it = watches_.find(id);
        if (it == watches_.end()) return;
        StopEvents(id, it->second);
        watches_.erase(it);
        // With the watch erased, Deliver cannot start its callback any more, but one may be
        // running already and has to finish first. On the service thread that wait would be for
        // itself and never end.
        if (std::this_thread::get_id() != threadId_)
            idle_.wait(lock, [&] { return running_ != id; });
    }

    bool IsPolling(WatchId id) {
        std::lock_guard lock(mutex_);
        const auto it = watches_.find(id);
        return it != watches_.end() && it->second.wd < 0;
    }

    bool OnServiceThread() const { return std::this_thread::get_id() == threadId_; }

    // Later calls do nothing. The mutex is released before the join because the thread needs it to
    // see stopped_ and leave Run; events still queued in Deliver are dropped.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
            Wake();
        }
        if (!thread_.joinable()) return;
        // An exit from a callback cannot wait for its own thread.
        if (OnServiceThread()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }

private:
    // Called with the mutex held.
    bool StartEvents(WatchId id, WatchState& w) {
        if (inotify_ < 0 || w.options.forcePolling || PollingForced() || SendsNoEvents(w.folder))
            return false;
        const int wd = ::inotify_add_watch(inotify_, w.folder.c_str(), kWatchMask);
        if (wd < 0) return false;
        w.wd = wd;
        // inotify returns the same descriptor when the same folder is added twice, so several
        // watches can share one. StopEvents therefore removes the kernel's watch only when its
        // last user leaves.
        users_[wd].insert(id);
        return true;
    }

    void StopEvents(WatchId id, WatchState& w) {
        if (w.wd < 0) return;
        auto users = users_.find(w.wd);
        if (users != users_.end()) {
            users->second.erase(id);
            if (users->second.empty()) {
                ::inotify_rm_watch(inotify_, w.wd);
                users_.erase(users);
            }
        }
        w.wd = -1;
    }

    void StartPolling(WatchState& w) {
        w.exists = ListFolder(w.folder, w.listing);
        w.nextPoll = Clock::now() + w.options.pollInterval;
    }

    // The eventfd adds up what is written, so several wakes before the thread looks are cleared by
    // a single read in Run.
    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void Run() {
        std::vector<Event> events;
        for (;;) {
            int timeout = -1;
            {
                std::lock_guard lock(mutex_);
                if (stopped_) return;
                const auto now = Clock::now();
                for (const auto& [id, w] : watches_) {
                    if (w.wd >= 0) continue;
                    const auto wait =
                        std::chrono::duration_cast<std::chrono::milliseconds>(w.nextPoll - now)
                            .count();
                    // The cast drops fractions, so 1 is added to keep poll() from returning just
                    // before the time: 499.6 ms left becomes 499, then 500. An overdue poll, say
                    // -20, becomes 0. The cap at 60000 only costs an extra round, as PollDue
                    // checks nextPoll itself.
                    const int ms = int(std::clamp<long long>(wait + 1, 0, 60000));
                    timeout = timeout < 0 ? ms : std::min(timeout, ms);
                }
            }
            pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
            // Without an inotify descriptor only the eventfd is waited on; StartEvents then
            // refuses, so all watches poll.
            const int ready = ::poll(fds, inotify_ >= 0 ? 2 : 1, timeout);
            if (ready > 0 && (fds[0].revents & POLLIN)) {
                std::uint64_t count;
                [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
            }
            events.clear();
            if (ready > 0 && inotify_ >= 0 && (fds[1].revents & POLLIN)) ReadEvents(events);
            PollDue(events);
            Deliver(events);
        }
    }

    void ReadEvents(std::vector<Event>& events) {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
            // The descriptor is non-blocking, so an emptied queue ends the loop here with an error
            // instead of stalling the thread.
            if (got <= 0) return;
            std::lock_guard lock(mutex_);
            std::size_t offset = 0;
            while (std::size_t(got) - offset >= sizeof(inotify_event)) {
                inotify_event header;
                std::memcpy(&header, buffer + offset, sizeof header);
                // Records vary in length: a 16-byte header is followed by `len` bytes of name
                // padded with zeros. For "a.txt" with len 16 the next record starts 32 bytes on,
                // and strnlen cuts the name to its 5 characters. Events about the folder itself
                // have len 0 and give an empty name.
                const std::size_t size = sizeof header + header.len;
                if (std::size_t(got) - offset < size) break;
                const char* name = buffer + offset + sizeof header;
                HandleEvent(header, std::string(name, strnlen(name, header.len)), events);
                offset += size;
            }
        }
    }

    // Called with the mutex held.
    void HandleEvent(const inotify_event& e, const std::string& name, std::vector<Event>& events) {
        // An overflow belongs to no single folder, so each watch that uses events is told to look
        // again. Polling watches lost nothing.
        if (e.mask & IN_Q_OVERFLOW) {
            for (const auto& [id, w] : watches_) {
                if (w.wd >= 0) events.push_back({id, {FolderChange::Kind::Rescan, {}, false}});
            }
            return;
        }
        // Events can still arrive for a descriptor that StopEvents has given up, such as the
        // IN_IGNORED that follows its removal. They find no users and are dropped.
        const auto users = users_.find(e.wd);
        if (users == users_.end()) return;
        // A copy, because StopEvents below erases from the set and may remove it altogether.
        const std::set<WatchId> ids = users->second;
        const bool isFolder = (e.mask & IN_ISDIR) != 0;
        for (WatchId id : ids) {
            WatchState& w = watches_.at(id);
            auto add = [&](FolderChange::Kind kind) {
                events.push_back({id, {kind, name, isFolder}});
            };
            if (e.mask & IN_CREATE) add(FolderChange::Kind::Created);
            if (e.mask & IN_DELETE) add(FolderChange::Kind::Deleted);
            if (e.mask & IN_CLOSE_WRITE) add(FolderChange::Kind::Modified);
            if (e.mask & IN_MOVED_FROM) add(FolderChange::Kind::MovedFrom);
            if (e.mask & IN_MOVED_TO) add(FolderChange::Kind::MovedTo);
            // An empty name means the attributes of the folder itself, which is not an entry.
            if ((e.mask & IN_ATTRIB) && !name.empty()) add(FolderChange::Kind::Attributes);
            if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                // The folder is gone (or no longer where it was watched): look for it by polling.
                events.push_back({id, {FolderChange::Kind::FolderGone, {}, true}});
                StopEvents(id, w);
                // Marks the loss as already reported: PollDue stays silent while the folder is
                // missing and sends a Rescan when it can be listed again.
                w.exists = false;
                w.listing.clear();
                w.nextPoll = Clock::now() + w.options.pollInterval;
            }
        }
    }

    void PollDue(std::vector<Event>& events) {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        for (auto& [id, w] : watches_) {
            if (w.wd >= 0 || w.nextPoll > now) continue;
            // Counted from now, not from the missed time, so a late round is not followed by a
            // burst of catch-up polls.
            w.nextPoll = now + w.options.pollInterval;
            Listing listing;
            if (!ListFolder(w.folder, listing)) {
                if (w.exists) events.push_back({id, {FolderChange::Kind::FolderGone, {}, true}});
                w.exists = false;
                w.listing.clear();
                continue;
            }
            if (!w.exists) {
                // The folder is back: watch it with events again where that works.
                w.exists = true;
                w.listing = std::move(listing);
                // If events cannot be started, wd stays -1 and the listing just stored is the base
                // for the next comparison. The Rescan is delivered after this attempt, so the
                // watcher's own look also covers changes made between the listing and the start of
                // events.
                StartEvents(id, w);
                events.push_back({id, {FolderChange::Kind::Rescan, {}, false}});
                continue;
            }
            Diff(id, w.listing, listing, events);
            w.listing = std::move(listing);
        }
    }

    // Compares two listings by name. A rename shows as Deleted plus Created, while a name that now
    // has another inode, as after a save by rename, is MovedTo. Each entry gets at most one
    // change, the strongest first: a file grown from 10 to 12 bytes also has a new change time but
    // is reported as Modified only.
    static void Diff(WatchId id, const Listing& before, const Listing& after,
                     std::vector<Event>& events) {
        auto add = [&](FolderChange::Kind kind, const std::string& name, const EntryState& s) {
            events.push_back({id, {kind, name, S_ISDIR(s.mode)}});
        };
        for (const auto& [name, old] : before) {
            if (!after.count(name)) add(FolderChange::Kind::Deleted, name, old);
        }
        for (const auto& [name, now] : after) {
            const auto it = before.find(name);
            if (it == before.end()) {
                add(FolderChange::Kind::Created, name, now);
                continue;
            }
            const EntryState& old = it->second;
            if (old.inode != now.inode) {
                add(FolderChange::Kind::MovedTo, name, now);
            } else if (old.size != now.size || !SameTime(old.modified, now.modified)) {
                add(FolderChange::Kind::Modified, name, now);
            } else if (old.mode != now.mode || !SameTime(old.changed, now.changed)) {
                add(FolderChange::Kind::Attributes, name, now);
            }
        }
    }

    // Runs the callbacks one at a time without the mutex. The shared pointer keeps the function
    // alive even if the callback ends its own watch.
    void Deliver(const std::vector<Event>& events) {
        for (const auto& [id, change] : events) {
            std::shared_ptr<Callback> callback;
            {
                std::lock_guard lock(mutex_);
                const auto it = watches_.find(id);
                if (it == watches_.end() || stopped_) continue;
                callback = it->second.callback;
                // Set under the same lock as the lookup, so Unwatch either erases the watch before
                // it is found or sees its id here and waits.
                running_ = id;
            }
            (*callback)(change);
            {
                std::lock_guard lock(mutex_);
                running_ = 0;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    int inotify_ = -1;
    int wake_ = -1;
    std::thread thread_;
    std::thread::id threadId_;
    bool stopped_ = false;
    // Ids start at 1, which leaves 0 to mean a refused Watch and, in running_, no callback.
    WatchId nextId_ = 1;
    WatchId running_ = 0;
    std::map<WatchId, WatchState> watches_;
    std::map<int, std::set<WatchId>> users_;
};

FolderWatchService::FolderWatchService() : impl_(new Impl) {}

FolderWatchService& FolderWatchService::Instance() {
    // Never destroyed: watchers may be ended by other objects' destructors at exit. The thread is
    // stopped by an exit handler registered when it starts.
    static FolderWatchService* service = new FolderWatchService;
    return *service;
}

FolderWatchService::WatchId FolderWatchService::Watch(const std::string& folder, Callback onChange,
                                                      FolderWatchOptions options) {
    return impl_->Watch(folder, std::move(onChange), options);
}

void FolderWatchService::Unwatch(WatchId id) {
    impl_->Unwatch(id);
}

bool FolderWatchService::IsPolling(WatchId id) {
    return impl_->IsPolling(id);
}

bool FolderWatchService::OnServiceThread() const {
    return impl_->OnServiceThread();
}

}  // namespace kovanta
