/*
 * Serves the Windows calls for mutexes, events, shared memory and the last error on top of
 * NamedMutex, NamedEvent and SharedMemory. A create or open call wraps such an object in a
 * KernelHandle on the heap, whose address is the HANDLE; later calls get it back through Lookup,
 * use a virtual function and turn the result into a Windows code. CloseHandle deletes the wrapper,
 * while mapped views hold their memory in a separate table until UnmapViewOfFile. The last error
 * is kept per thread and these calls also set it on success, so it must be read before the next
 * call.
 */
#include "platform/core/winkernel.h"

#include "platform/core/namedevent.h"
#include "platform/core/namedmutex.h"
#include "platform/core/sharedmemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace {

using kovanta::NamedEvent;
using kovanta::NamedMutex;
using kovanta::ObjectFile;
using kovanta::SharedMemory;

thread_local DWORD t_lastError = 0;

// A handle is a pointer to one of these. The calls below reach the object only through its
// virtual functions and never through a table of this copy of the code: a shared library that
// carries its own copy of this layer hands out handles that the program's copy must serve.
struct KernelHandle {
    static constexpr std::uint64_t kMagic = 0x4B564B48414E444CULL;  // "KVKHANDL"
    std::uint64_t magic = kMagic;
    virtual ~KernelHandle() { magic = 0; }
    // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD Wait(std::chrono::milliseconds) { return WAIT_FAILED; }
    virtual DWORD Release() { return ERROR_INVALID_HANDLE; }  // 0 or an error code
    // The base answers stand for "not this kind of handle": SetEvent on a mutex gets false here
    // and reports ERROR_INVALID_HANDLE. As handles may come from another copy of this code, the
    // order and signatures of the virtual functions must match between copies.
    virtual bool Set() { return false; }
    virtual bool Reset() { return false; }
    virtual std::shared_ptr<SharedMemory> Memory() { return nullptr; }
};

// Shares the memory with the table of views, so closing the handle does not pull it from under a
// mapped view. Wait is not overridden: waiting on a mapping fails.
struct MappingHandle : KernelHandle {
    std::shared_ptr<SharedMemory> memory;
    std::shared_ptr<SharedMemory> Memory() override { return memory; }
};

struct MutexHandle : KernelHandle {
    std::unique_ptr<NamedMutex> mutex;
    DWORD Wait(std::chrono::milliseconds timeout) override {
        switch (mutex->Lock(timeout)) {
            case NamedMutex::LockResult::kLocked:
                return WAIT_OBJECT_0;
            // On Windows this answer means that the caller now owns the mutex, but that its last
            // owner ended without releasing it, so the guarded data may be half changed.
            case NamedMutex::LockResult::kAbandoned:
                return WAIT_ABANDONED;
            case NamedMutex::LockResult::kTimeout:
                return WAIT_TIMEOUT;
            case NamedMutex::LockResult::kFailed:
                break;
        }
        return WAIT_FAILED;
    }
    DWORD Release() override { return mutex->Unlock() ? 0 : ERROR_NOT_OWNER; }
};

// The event is shared because EventOfHandle gives it out; whoever holds it may keep it after the
// handle is closed.
struct EventHandle : KernelHandle {
    std::shared_ptr<NamedEvent> event;
    DWORD Wait(std::chrono::milliseconds timeout) override {
        if (event->Wait(timeout)) return WAIT_OBJECT_0;
        // A false from Wait does not say why, so the state of the event decides between a timeout
        // and a failure.
        return event->IsIntact() ? WAIT_TIMEOUT : WAIT_FAILED;
    }
    bool Set() override { return event->Set(); }
    bool Reset() override { return event->Reset(); }
};

// Waits against a remembered generation number, `seen`, instead of the event's own state. `seen`
// is atomic because one thread may reset the handle while another starts a wait; a wait already
// under way keeps the number it loaded.
struct GenerationHandle : KernelHandle {
    std::shared_ptr<NamedEvent> event;
    std::function<std::uint32_t()> handled;
    std::atomic<std::uint32_t> seen{0};
    DWORD Wait(std::chrono::milliseconds timeout) override {
        if (event->WaitForGeneration(seen.load(), timeout)) return WAIT_OBJECT_0;
        return event->IsIntact() ? WAIT_TIMEOUT : WAIT_FAILED;
    }
    bool Set() override { return event->Set(); }
    // Leaves the shared event alone and moves only this handle's mark: if seen is 4 and handled()
    // answers 7, later waits start from 7.
    bool Reset() override {
        seen.store(handled());
        return true;
    }
};

