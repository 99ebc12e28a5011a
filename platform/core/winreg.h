// The registry calls the programs make, over the settings store (platform/core/settingsstore.h):
// HKEY_LOCAL_MACHINE is the machine scope, HKEY_CURRENT_USER the user scope. The machine scope is
// read-only: opening one of its keys with any right to change it, creating a key in it or
// writing through it fails with ERROR_ACCESS_DENIED, as for a user without write access to that
// hive. Texts are bytes (UTF-8 as a rule); sizes are byte counts.
//
// Differences that callers may notice:
//   - a REG_SZ or REG_EXPAND_SZ value keeps its text up to the first zero byte of the data
//     written; it always reads back as that text followed by one zero byte;
//   - only REG_SZ, REG_EXPAND_SZ, REG_BINARY and REG_DWORD (4 bytes) can be written;
//   - the event handed to RegNotifyChangeKeyValue is the handle of a kovanta::ChangeSignal
//     (platform/core/changesignal.h).
#pragma once

#include "platform/core/winerror.h"
#include "platform/core/wintypes.h"

// The predefined root keys. Macros rather than variables, so that tables of settings built during
// static initialisation see their values whatever the order in which files are initialised.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(std::uintptr_t(0x80000001)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(std::uintptr_t(0x80000002)))

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights of a key handle.
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_NOTIFY = 0x0010;
constexpr DWORD KEY_CREATE_LINK = 0x0020;
constexpr DWORD KEY_WOW64_64KEY = 0x0100;
constexpr DWORD KEY_WOW64_32KEY = 0x0200;
// The standard rights that come with them: 0x00010000 delete, 0x00020000 read the security
// description, 0x00040000 and 0x00080000 change it and its owner.
constexpr DWORD KEY_READ = 0x00020000 | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr DWORD KEY_WRITE = 0x00020000 | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr DWORD KEY_EXECUTE = KEY_READ;
constexpr DWORD KEY_ALL_ACCESS = 0x000F0000 | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
                                 KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK;

// RegCreateKeyEx options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// RegNotifyChangeKeyValue filters.
constexpr DWORD REG_NOTIFY_CHANGE_NAME = 0x1;
constexpr DWORD REG_NOTIFY_CHANGE_ATTRIBUTES = 0x2;
constexpr DWORD REG_NOTIFY_CHANGE_LAST_SET = 0x4;
constexpr DWORD REG_NOTIFY_CHANGE_SECURITY = 0x8;
constexpr DWORD REG_NOTIFY_THREAD_AGNOSTIC = 0x10000000;

// Opens an existing key below `key` (an empty or null `subKey` opens `key` again).
// ERROR_FILE_NOT_FOUND when it does not exist; nothing is created.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, DWORD access, HKEY* result);
// Opens the key, creating every missing key of the path; `disposition` (may be null) tells which.
// `keyClass` and `security` are ignored; `options` must be REG_OPTION_NON_VOLATILE.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    DWORD access, const void* security, HKEY* result, DWORD* disposition);
// Reads a value (a null or empty name is the key's default value). With `data` null, only the
// type and the size are given. ERROR_MORE_DATA, with the size needed in *size, when the data do
// not fit; ERROR_FILE_NOT_FOUND when there is no such value.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size);
// Writes a value; the key must have been opened with KEY_SET_VALUE.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
// The name of subkey `index` (subkeys in order of their names without regard to case).
// `nameChars` holds the room in `name` including its zero and receives the name's length.
// `keyClass` must be null and gets nothing; `lastWriteTime` must be null (no times are kept).
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved,
                  LPSTR keyClass, DWORD* classChars, void* lastWriteTime);
// Name, type and data of value `index` (values in the order they were first set).
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved, DWORD* type,
                  BYTE* data, DWORD* size);
// Closes a key; a notification armed on it signals its event and ends.
LONG RegCloseKey(HKEY key);
// Reports the next change of the key (with `watchSubtree`, of any key below it) by signalling
// `event` (asynchronous; it is then disarmed and must be armed again), or waits for it
// (synchronous; `event` is not used). The key must have been opened with KEY_NOTIFY.
LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event,
                             BOOL asynchronous);
