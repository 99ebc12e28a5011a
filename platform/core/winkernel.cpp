#include "platform/core/winkernel.h"

#include "platform/core/namedevent.h"
#include "platform/core/namedmutex.h"
#include "platform/core/sharedmemory.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <unordered_set>

namespace {

using kovanta::NamedEvent;
using kovanta::NamedMutex;
using kovanta::ObjectFile;
using kovanta::SharedMemory;

thread_local DWORD t_lastError = 0;

struct KernelHandle {
    virtual ~KernelHandle() = default;
};
struct MappingHandle : KernelHandle {
    std::shared_ptr<SharedMemory> memory;
};
struct MutexHandle : KernelHandle {
    std::unique_ptr<NamedMutex> mutex;
};
struct EventHandle : KernelHandle {
    std::shared_ptr<NamedEvent> event;
};
struct GenerationHandle : KernelHandle {
    std::shared_ptr<NamedEvent> event;
    std::function<std::uint32_t()> handled;
    std::atomic<std::uint32_t> seen{0};
};

// Live handles and mapped views of the process, so that a stale or foreign handle is refused
// instead of followed, and a view keeps its memory alive after its handle is closed.
struct Registry {
    std::mutex lock;
    std::unordered_set<KernelHandle*> handles;
    std::multimap<const void*, std::shared_ptr<SharedMemory>> views;
};
Registry& Handles() {
    static Registry* registry = new Registry;  // outlives every static destructor
    return *registry;
}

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

HANDLE Register(KernelHandle* handle, bool existed) {
    {
        std::lock_guard<std::mutex> guard(Handles().lock);
        Handles().handles.insert(handle);
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    return handle;
}

HANDLE Fail(int error) {
    SetLastError(ErrorFromErrno(error));
    return nullptr;
}

// The live handle of type T behind `handle`, or null (last error ERROR_INVALID_HANDLE). The
// caller must not close the handle while using it, as on Windows.
template <typename T>
T* Lookup(HANDLE handle) {
    auto* base = static_cast<KernelHandle*>(handle);
    std::lock_guard<std::mutex> guard(Handles().lock);
    if (!Handles().handles.count(base)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(base);
    if (!typed) SetLastError(ERROR_INVALID_HANDLE);
    return typed;
}

std::chrono::milliseconds Timeout(DWORD milliseconds) {
    return std::chrono::milliseconds(milliseconds == INFINITE ? -1 : std::int64_t(milliseconds));
}

const char* NameOrEmpty(LPCSTR name) { return name ? name : ""; }

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

HANDLE CreateFileMapping(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                         LPCSTR name) {
    const std::uint64_t size = (std::uint64_t(sizeHigh) << 32) | sizeLow;
    if (file != INVALID_HANDLE_VALUE || size == 0 ||
        (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        return Fail(EINVAL);
    }
    int error = 0;
    std::unique_ptr<SharedMemory> memory =
        SharedMemory::Open(NameOrEmpty(name), size, ObjectFile::Mode::kOpenOrCreate, error);
    if (!memory) return Fail(error);
    auto* handle = new MappingHandle;
    const bool existed = memory->Existed();
    handle->memory = std::move(memory);
    return Register(handle, existed);
}

HANDLE OpenFileMapping(DWORD, BOOL, LPCSTR name) {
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
    auto* handle = Lookup<MappingHandle>(mapping);
    if (!handle) return nullptr;
    if (offsetHigh != 0 || offsetLow != 0 || bytes > handle->memory->Size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* view = handle->memory->Data();
    {
        std::lock_guard<std::mutex> guard(Handles().lock);
        Handles().views.emplace(view, handle->memory);
    }
    SetLastError(0);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
    std::shared_ptr<SharedMemory> last;  // released outside the lock
    std::lock_guard<std::mutex> guard(Handles().lock);
    const auto it = Handles().views.find(view);
    if (it == Handles().views.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    last = std::move(it->second);
    Handles().views.erase(it);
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
    std::unique_ptr<NamedMutex> mutex =
        NamedMutex::Open(name, ObjectFile::Mode::kOpenExisting, false, error);
    if (!mutex) return Fail(error);
    auto* handle = new MutexHandle;
    handle->mutex = std::move(mutex);
    return Register(handle, false);
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto* handle = Lookup<MutexHandle>(mutex);
    if (!handle) return FALSE;
    if (!handle->mutex->Unlock()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    SetLastError(0);
    return TRUE;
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
    std::unique_ptr<NamedEvent> event =
        NamedEvent::Open(name, false, false, ObjectFile::Mode::kOpenExisting, error);
    if (!event) return Fail(error);
    auto* handle = new EventHandle;
    handle->event = std::move(event);
    return Register(handle, false);
}

BOOL SetEvent(HANDLE event) {
    auto* base = static_cast<KernelHandle*>(event);
    std::shared_ptr<NamedEvent> target;
    {
        std::lock_guard<std::mutex> guard(Handles().lock);
        if (Handles().handles.count(base)) {
            if (auto* plain = dynamic_cast<EventHandle*>(base)) target = plain->event;
            if (auto* gen = dynamic_cast<GenerationHandle*>(base)) target = gen->event;
        }
    }
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    target->Set();
    SetLastError(0);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto* base = static_cast<KernelHandle*>(event);
    std::unique_lock<std::mutex> guard(Handles().lock);
    if (!Handles().handles.count(base)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (auto* plain = dynamic_cast<EventHandle*>(base)) {
        plain->event->Reset();
    } else if (auto* gen = dynamic_cast<GenerationHandle*>(base)) {
        guard.unlock();  // `handled` may take locks of its own
        gen->seen.store(gen->handled());
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SetLastError(0);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    auto* base = static_cast<KernelHandle*>(object);
    {
        std::lock_guard<std::mutex> guard(Handles().lock);
        if (!Handles().handles.count(base)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    SetLastError(0);
    const auto timeout = Timeout(milliseconds);
    if (auto* mutex = dynamic_cast<MutexHandle*>(base)) {
        switch (mutex->mutex->Lock(timeout)) {
        case NamedMutex::LockResult::kLocked:
            return WAIT_OBJECT_0;
        case NamedMutex::LockResult::kAbandoned:
            return WAIT_ABANDONED;
        case NamedMutex::LockResult::kTimeout:
            return WAIT_TIMEOUT;
        case NamedMutex::LockResult::kFailed:
            break;
        }
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (auto* event = dynamic_cast<EventHandle*>(base)) {
        return event->event->Wait(timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    if (auto* gen = dynamic_cast<GenerationHandle*>(base)) {
        return gen->event->WaitForGeneration(gen->seen.load(), timeout) ? WAIT_OBJECT_0
                                                                         : WAIT_TIMEOUT;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

BOOL CloseHandle(HANDLE object) {
    auto* base = static_cast<KernelHandle*>(object);
    {
        std::lock_guard<std::mutex> guard(Handles().lock);
        if (!Handles().handles.erase(base)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete base;
    SetLastError(0);
    return TRUE;
}

namespace kovanta {

HANDLE CreateGenerationHandle(std::shared_ptr<NamedEvent> event,
                              std::function<std::uint32_t()> handled) {
    if (!event || !handled) return Fail(EINVAL);
    auto* handle = new GenerationHandle;
    handle->event = std::move(event);
    handle->handled = std::move(handled);
    handle->seen.store(handle->handled());
    return Register(handle, false);
}

}  // namespace kovanta
