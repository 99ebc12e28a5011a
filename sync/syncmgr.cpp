/*
 * Keeps a list of names with flags in this process and copies it to and from a shared memory block
 * that other processes open too. Initialise must succeed before anything can be published or
 * loaded, while Add, Clear and the lookups touch the local list alone. WriteLocked and LoadLocked
 * do the exchange, both entered with lock_ held and then taking the named mutex. A write ends by
 * setting one of two events, and comparing the list event's generation with loadedGeneration_
 * shows whether this process has something new to read.
 */
#include "sync/syncmgr.h"

#include "platform/core/namedevent.h"
#include "platform/core/namedmutex.h"
#include "platform/core/sharedmemory.h"
#include "platform/core/trace.h"
#include "platform/core/winkernel.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using kovanta::NamedEvent;
using kovanta::NamedMutex;
using kovanta::ObjectFile;
using kovanta::SharedMemory;
using kovanta::SyncEntry;

namespace {

// Holds the shared lock for a scope; Acquired() tells whether it was had in time.
class SharedLock {
public:
    SharedLock(NamedMutex& mutex, std::chrono::milliseconds timeout) : mutex_(mutex) {
        result_ = mutex_.Lock(timeout);
    }
    ~SharedLock() {
        // An abandoned lock is owned like a normal one, so it has to be released too.
        if (Acquired()) mutex_.Unlock();
    }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
    bool Acquired() const {
        return result_ == NamedMutex::LockResult::kLocked ||
               result_ == NamedMutex::LockResult::kAbandoned;
    }
    // The previous owner ended while holding the lock: the block may be half written.
    bool Abandoned() const { return result_ == NamedMutex::LockResult::kAbandoned; }

private:
    NamedMutex& mutex_;
    NamedMutex::LockResult result_;
};

}  // namespace

CSyncMgr::CSyncMgr(std::chrono::milliseconds lockTimeout) : lockTimeout_(lockTimeout) {}

CSyncMgr::~CSyncMgr() {
    if (listHandle_) CloseHandle(listHandle_);
}

bool CSyncMgr::Initialise() {
    std::lock_guard<std::mutex> guard(lock_);
    if (initialised_) return true;
    const auto mode = ObjectFile::Mode::kOpenOrCreate;
    int error = 0;
    const char* failed = nullptr;
    // The objects stay in locals until all of them are open, so a failure at any step releases
    // what was opened and leaves the members untouched for the next attempt.
    std::unique_ptr<SharedMemory> block =
        SharedMemory::Open(kBlockName, kovanta::kSyncBlockSize, mode, error);
    std::unique_ptr<NamedMutex> mutex;
    std::shared_ptr<NamedEvent> flagEvent, listEvent;
    if (!block) {
        failed = "block";
    } else if (!(mutex = NamedMutex::Open(kMutexName, mode, false, error))) {
        failed = "mutex";
    } else if (!(flagEvent = NamedEvent::Open(kFlagEventName, true, false, mode, error))) {
        failed = "flag event";
    } else if (!(listEvent = NamedEvent::Open(kListEventName, true, false, mode, error))) {
        failed = "list event";
    }
    if (failed) {
        kovanta::Trace("Brevik: cannot open the %s: %s", failed, std::strerror(error));
        return false;
    }
    // The callback reads the counter without taking lock_, which is why loadedGeneration_ is
    // atomic.
    HANDLE listHandle =
        kovanta::CreateGenerationHandle(listEvent, [this] { return loadedGeneration_.load(); });
    if (!listHandle) return false;
    const bool existed = block->Existed();
    block_ = std::move(block);
    mutex_ = std::move(mutex);
    flagEvent_ = std::move(flagEvent);
    listEvent_ = std::move(listEvent);
    listHandle_ = listHandle;
    // Starting from the present generation keeps publications older than this set-up from
    // signalling the handle. It is set before ResetEvent, which marks as handled what this counter
    // covers.
    loadedGeneration_ = listEvent_->Generation();
    initialised_ = true;
    ResetEvent(listHandle_);
    // A block kept alive by another process holds the published list: take it at once.
    if (existed) LoadLocked();
    // A failed first load does not undo the set-up: the local list stays as it was and Load can be
    // called later.
    return true;
}

int CSyncMgr::FindLocked(const char* name, size_t from) const {
    if (!name) return -1;
    for (size_t i = from; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return int(i);
    }
    return -1;
}

int CSyncMgr::Add(const char* name) {
    if (!name) return 0;
    std::lock_guard<std::mutex> guard(lock_);
    // Adding a name again still returns 1 and leaves the existing entry's flag and position alone.
    if (FindLocked(name) < 0) entries_.push_back(SyncEntry{name, 0});
    return 1;
}

