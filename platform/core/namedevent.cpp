/*
 * Keeps an event's whole state in one mapped Block and enters the kernel only to sleep or to wake.
 * Open has ObjectFile create or check the Block; Set changes it and wakes the sleepers; both waits
 * loop over a check, the time left and a sleep on the generation word. The order in which Set
 * writes the flag and the generation, and Wait reads them, keeps a wake-up from being lost. The
 * file's length is checked before the state is used, because touching a mapped page past a file's
 * end raises SIGBUS.
 */
#include "platform/core/namedevent.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <new>

namespace kovanta {

namespace {

constexpr std::uint32_t kEventMagic = 0x5645564B;  // "KVEV"

using Clock = std::chrono::steady_clock;

// Sleeps while `*word` equals `expected`, at most `timeout` (negative: no limit). The word is
// in shared memory, so the futex is a shared (not process-private) one.
void FutexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected,
               std::chrono::nanoseconds timeout) {
    // FUTEX_WAIT takes a relative time: 1500 ms becomes 1 s and 500000000 ns, and a null pointer
    // means no limit. The result is ignored, since a wake, a signal, a timeout and an already
    // changed word all lead the callers back to their own checks.
    timespec ts;
    timespec* limit = nullptr;
    if (timeout.count() >= 0) {
        ts.tv_sec = time_t(timeout.count() / 1000000000);
        ts.tv_nsec = long(timeout.count() % 1000000000);
        limit = &ts;
    }
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT, expected, limit,
              nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>* word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr,
              nullptr, 0);
}

// The time left until `deadline`, or -1 for no deadline; zero once it has passed.
std::chrono::nanoseconds Remaining(std::optional<Clock::time_point> deadline) {
    if (!deadline) return std::chrono::nanoseconds(-1);
    const auto left = *deadline - Clock::now();
    return left.count() > 0 ? std::chrono::nanoseconds(left) : std::chrono::nanoseconds(0);
}

std::optional<Clock::time_point> DeadlineAfter(std::chrono::milliseconds timeout) {
    if (timeout.count() < 0) return std::nullopt;
    return Clock::now() + timeout;
}

}  // namespace

struct NamedEvent::Block {
    std::uint32_t magic;
    std::uint32_t manualReset;
    std::atomic<std::uint32_t> signalled;
    std::atomic<std::uint32_t> generation;  // the futex word
};
// The futex call needs a plain 32-bit word, and an atomic built on a hidden lock would not work
// between processes.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free &&
              sizeof(std::atomic<std::uint32_t>) == 4);

NamedEvent::Block* NamedEvent::Shared() const {
    return static_cast<Block*>(file_->Data());
}

std::unique_ptr<NamedEvent> NamedEvent::Open(std::string_view name, bool manualReset,
                                             bool initiallySet, ObjectFile::Mode mode, int& error) {
    const auto initialise = [&](void* data, std::size_t) {
        auto* block = new (data) Block{};
        block->manualReset = manualReset ? 1 : 0;
        block->signalled.store(initiallySet ? 1 : 0);
        block->magic = kEventMagic;
    };
    const auto validate = [](const void* data, std::size_t) {
        const auto* block = static_cast<const Block*>(data);
        return block->magic == kEventMagic && block->manualReset <= 1;
    };
    std::unique_ptr<ObjectFile> file =
        name.empty()
            ? ObjectFile::Anonymous(sizeof(Block), initialise, error)
            : ObjectFile::Open("event", name, sizeof(Block), mode, initialise, validate, error);
    if (!file) return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<NamedEvent>(new NamedEvent(std::move(file)));
}

NamedEvent::~NamedEvent() = default;

bool NamedEvent::IsIntact() const {
    return file_->IsIntact();
}

bool NamedEvent::Set() {
    if (!IsIntact()) return false;
    Block* block = Shared();
    // The flag goes up before the generation moves. In the reverse order a waiter could read the
    // new generation with the old flag, miss the wake and then sleep although the event is set.
    block->signalled.store(1);
    block->generation.fetch_add(1);
    // Flag waiters and generation readers sleep on the same word, so waking just one sleeper could
    // pick a reader and leave a flag waiter asleep.
    FutexWakeAll(&block->generation);
    return true;
}

bool NamedEvent::Reset() {
    if (!IsIntact()) return false;
    Shared()->signalled.store(0);
    return true;
}

bool NamedEvent::IsSet() const {
    return IsIntact() && Shared()->signalled.load() != 0;
}

bool NamedEvent::Wait(std::chrono::milliseconds timeout) {
    Block* block = Shared();
    const auto deadline = DeadlineAfter(timeout);
    for (;;) {
        if (!IsIntact()) return false;
        // Read before the flag: a Set that comes after the flag check changes this word, and the
        // futex then refuses to sleep on the old value.
        const std::uint32_t generation = block->generation.load();
        if (block->manualReset) {
            if (block->signalled.load()) return true;
        } else {
            std::uint32_t expected = 1;
            // The exchange from 1 to 0 succeeds for one waiter; the others find 0 and go back to
            // sleep with the time they have left.
            if (block->signalled.compare_exchange_strong(expected, 0)) return true;
        }
        const auto left = Remaining(deadline);
        if (left.count() == 0) return false;
        FutexWait(&block->generation, generation, left);
    }
}

std::uint32_t NamedEvent::Generation() const {
    return IsIntact() ? Shared()->generation.load() : 0;
}

std::optional<std::uint32_t> NamedEvent::WaitForGeneration(std::uint32_t seen,
                                                           std::chrono::milliseconds timeout) {
    Block* block = Shared();
    const auto deadline = DeadlineAfter(timeout);
    for (;;) {
        if (!IsIntact()) return std::nullopt;
        const std::uint32_t generation = block->generation.load();
        // Tests for a difference, not for a larger value, so wrapping from 4294967295 to 0 still
        // counts. Several Sets arrive as one step: with `seen` 4 and three Sets since, 7 comes
        // back at once.
        if (generation != seen) return generation;
        const auto left = Remaining(deadline);
        if (left.count() == 0) return std::nullopt;
        FutexWait(&block->generation, seen, left);
    }
}

}  // namespace kovanta
