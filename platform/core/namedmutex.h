// A mutex shared by name between the processes of this user: a robust, process-shared,
// recursive pthread mutex inside a small object file (objectfile.h). An unnamed one serves
// the threads of this process.
//
// When a process dies holding the mutex, the next Lock still gets it and is told so
// (kAbandoned): the data the mutex guards may be half written and must be checked before use.
// The mutex is marked consistent again when the owner unlocks it, so it never stays unusable.
#pragma once

#include "platform/core/objectfile.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace kovanta {

class NamedMutex {
public:
    enum class LockResult { kLocked, kAbandoned, kTimeout, kFailed };

    // Opens (kOpenOrCreate: or creates) mutex `name`; null and `error` set on failure. An empty
    // name gives an unnamed mutex. With `ownIfCreated`, the calling thread owns a mutex that
    // this call created before any other process can take it.
    static std::unique_ptr<NamedMutex> Open(std::string_view name, ObjectFile::Mode mode,
                                            bool ownIfCreated, int& error);
    ~NamedMutex();

    // Waits at most `timeout` for the mutex; the thread owns it after kLocked and kAbandoned.
    // A negative timeout waits without limit. kFailed (and Unlock false) when the mutex's file
    // was cut short: it is not touched then.
    LockResult Lock(std::chrono::milliseconds timeout);
    // Releases one level of ownership; false when this thread does not own the mutex.
    bool Unlock();
    bool Existed() const { return file_->Existed(); }

private:
    struct Block;
    explicit NamedMutex(std::unique_ptr<ObjectFile> file) : file_(std::move(file)) {}
    Block* Shared() const;

    std::unique_ptr<ObjectFile> file_;
    // Set by the owner that got the mutex from a dead owner; read and cleared only by the owner.
    bool makeConsistent_ = false;
};

}  // namespace kovanta