// Mapped views of this copy of the layer: a view keeps its memory alive after its handle is
// closed, until it is unmapped.
struct Views {
    std::mutex lock;
    // A multimap, since mapping one handle twice gives the same address twice; each unmapping
    // takes away one entry.
    std::multimap<const void*, std::shared_ptr<SharedMemory>> views;
};
Views& MappedViews() {
    static Views* views = new Views;  // outlives every static destructor
    return *views;
}

// Codes without a case of their own, among them the EINVAL that the calls below use for bad
// arguments, become ERROR_INVALID_PARAMETER.
DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ETIMEDOUT:
            return ERROR_TIMEOUT;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

// Success also sets the last error: a valid handle with ERROR_ALREADY_EXISTS tells the caller that
// it joined an existing object. Taking a KernelHandle* matters too, as the pointer is converted to
// the base before it becomes a HANDLE, and Lookup casts back to that very type.
HANDLE Register(KernelHandle* handle, bool existed) {
    SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    return handle;
}

HANDLE Fail(int error) {
    SetLastError(ErrorFromErrno(error));
    return nullptr;
}

// The object behind `handle`, or null (last error ERROR_INVALID_HANDLE) for a null, invalid or
// closed handle. A closed handle is caught only while its memory has not been reused: using a
// handle after closing it is a fault of the caller, as on Windows.
KernelHandle* Lookup(HANDLE handle) {
    // The mark is read as plain bytes first, so that memory that holds no handle object is never
    // used as one.
    static const std::size_t magicOffset = [] {
        // Measured on a real object because offsetof is not guaranteed for a type with virtual
        // functions; with an 8-byte table pointer in front, the offset is 8.
        const KernelHandle probe;
        return std::size_t(reinterpret_cast<const char*>(&probe.magic) -
                           reinterpret_cast<const char*>(&probe));
    }();
    // Stays 0 for null and INVALID_HANDLE_VALUE, which are never read through and so fail the
    // comparison below.
    std::uint64_t magic = 0;
    if (handle && handle != INVALID_HANDLE_VALUE)
        std::memcpy(&magic, static_cast<const char*>(handle) + magicOffset, sizeof magic);
    if (magic != KernelHandle::kMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<KernelHandle*>(handle);
}

std::chrono::milliseconds Timeout(DWORD milliseconds) {
    // INFINITE is passed on as -1. Widening to 64 bits keeps every other value positive:
    // 0xFFFFFFFE stays 4294967294 ms.
    return std::chrono::milliseconds(milliseconds == INFINITE ? -1 : std::int64_t(milliseconds));
}

const char* NameOrEmpty(LPCSTR name) {
    return name ? name : "";
}

}  // namespace

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD error) {
    t_lastError = error;
}

HANDLE CreateFileMapping(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                         LPCSTR name) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 0
    // give 4 GiB.
    const std::uint64_t size = (std::uint64_t(sizeHigh) << 32) | sizeLow;
    // Only mappings without a file behind them are served, and these have no file to take a size
    // from, so 0 is refused.
    if (file != INVALID_HANDLE_VALUE || size == 0 ||
        (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        return Fail(EINVAL);
    }
    int error = 0;
    std::unique_ptr<SharedMemory> memory =
        SharedMemory::Open(NameOrEmpty(name), size, ObjectFile::Mode::kOpenOrCreate, error);
    if (!memory) return Fail(error);
    auto* handle = new MappingHandle;
    // Read before the move below, which leaves `memory` null.
    const bool existed = memory->Existed();
    handle->memory = std::move(memory);
    return Register(handle, existed);
}

