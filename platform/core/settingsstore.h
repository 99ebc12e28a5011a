// The settings store: the program's stand-in for the registry. Two scopes, each one file in the
// text form of platform/core/settingstree.h:
//   - the machine scope: $KOVANTA_MACHINE_SETTINGS, else <prefix>/etc/kovanta/machine.reg of the
//     installation the running program belongs to (programs live in <prefix>/lib/kovanta);
//     written by the install step, read-only to the programs;
//   - the user scope: $XDG_CONFIG_HOME/kovanta/user.reg ($XDG_CONFIG_HOME defaults to ~/.config).
//
// Reads hand out an immutable snapshot of a scope, kept in a cache that is checked against the
// file's identity (device, inode, size, times) on every read. A write takes an flock on the lock
// file beside the scope, always reads the file afresh under it, applies the change and saves the
// file atomically, so that writers in several processes never lose each other's changes. Every
// save moves the file's modification time forward by at least a nanosecond, so that no two
// versions of a scope share an identity even within one tick of the file system's clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/settingstree.h"
#include "platform/core/winerror.h"
#include "platform/core/wintypes.h"

namespace kovanta {

enum class SettingsScope { Machine, User };

class SettingsStore {
public:
    // The file of a scope, from the environment as described above.
    static std::string PathOf(SettingsScope scope);

    // Creates the folder of the user scope's file where it is missing (mode 0700); false for the
    // machine scope or when it cannot be created.
    static bool PrepareFolder(SettingsScope scope);

    // A snapshot of the scope: ERROR_SUCCESS (a missing file is an empty scope, and so is a file
    // over the size limit of 16 MB, which is reported by a trace line) or ERROR_CANTREAD when the
    // file exists but cannot be read.
    static LONG Read(SettingsScope scope, std::shared_ptr<const SettingsKey>& root);

    // The size limit of a scope's file, and whether the scope's file is larger: such a file is
    // neither read nor written, and the programs tell the user so at start-up.
    static std::size_t SizeLimit();
    static bool IsOverSizeLimit(SettingsScope scope);

    // Why the scope's file may not be used; empty when it may (also when it does not exist). The
    // machine scope must be a regular file of root or this user, the user scope's file and
    // folder this user's own; neither a link nor writable by others. A scope that may not be
    // used is neither read nor written (Read and Write give ERROR_CANTREAD, so the programs run
    // on their defaults), and the programs tell the user so at start-up.
    static std::string UntrustedReason(SettingsScope scope);

    // Changes the scope under its write lock. `change` gets the scope as the file holds it now and
    // sets `changed` when it changed anything; the file is saved only then. Returns the result of
    // `change` when that is not ERROR_SUCCESS (nothing is saved), ERROR_ACCESS_DENIED for the
    // machine scope, ERROR_LOCK_VIOLATION when the lock was not had within 10 seconds,
    // ERROR_FILE_TOO_LARGE when the file is over the size limit, ERROR_CANTREAD when the file
    // cannot be read and ERROR_CANTWRITE when it cannot be saved (in these cases the file stays
    // as it was). Lines of the file the reader does not understand are written back unchanged. `change` runs under the lock and must not write settings
    // itself.
    using Change = std::function<LONG(SettingsKey& root, bool& changed)>;
    static LONG Write(SettingsScope scope, const Change& change);

    // Typed reads of one value: false when the key or value is missing or holds another type.
    static bool ReadDword(SettingsScope scope, std::string_view keyPath, std::string_view name,
                          DWORD& value);
    static bool ReadString(SettingsScope scope, std::string_view keyPath, std::string_view name,
                           std::string& value);
    // Writes one value, creating the whole key path: ERROR_SUCCESS or the error of Write
    // (ERROR_BAD_PATHNAME for a key path that is not valid).
    static LONG WriteValue(SettingsScope scope, std::string_view keyPath, std::string_view name,
                           SettingsValue value);
};

}  // namespace kovanta
