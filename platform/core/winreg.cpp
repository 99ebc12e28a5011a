/*
 * Implements the registry calls over SettingsStore, with key handles that hold a scope, a path and
 * access rights instead of a pointer into the settings tree. A call copies its handle into a
 * KeyInfo, checks the rights, and looks the path up again in the tree the store gives it, so value
 * access through a handle whose key is gone reports ERROR_KEY_DELETED. Reads copy out of a shared
 * const tree; changes run as a lambda inside SettingsStore::Write. Open handles are listed in
 * g_keys under g_keysMutex, which is released before the store or the watcher is called. A
 * notification on an opened key is signalled by a change or by RegCloseKey.
 */
#include "platform/core/winreg.h"

#include "platform/core/namedevent.h"
#include "platform/core/winkernel.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/changesignal.h"
#include "platform/core/settingsstore.h"
#include "platform/core/settingswatcher.h"

using kovanta::ChangeSignal;
using kovanta::SettingsKey;
using kovanta::SettingsScope;
using kovanta::SettingsStore;
using kovanta::SettingsType;
using kovanta::SettingsValue;
using kovanta::SettingsWatcher;

namespace {

// A notification armed on a key: the settings watch and the event it signals.
// An armed notification signals either one of the store's own change signals or a kernel event
// of CreateEvent, which it keeps alive until it has fired.
struct Notification {
    // 0 means that no watch was set up; RegNotifyChangeKeyValue tests for it.
    SettingsWatcher::Id watch = 0;
    // Used only while `kernelEvent` is null, and must then be a ChangeSignal handle.
    HANDLE event = nullptr;
    std::shared_ptr<kovanta::NamedEvent> kernelEvent;

    void Signal() const {
        if (kernelEvent)
            kernelEvent->Set();
        else
            ChangeSignal::SetHandle(event);
    }
};

// Rights that change a key; the machine scope grants none of them.
constexpr DWORD kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x00010000 | 0x00040000 | 0x00080000;

}  // namespace

// Completes the opaque HKEY type. Scope, path and access stay as they were at creation, while
// `notifications` changes under g_keysMutex. Since the key is named by its path, a handle works
// again once a deleted key is created anew at the same path.
struct HKEY__ {
    SettingsScope scope;
    std::string path;
    DWORD access;
    std::vector<std::shared_ptr<Notification>> notifications;
};

