// The class library's profile: an application's integers, texts and recent-file list kept in the
// user scope of the settings store, under HKEY_CURRENT_USER "Software\<registry key>\<application
// name>", one key per section. Integers are REG_DWORD values and texts REG_SZ values; a value of
// another type reads as missing, so the default is returned.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta {

class AppProfile {
public:
    AppProfile(std::string_view registryKey, std::string_view applicationName);

    // "Software\<registry key>\<application name>".
    const std::string& KeyPath() const { return keyPath_; }

    UINT GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
    BOOL WriteProfileInt(std::string_view section, std::string_view entry, int value) const;
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue = {}) const;
    // A null `value` deletes the entry; a null `entry` deletes the whole section.
    BOOL WriteProfileString(std::string_view section, const char* entry, const char* value) const;

private:
    std::string SectionPath(std::string_view section) const;

    std::string keyPath_;
};

// A most-recently-used list of files, kept in a profile section as entries named by a format
// such as "File%d" (%d counting from 1).
class RecentFileList {
public:
    RecentFileList(std::string_view section, std::string_view entryFormat, int size);

    // The slots, most recent first; empty texts are free slots.
    const std::vector<std::string>& Files() const { return files_; }
    int Size() const { return int(files_.size()); }

    // Puts `path` first; an entry equal to it moves up, otherwise the last one drops out.
    void Add(const std::string& path);
    // Drops slot `index`; the ones after it move up.
    void Remove(int index);

    // Reads every slot from the profile (a missing entry is a free slot).
    void ReadList(const AppProfile& profile);
    // Replaces the section with the list in one save, so that a watcher sees one change.
    BOOL WriteList(const AppProfile& profile) const;

private:
    std::string EntryName(int index) const;

    std::string section_;
    std::string entryFormat_;
    std::vector<std::string> files_;
};

}  // namespace kovanta