HANDLE OpenFileMapping(DWORD, BOOL, LPCSTR name) {
    // Unlike creating, opening needs a name to find the object by.
    if (!name || !*name) return Fail(EINVAL);
    // The size of a live object is whatever its creator made it: size 0 maps all of it.
    int error = 0;
    std::unique_ptr<SharedMemory> memory =
        SharedMemory::Open(name, 0, ObjectFile::Mode::kOpenExisting, error);
    if (!memory) return Fail(error);
    auto* handle = new MappingHandle;
    handle->memory = std::move(memory);
    return Register(handle, false);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
    KernelHandle* handle = Lookup(mapping);
    if (!handle) return nullptr;
    std::shared_ptr<SharedMemory> memory = handle->Memory();
    // A mutex or event handle passes Lookup but has no memory to map.
    if (!memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A view starts at offset 0 and covers the whole object; `bytes` is only checked against the
    // size, so asking for 4096 of 65536 bytes gives the same address as asking for all.
    if (offsetHigh != 0 || offsetLow != 0 || bytes > memory->Size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* view = memory->Data();
    {
        std::lock_guard<std::mutex> guard(MappedViews().lock);
        MappedViews().views.emplace(view, std::move(memory));
    }
    SetLastError(0);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
    std::shared_ptr<SharedMemory> last;  // released after the lock
    // Locals are destroyed in reverse order, so the guard, declared after `last`, unlocks first.
    // Swapping the two would release the memory under the lock.
    std::lock_guard<std::mutex> guard(MappedViews().lock);
    // Finds only the exact address that MapViewOfFile returned; a pointer further inside the view
    // is refused.
    const auto it = MappedViews().views.find(view);
    if (it == MappedViews().views.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    last = std::move(it->second);
    MappedViews().views.erase(it);
    SetLastError(0);
    return TRUE;
}

HANDLE CreateMutex(void*, BOOL initialOwner, LPCSTR name) {
    int error = 0;
    std::unique_ptr<NamedMutex> mutex = NamedMutex::Open(
        NameOrEmpty(name), ObjectFile::Mode::kOpenOrCreate, initialOwner != FALSE, error);
    if (!mutex) return Fail(error);
    auto* handle = new MutexHandle;
    const bool existed = mutex->Existed();
    handle->mutex = std::move(mutex);
    return Register(handle, existed);
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) return Fail(EINVAL);
    int error = 0;
    // Opening never asks for ownership; the caller has to wait on the handle to get it.
    std::unique_ptr<NamedMutex> mutex =
        NamedMutex::Open(name, ObjectFile::Mode::kOpenExisting, false, error);
    if (!mutex) return Fail(error);
    auto* handle = new MutexHandle;
    handle->mutex = std::move(mutex);
    return Register(handle, false);
}

BOOL ReleaseMutex(HANDLE mutex) {
    KernelHandle* handle = Lookup(mutex);
    if (!handle) return FALSE;
    // The code serves as the last error as it is: 0 when released, ERROR_NOT_OWNER when Unlock
    // refuses, ERROR_INVALID_HANDLE for a handle that is no mutex.
    const DWORD error = handle->Release();
    SetLastError(error);
    return error == 0;
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
    int error = 0;
    std::unique_ptr<NamedEvent> event =
        NamedEvent::Open(NameOrEmpty(name), manualReset != FALSE, initialState != FALSE,
                         ObjectFile::Mode::kOpenOrCreate, error);
    if (!event) return Fail(error);
    auto* handle = new EventHandle;
    const bool existed = event->Existed();
    handle->event = std::move(event);
    return Register(handle, existed);
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) return Fail(EINVAL);
    int error = 0;
    // This call takes neither a reset kind nor a first state from its caller, so both flags are
    // plain false.
    std::unique_ptr<NamedEvent> event =
        NamedEvent::Open(name, false, false, ObjectFile::Mode::kOpenExisting, error);
    if (!event) return Fail(error);
    auto* handle = new EventHandle;
    handle->event = std::move(event);
    return Register(handle, false);
}

BOOL SetEvent(HANDLE event) {
    KernelHandle* handle = Lookup(event);
    if (!handle) return FALSE;
    const bool done = handle->Set();
    SetLastError(done ? 0 : ERROR_INVALID_HANDLE);
    return done;
}

BOOL ResetEvent(HANDLE event) {
    KernelHandle* handle = Lookup(event);
    if (!handle) return FALSE;
    const bool done = handle->Reset();
    SetLastError(done ? 0 : ERROR_INVALID_HANDLE);
    return done;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    KernelHandle* handle = Lookup(object);
    if (!handle) return WAIT_FAILED;
    const DWORD result = handle->Wait(Timeout(milliseconds));
    // A timeout and an abandoned mutex are results, not errors, so they clear the last error as
    // well.
    SetLastError(result == WAIT_FAILED ? ERROR_INVALID_HANDLE : 0);
    return result;
}

BOOL CloseHandle(HANDLE object) {
    KernelHandle* handle = Lookup(object);
    if (!handle) return FALSE;
    // The virtual destructor runs the code of the copy that made the handle. Nothing counts the
    // calls in progress, so no other thread may still be waiting on this handle.
    delete handle;
    SetLastError(0);
    return TRUE;
}

namespace kovanta {

// Null for a handle of another kind, a generation handle included; the cast also passes on a null
// from Lookup.
std::shared_ptr<NamedEvent> EventOfHandle(HANDLE handle) {
    auto* event = dynamic_cast<EventHandle*>(Lookup(handle));
    return event ? event->event : nullptr;
}

HANDLE CreateGenerationHandle(std::shared_ptr<NamedEvent> event,
                              std::function<std::uint32_t()> handled) {
    if (!event || !handled) return Fail(EINVAL);
    auto* handle = new GenerationHandle;
    handle->event = std::move(event);
    handle->handled = std::move(handled);
    // Set before the handle is given out, so that the first wait already has its mark. It calls
    // the member because the parameter has been moved from; later calls come from whichever thread
    // resets the handle.
    handle->seen.store(handle->handled());
    return Register(handle, false);
}

}  // namespace kovanta