namespace {

// A copy of a handle's fields, so that a call can go on after g_keysMutex is released even if
// another thread closes and deletes the handle meanwhile.
struct KeyInfo {
    SettingsScope scope;
    std::string path;
    DWORD access;
};

// Guards g_keys and the handles in it. It is not recursive, so Disarm must not be called with it
// held.
std::mutex g_keysMutex;
// The open handles. A pointer is looked up here before it is dereferenced, so a value that is not
// in the set is compared but not read.
std::set<HKEY> g_keys;

bool Resolve(HKEY key, KeyInfo& info) {
    // The predefined keys are fixed numbers with no HKEY__ behind them, so they are answered
    // before the set is searched. Their empty path stands for the root of the scope.
    if (key == HKEY_CURRENT_USER) {
        info = {SettingsScope::User, {}, KEY_ALL_ACCESS};
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        info = {SettingsScope::Machine, {}, KEY_READ};
        return true;
    }
    std::lock_guard lock(g_keysMutex);
    if (!g_keys.count(key)) return false;
    info = {key->scope, key->path, key->access};
    return true;
}

HKEY NewHandle(SettingsScope scope, std::string path, DWORD access) {
    // Belongs to the set from the insert on; RegCloseKey takes it out and deletes it.
    HKEY key = new HKEY__{scope, std::move(path), access, {}};
    std::lock_guard lock(g_keysMutex);
    g_keys.insert(key);
    return key;
}

// The path of `subKey` below `parent`; false when `subKey` is not a valid key path.
bool JoinPath(const std::string& parent, LPCSTR subKey, std::string& path) {
    const std::string_view sub = subKey ? subKey : "";
    std::vector<std::string_view> names;
    if (!kovanta::SplitSettingsPath(sub, names)) return false;
    path = parent;
    for (std::string_view name : names) {
        // An empty parent gets no separator: "" and "A\B" give "A\B", while "X" and "A\B" give
        // "X\A\B". With no names in `sub`, the result is the parent's own path.
        if (!path.empty()) path += '\\';
        path += name;
    }
    return true;
}

// The key a handle names in the scope as it is now; nullptr when it was deleted.
const SettingsKey* FindKey(const KeyInfo& info, std::shared_ptr<const SettingsKey>& root,
                           LONG& error) {
    // The key returned points into the tree that `root` holds, so the caller must keep `root` for
    // as long as it uses the key.
    error = SettingsStore::Read(info.scope, root);
    if (error != ERROR_SUCCESS) return nullptr;
    const SettingsKey* key = root->Find(info.path);
    if (!key) error = ERROR_KEY_DELETED;
    return key;
}

// The key behind a handle that must carry `right`, as the scope holds it now.
LONG OpenExisting(HKEY key, DWORD right, std::shared_ptr<const SettingsKey>& root,
                  const SettingsKey*& found) {
    KeyInfo info;
    if (!Resolve(key, info)) return ERROR_INVALID_HANDLE;
    // Passes when any bit of `right` is present, so callers ask for one right at a time.
    if (!(info.access & right)) return ERROR_ACCESS_DENIED;
    LONG error;
    found = FindKey(info, root, error);
    return error;
}

// A value's data as the registry hands it out.
std::string DataOf(const SettingsValue& value) {
    switch (value.type) {
        case SettingsType::String:
        case SettingsType::ExpandString:
            // The store keeps texts without their zero; adding it here makes "abc" read back as 4
            // bytes.
            return value.bytes + '\0';
        case SettingsType::Dword: {
            char bytes[4];
            kovanta::StoreLE32(bytes, value.number);
            return std::string(bytes, 4);
        }
        case SettingsType::Binary:
            return value.bytes;
    }
    return {};
}

// Copies a value's type and data out, as RegQueryValueEx and RegEnumValue do.
LONG CopyValueOut(const SettingsValue& value, DWORD* type, BYTE* data, DWORD* size) {
    const std::string bytes = DataOf(value);
    // The number is cast, not mapped, so the values of SettingsType must agree with the REG_
    // constants.
    if (type) *type = DWORD(value.type);
    if (data) {
        // Callers have already refused `data` without `size`. For "abc" with *size 3, nothing is
        // copied, *size becomes 4 and ERROR_MORE_DATA is returned, though the type has been given.
        if (*size < bytes.size()) {
            *size = DWORD(bytes.size());
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, bytes.data(), bytes.size());
    }
    if (size) *size = DWORD(bytes.size());
    return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of `*chars` characters including the zero.
LONG CopyNameOut(const std::string& text, LPSTR name, DWORD* chars) {
    // Equality fails too, as the zero needs a place: "abc" needs *chars of at least 4 and then
    // sets it to 3. On failure *chars is left unchanged.
    if (*chars <= text.size()) return ERROR_MORE_DATA;
    std::memcpy(name, text.data(), text.size());
    name[text.size()] = '\0';
    *chars = DWORD(text.size());
    return ERROR_SUCCESS;
}

void Disarm(const std::shared_ptr<Notification>& notification, HKEY key) {
    std::lock_guard lock(g_keysMutex);
    // The watcher's callback can come after RegCloseKey has deleted the key, so the pointer must
    // be found in the set before its list is touched.
    if (!g_keys.count(key)) return;
    auto& list = key->notifications;
    list.erase(std::remove(list.begin(), list.end(), notification), list.end());
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, DWORD access, HKEY* result) {
    (void)options;
    if (!result) return ERROR_INVALID_PARAMETER;
    KeyInfo parent;
    if (!Resolve(key, parent)) return ERROR_INVALID_HANDLE;
    std::string path;
    if (!JoinPath(parent.path, subKey, path)) return ERROR_BAD_PATHNAME;
    std::shared_ptr<const SettingsKey> root;
    const LONG error = SettingsStore::Read(parent.scope, root);
    if (error != ERROR_SUCCESS) return error;
    if (!root->Find(path)) return ERROR_FILE_NOT_FOUND;
    // KEY_READ shares no bit with kWriteRights and passes, while KEY_WRITE is refused for its
    // set-value and create-subkey bits. A missing key has already been reported as
    // ERROR_FILE_NOT_FOUND.
    if (parent.scope == SettingsScope::Machine && (access & kWriteRights))
        return ERROR_ACCESS_DENIED;
    *result = NewHandle(parent.scope, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    DWORD access, const void* security, HKEY* result, DWORD* disposition) {
    (void)reserved;
    (void)keyClass;
    (void)security;
    if (!result || options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
    KeyInfo parent;
    if (!Resolve(key, parent)) return ERROR_INVALID_HANDLE;
    std::string path;
    if (!JoinPath(parent.path, subKey, path)) return ERROR_BAD_PATHNAME;
    bool created = false;
    if (parent.scope == SettingsScope::Machine) {
        // An existing machine key opens for reading; nothing can be made there.
        std::shared_ptr<const SettingsKey> root;
        const LONG error = SettingsStore::Read(parent.scope, root);
        if (error != ERROR_SUCCESS) return error;
        // A missing machine key gives ERROR_ACCESS_DENIED here, not ERROR_FILE_NOT_FOUND, because
        // the call would have had to create it.
        if (!root->Find(path) || (access & kWriteRights)) return ERROR_ACCESS_DENIED;
    } else {
        const LONG error =
            SettingsStore::Write(parent.scope, [&](SettingsKey& root, bool& changed) {
                // Making a key below an open one needs the right to create subkeys there.
                if (!root.Find(path) && !(parent.access & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                if (!root.Create(path, &created)) return ERROR_BAD_PATHNAME;
                // Opening a key that already exists is not reported to the store as a change.
                changed = created;
                return ERROR_SUCCESS;
            });
        if (error != ERROR_SUCCESS) return error;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(parent.scope, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size) {
    if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<const SettingsKey> root;
    const SettingsKey* found;
    if (const LONG error = OpenExisting(key, KEY_QUERY_VALUE, root, found)) return error;
    // `value` points into the tree held by `root`, which lives until the copy below is done.
    const SettingsValue* value = found->FindValue(valueName ? valueName : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    return CopyValueOut(*value, type, data, size);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size) {
    if (reserved || (!data && size)) return ERROR_INVALID_PARAMETER;
    KeyInfo info;
    if (!Resolve(key, info)) return ERROR_INVALID_HANDLE;
    if (!(info.access & KEY_SET_VALUE) || info.scope == SettingsScope::Machine)
        return ERROR_ACCESS_DENIED;
    SettingsValue value;
    const char* bytes = reinterpret_cast<const char*>(data);
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            value.type = type == REG_SZ ? SettingsType::String : SettingsType::ExpandString;
            // The length stops at the first zero and never passes `size`, so text without a zero
            // is accepted: the 5 bytes "ab", zero, "cd" are kept as "ab". Size 0 skips strnlen,
            // since `bytes` may then be null.
            value.bytes.assign(bytes, size ? strnlen(bytes, size) : 0);
            break;
        case REG_DWORD:
            if (size != 4) return ERROR_INVALID_PARAMETER;
            value.type = SettingsType::Dword;
            // `data` cannot be null here: the size is 4, and a null pointer with a size was
            // refused at the start.
            value.number = kovanta::LoadLE32(data);
            break;
        case REG_BINARY:
            value.type = SettingsType::Binary;
            value.bytes.assign(bytes, size);
            break;
        default:
            return ERROR_INVALID_PARAMETER;
    }
    const std::string name = valueName ? valueName : "";
    return SettingsStore::Write(info.scope, [&](SettingsKey& root, bool& changed) {
        SettingsKey* found = root.Find(info.path);
        if (!found) return ERROR_KEY_DELETED;
        // Moves `value` away, so the lambda can supply it only once.
        changed = found->SetValue(name, std::move(value));
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved,
                  LPSTR keyClass, DWORD* classChars, void* lastWriteTime) {
    if (!name || !nameChars || reserved || lastWriteTime) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<const SettingsKey> root;
    const SettingsKey* found;
    if (const LONG error = OpenExisting(key, KEY_ENUMERATE_SUB_KEYS, root, found)) return error;
    // Each call reads the tree afresh, so indexes shift when keys come or go between calls: after
    // subkey 0 is deleted, the former subkey 1 is found at index 0.
    if (index >= found->Subkeys().size()) return ERROR_NO_MORE_ITEMS;
    // Keys enumerate in the order of their names; a walk to the index is quick enough for the
    // few subkeys the programs enumerate.
    const auto subkey = std::next(found->Subkeys().begin(), std::ptrdiff_t(index));
    const LONG error = CopyNameOut(subkey->second->Name(), name, nameChars);
    if (error == ERROR_SUCCESS && keyClass && classChars && *classChars > 0) {
        // Keys have no class, so a class buffer with room gets an empty text.
        keyClass[0] = '\0';
        *classChars = 0;
    }
    return error;
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved, DWORD* type,
                  BYTE* data, DWORD* size) {
    if (!name || !nameChars || reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<const SettingsKey> root;
    const SettingsKey* found;
    if (const LONG error = OpenExisting(key, KEY_QUERY_VALUE, root, found)) return error;
    if (index >= found->Values().size()) return ERROR_NO_MORE_ITEMS;
    const auto& [valueName, value] = found->Values()[index];
    // The name goes first, and `nameChars` then holds its length even if the data turn out not to
    // fit. A caller must set it back to the buffer's size before the next call: left at 3 after
    // "abc", it would be too small for the same name.
    if (const LONG error = CopyNameOut(valueName, name, nameChars)) return error;
    return CopyValueOut(value, type, data, size);
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    std::vector<std::shared_ptr<Notification>> armed;
    {
        std::lock_guard lock(g_keysMutex);
        // Only one caller can erase a handle, so it is deleted once; a second close finds nothing
        // and gets ERROR_INVALID_HANDLE. After the erase, Resolve and Disarm no longer reach the
        // key's fields.
        if (!g_keys.erase(key)) return ERROR_INVALID_HANDLE;
        armed.swap(key->notifications);
    }
    // Runs on the swapped-out list without the lock, because a watch callback takes g_keysMutex in
    // Disarm.
    for (const auto& notification : armed) {
        SettingsWatcher::Cancel(notification->watch);
        notification->Signal();
    }
    delete key;
    return ERROR_SUCCESS;
}

LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event,
                             BOOL asynchronous) {
    constexpr DWORD kFilters = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                               REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
    // At least one kind of change is required and unknown bits are refused:
    // REG_NOTIFY_THREAD_AGNOSTIC alone fails, but passes together with REG_NOTIFY_CHANGE_LAST_SET.
    if ((filter & ~(kFilters | REG_NOTIFY_THREAD_AGNOSTIC)) || !(filter & kFilters))
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<kovanta::NamedEvent> kernelEvent;
    // An asynchronous event may be a ChangeSignal handle or a kernel event; the latter is held by
    // shared pointer, so the caller may close its handle before the change comes.
    if (asynchronous && !ChangeSignal::IsHandle(event)) {
        kernelEvent = kovanta::EventOfHandle(event);
        if (!kernelEvent) return event ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
    }
    KeyInfo info;
    if (!Resolve(key, info)) return ERROR_INVALID_HANDLE;
    if (!(info.access & KEY_NOTIFY)) return ERROR_ACCESS_DENIED;
    std::shared_ptr<const SettingsKey> root;
    LONG error;
    if (!FindKey(info, root, error)) return error;

    // Attributes and security descriptions are not kept, so they never change.
    const DWORD watched = filter & (REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET);
    const bool predefined = key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
    ChangeSignal local;
    auto notification = std::make_shared<Notification>();
    notification->event = asynchronous ? event : local.Handle();
    notification->kernelEvent = std::move(kernelEvent);
    // The callback shares ownership of the notification, which therefore outlives this call. It
    // holds `key` only as a bare pointer, which Disarm checks before use.
    notification->watch = SettingsWatcher::Watch(info.scope, info.path, watchSubtree != FALSE,
                                                 watched, true, [notification, key, predefined] {
                                                     notification->Signal();
                                                     if (!predefined) Disarm(notification, key);
                                                 });
    if (!notification->watch) return ERROR_CANTREAD;
    if (!predefined) {
        bool open;
        {
            std::lock_guard lock(g_keysMutex);
            // The key may have been closed since Resolve, in which case RegCloseKey did not see
            // this notification. Checking and adding under one lock means that a later close finds
            // it in the list, and an earlier one leads to the cancel below.
            open = g_keys.count(key) != 0;
            if (open) key->notifications.push_back(notification);
        }
        if (!open) {
            SettingsWatcher::Cancel(notification->watch);
            return ERROR_INVALID_HANDLE;
        }
    }
    if (asynchronous) return ERROR_SUCCESS;
    // Synchronous: wait for the change (or for the key to be closed).
    while (!local.Wait(std::chrono::seconds(1))) {
    }
    // The signal is `local`, which ends with this call, so the entry leaves the key's list and the
    // watch is cancelled before returning. If the key was closed during the wait, Disarm finds no
    // handle and does nothing.
    if (!predefined) Disarm(notification, key);
    SettingsWatcher::Cancel(notification->watch);
    return ERROR_SUCCESS;
}
