// An event shared by name between the processes of this user, in manual- or auto-reset form:
// a signalled flag and a generation counter in a small object file (objectfile.h); waiters
// sleep on the counter with a futex. An unnamed event serves the threads of this process.
//
// Set raises the flag and counts one more generation. A manual-reset event stays signalled
// until Reset; an auto-reset event releases one waiter and clears itself. Besides the flag, a
// reader may follow the generation: it remembers the last generation it has handled and waits
// for a different one, so that it sees every Set even when other readers reset the flag.
#pragma once

#include "platform/core/objectfile.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kovanta {

class NamedEvent {
public:
    // Opens (kOpenOrCreate: or creates) event `name`. A new event takes `manualReset` and
    // `initiallySet`; an existing one keeps its own. An empty name gives an unnamed event.
    static std::unique_ptr<NamedEvent> Open(std::string_view name, bool manualReset,
                                            bool initiallySet, ObjectFile::Mode mode, int& error);
    ~NamedEvent();

    // Whether the event's file is still whole. Cut short (by a process of this user), the event
    // is never touched again: Set and Reset fail, IsSet and Wait answer false, Generation 0 and
    // WaitForGeneration nullopt, at once.
    bool IsIntact() const;

    bool Set();
    bool Reset();
    bool IsSet() const;
    // True when the event was signalled within `timeout` (negative: no limit); an auto-reset
    // event is cleared by the wait that takes it.
    bool Wait(std::chrono::milliseconds timeout);

    std::uint32_t Generation() const;
    // The current generation once it differs from `seen`, or nullopt after `timeout` (negative:
    // no limit).
    std::optional<std::uint32_t> WaitForGeneration(std::uint32_t seen,
                                                   std::chrono::milliseconds timeout);
    bool Existed() const { return file_->Existed(); }

private:
    struct Block;
    explicit NamedEvent(std::unique_ptr<ObjectFile> file) : file_(std::move(file)) {}
    Block* Shared() const;

    std::unique_ptr<ObjectFile> file_;
};

}  // namespace kovanta
