// Watches of settings keys: a key (or a key and its whole subtree) of a scope is watched for
// changes of its values or of its subkeys' names, made by this process or by any other. Each
// scope's folder is watched through the process's folder watch service (the save by rename
// replaces the file, so the file itself cannot be watched); on a change of the scope's file the
// scope is read again and compared with what each watch saw last. A change is reported within
// about 200 ms, also where the folder has to be polled. A save that leaves everything the watch
// looks at as it was is not reported.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/settingsstore.h"
#include "platform/core/wintypes.h"

namespace kovanta {

// What a watch looks at; the numbers are those of the registry's notify filter.
constexpr DWORD kSettingsWatchNames = 0x1;   // subkeys created or deleted
constexpr DWORD kSettingsWatchValues = 0x4;  // values set, changed or deleted

class SettingsWatcher {
public:
    using Id = std::uint64_t;

    // Calls `onChange` on the folder watch service's thread when the key at `keyPath` of `scope`
    // (with `subtree`, also any key below it) changes as `filter` says; the key being created or
    // deleted is always a change. With `once` the watch ends with its first report. 0 when the
    // scope's folder cannot be watched.
    static Id Watch(SettingsScope scope, const std::string& keyPath, bool subtree, DWORD filter,
                    bool once, std::function<void()> onChange);
    // Ends a watch; once it returns, the callback no longer runs (called from the callback
    // itself, it returns at once).
    static void Cancel(Id id);
};

}  // namespace kovanta