int CSyncMgr::GetFlag(const char* name) {
    std::lock_guard<std::mutex> guard(lock_);
    const int at = FindLocked(name);
    return at < 0 ? 0 : entries_[size_t(at)].flag;
}

bool CSyncMgr::WriteLocked(NamedEvent& event) {
    std::string bytes;
    const std::vector<SyncEntry> list(entries_.begin(), entries_.end());
    // Encoding comes before the shared lock, so a list that is too long fails without waiting for
    // other processes or disturbing the block.
    if (!kovanta::EncodeSyncBlock(list, bytes, block_->Size())) {
        kovanta::Trace("Brevik: the list of %zu names does not fit in the block", entries_.size());
        return false;
    }
    SharedLock shared(*mutex_, lockTimeout_);
    if (!shared.Acquired()) return false;
    if (!block_->Write(bytes.data(), bytes.size())) {
        kovanta::Trace("Brevik: cannot write the shared list: %s", std::strerror(errno));
        return false;
    }
    // Counted while the block is locked, so that a reader's Load sees the block and its
    // generation together.
    event.Set();
    return true;
}

BOOL CSyncMgr::Publish() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialised_) return FALSE;
    return WriteLocked(*listEvent_) ? TRUE : FALSE;
}

void CSyncMgr::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.clear();
}

const char* CSyncMgr::GetPrev(const char* name) {
    std::lock_guard<std::mutex> guard(lock_);
    // The first equal entry that has one before it: a list loaded from the block may hold a
    // name twice, first at the start and again later.
    const int at = FindLocked(name, 1);
    if (at < 0) return nullptr;
    // In the list a, b, a, a search for a from index 1 finds index 2 and gives b. The index is at
    // least 1 here, so the subtraction cannot go below the first entry.
    return entries_[size_t(at - 1)].name.c_str();
}

const char* CSyncMgr::GetNext(const char* name) {
    std::lock_guard<std::mutex> guard(lock_);
    const int at = FindLocked(name);
    // The last entry has no successor; the search does not wrap around to the start.
    if (at < 0 || size_t(at) + 1 >= entries_.size()) return nullptr;
    return entries_[size_t(at + 1)].name.c_str();
}

BOOL CSyncMgr::ChangeFlag(const char* name, int flag) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialised_) return FALSE;
    const int at = FindLocked(name);
    if (at >= 0) entries_[size_t(at)].flag = flag;
    // The list is written even when the name was not found, and a local flag keeps its new value
    // when the write fails. Only the flag event is set, so a wait on the list event is not woken
    // by a flag change.
    return WriteLocked(*flagEvent_) ? TRUE : FALSE;
}

BOOL CSyncMgr::SetFlag(const char* name) {
    return ChangeFlag(name, 1);
}
BOOL CSyncMgr::ResetFlag(const char* name) {
    return ChangeFlag(name, 0);
}

bool CSyncMgr::LoadLocked() {
    SharedLock shared(*mutex_, lockTimeout_);
    if (!shared.Acquired()) return false;
    // Whatever the block holds, this publication has been looked at.
    loadedGeneration_ = listEvent_->Generation();
    // The block does not record how many of its bytes are in use, so all of it is read and the
    // decoder stops after the counted entries.
    std::string bytes(block_->Size(), '\0');
    if (!block_->Read(bytes.data(), bytes.size())) {
        kovanta::Trace("Brevik: cannot read the shared list: %s", std::strerror(errno));
        return false;
    }
    std::vector<SyncEntry> entries;
    if (!kovanta::DecodeSyncBlock(bytes.data(), bytes.size(), entries)) {
        kovanta::Trace("Brevik: the shared list is corrupt");
        // The block is repaired only when the previous owner ended while holding the lock;
        // otherwise its contents are left alone. Four zero bytes are an entry count of 0, which
        // decodes as an empty list.
        if (shared.Abandoned()) {
            // Its writer died half-way: leave a valid empty list for everyone after us.
            const char empty[4] = {};
            block_->Write(empty, sizeof empty);
        }
        return false;
    }
    entries_.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    return true;
}

BOOL CSyncMgr::Load() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialised_) return FALSE;
    return LoadLocked() ? TRUE : FALSE;
}

HANDLE CSyncMgr::GetListEvent() {
    std::lock_guard<std::mutex> guard(lock_);
    // The handle still belongs to the manager, whose destructor closes it, so callers must not
    // close it themselves.
    return initialised_ ? listHandle_ : nullptr;
}
