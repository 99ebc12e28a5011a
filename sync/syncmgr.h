// CSyncMgr: Brevik's manager. A local list of named entries with flags, and its copy in a named
// block of shared memory guarded by a named mutex, with two named events: "a flag changed" and
// "a list was published". All four objects are per-user objects of the runtime folder.
//
// The list event carries a generation counter that grows by one with every publication, counted
// while the block is locked. Load records the generation it read, and the handle GetListEvent
// gives out waits for a newer one; so no reader misses a publication and no reader takes one
// away from another.
#pragma once

#include "sync/isyncmgr.h"
#include "sync/syncblock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace kovanta {
class NamedEvent;
class NamedMutex;
class SharedMemory;
}  // namespace kovanta

class CSyncMgr final : public ISyncMgr {
public:
    // The names of the shared objects.
    static constexpr const char* kBlockName = "359ED099-2A30-4cc1-A615-62B3C4E22F3F";
    static constexpr const char* kMutexName = "3114F157-B500-481a-ADA9-2D2C000CBC90";
    static constexpr const char* kFlagEventName = "716C7995-CF42-4a56-A70D-49F740F4D128";
    static constexpr const char* kListEventName = "3E3A80D4-3DA0-4980-AC1A-58E1B19C8157";
    // The longest wait for the shared lock by default; a longer one fails the operation.
    static constexpr std::chrono::milliseconds kLockTimeout{2000};

    explicit CSyncMgr(std::chrono::milliseconds lockTimeout = kLockTimeout);
    ~CSyncMgr();
    CSyncMgr(const CSyncMgr&) = delete;
    CSyncMgr& operator=(const CSyncMgr&) = delete;

    // Opens or creates the shared objects unless that is done; loads the published list when
    // the block was live. False when any object cannot be had (nothing is kept; call again).
    bool Initialise();

    int Add(const char* name) override;
    int GetFlag(const char* name) override;
    BOOL Publish() override;
    void Clear() override;
    const char* GetPrev(const char* name) override;
    const char* GetNext(const char* name) override;
    BOOL SetFlag(const char* name) override;
    BOOL ResetFlag(const char* name) override;
    BOOL Load() override;
    HANDLE GetListEvent() override;

private:
    // The index of the first entry `name` at or after `from`, or -1. Needs lock_.
    int FindLocked(const char* name, size_t from = 0) const;
    // Writes the local list to the block and sets `event`, under the shared lock. Needs lock_.
    bool WriteLocked(kovanta::NamedEvent& event);
    bool LoadLocked();
    BOOL ChangeFlag(const char* name, int flag);

    const std::chrono::milliseconds lockTimeout_;
    // Serialises the threads of this process; taken before the shared lock.
    std::mutex lock_;
    bool initialised_ = false;
    std::unique_ptr<kovanta::SharedMemory> block_;
    std::unique_ptr<kovanta::NamedMutex> mutex_;
    std::shared_ptr<kovanta::NamedEvent> flagEvent_;
    std::shared_ptr<kovanta::NamedEvent> listEvent_;
    HANDLE listHandle_ = nullptr;
    // The list event's generation that the last Load read.
    std::atomic<std::uint32_t> loadedGeneration_{0};
    // A deque, so that Add never moves the names GetPrev and GetNext handed out; only Clear
    // and Load replace them.
    std::deque<kovanta::SyncEntry> entries_;
};
