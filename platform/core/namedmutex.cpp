/*
 * Places a pthread mutex in a mapped object file and turns the pthread return codes into
 * LockResult. Open sets the mutex up once, while ObjectFile keeps other openers out; later openers
 * only check the magic. Lock and Unlock are tied by makeConsistent_, which carries the news of a
 * dead owner from the Lock that learned it to the Unlock that repairs the mutex.
 */
#include "platform/core/namedmutex.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace kovanta {

namespace {
constexpr std::uint32_t kMutexMagic = 0x584D564B;  // "KVMX"
}

struct NamedMutex::Block {
    std::uint32_t magic;
    std::uint32_t reserved;
    pthread_mutex_t mutex;
};

NamedMutex::Block* NamedMutex::Shared() const {
    return static_cast<Block*>(file_->Data());
}

std::unique_ptr<NamedMutex> NamedMutex::Open(std::string_view name, ObjectFile::Mode mode,
                                             bool ownIfCreated, int& error) {
    // Runs only for a new or unused file, which matters because initialising a mutex that others
    // are using is undefined behaviour.
    const auto initialise = [ownIfCreated](void* data, std::size_t) {
        auto* block = new (data) Block{};
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&block->mutex, &attr);
        pthread_mutexattr_destroy(&attr);
        block->magic = kMutexMagic;
        // Still under the init lock, so nobody else can take it first.
        if (ownIfCreated) pthread_mutex_lock(&block->mutex);
    };
    const auto validate = [](const void* data, std::size_t) {
        return static_cast<const Block*>(data)->magic == kMutexMagic;
    };
    std::unique_ptr<ObjectFile> file =
        name.empty()
            ? ObjectFile::Anonymous(sizeof(Block), initialise, error)
            : ObjectFile::Open("mutex", name, sizeof(Block), mode, initialise, validate, error);
    if (!file) return nullptr;
    return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(file)));
}

NamedMutex::~NamedMutex() = default;

NamedMutex::LockResult NamedMutex::Lock(std::chrono::milliseconds timeout) {
    if (!file_->IsIntact()) return LockResult::kFailed;
    pthread_mutex_t* mutex = &Shared()->mutex;
    int rc;
    if (timeout.count() < 0) {
        rc = pthread_mutex_lock(mutex);
    } else {
        // The pthread call wants an absolute time, and the monotonic clock keeps a change of the
        // wall clock from stretching or cutting the wait.
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const auto ms = timeout.count();
        deadline.tv_sec += time_t(ms / 1000);
        deadline.tv_nsec += long(ms % 1000) * 1000000L;
        // One carry is enough, as both parts are below a second. At 10.7 s with 1500 ms, 11 s and
        // 1200000000 ns become 12 s and 200000000 ns.
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (rc) {
        case 0:
            return LockResult::kLocked;
        // The lock is held in this case too, so the caller must unlock it as after kLocked.
        case EOWNERDEAD:
            makeConsistent_ = true;
            return LockResult::kAbandoned;
        case ETIMEDOUT:
            return LockResult::kTimeout;
        default:
            return LockResult::kFailed;
    }
}

bool NamedMutex::Unlock() {
    if (!file_->IsIntact()) return false;
    pthread_mutex_t* mutex = &Shared()->mutex;
    // This has to precede the unlock: a robust mutex unlocked while still inconsistent becomes
    // permanently unusable, and later locks fail with ENOTRECOVERABLE.
    if (makeConsistent_) {
        // Only the owner gets here with the flag set: it was set when this thread took the
        // mutex from a dead owner.
        if (pthread_mutex_consistent(mutex) != 0) return false;
        makeConsistent_ = false;
    }
    return pthread_mutex_unlock(mutex) == 0;
}

}  // namespace kovanta
