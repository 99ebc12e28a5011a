// The kernel-object calls in the Windows terms the system's code is written in: named file
// mappings, mutexes and events with handles, waits with a time-out, and the thread's last error.
// They are thin wrappers over SharedMemory, NamedMutex and NamedEvent: the objects live in the
// per-user runtime folder, mode 0600, and a named object is shared with this user's processes
// only. Security attributes are accepted and ignored (every object is private to the user).
// A handle carries its own behaviour, so a handle made by the copy of this layer inside a shared
// library works with the program's copy too; a handle must not be used after CloseHandle.
#pragma once

#include "platform/core/winerror.h"
#include "platform/core/wintypes.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kovanta {
class NamedEvent;
}

using SIZE_T = std::size_t;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(std::intptr_t(-1));

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;

// The calling thread's last error; every call below sets it (ERROR_ALREADY_EXISTS after a
// create that opened a live object, 0 after any other success).
DWORD GetLastError();
void SetLastError(DWORD error);

// Shared memory: `file` must be INVALID_HANDLE_VALUE (memory not backed by a user's file); the
// size is `sizeHigh`:`sizeLow`. Views map the whole object from its start (offsets must be 0)
// and keep it alive until UnmapViewOfFile, also after its handle is closed.
HANDLE CreateFileMapping(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                         LPCSTR name);
HANDLE OpenFileMapping(DWORD access, BOOL inherit, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// Mutexes are recursive and owned by a thread. A wait that takes a mutex whose owner ended
// without releasing it returns WAIT_ABANDONED: the thread owns it and should check the data.
HANDLE CreateMutex(void* security, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutex(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0, WAIT_ABANDONED (mutexes), WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

namespace kovanta {

// A handle that follows the generations of `event` for one reader. A wait on it returns
// WAIT_OBJECT_0 while the event's generation differs from the one the reader has handled;
// ResetEvent on it marks the generation that `handled` returns as handled, for this handle only,
// without touching the event's own state, so every reader sees every Set. SetEvent sets the
// event itself.
HANDLE CreateGenerationHandle(std::shared_ptr<NamedEvent> event,
                              std::function<std::uint32_t()> handled);

// The event behind a handle of CreateEvent/OpenEvent, or null for any other handle. Holding it
// keeps the event alive after the handle is closed (the registry's change notification signals
// it later, as the system keeps its own reference).
std::shared_ptr<NamedEvent> EventOfHandle(HANDLE handle);

}  // namespace kovanta
