/*
 * Reads and writes one application's settings in the user scope of the settings store, and builds
 * a recent-file list on top. AppProfile holds just the key path fixed at construction, so a read
 * goes to the store and not to a cached value. RecentFileList works on a fixed number of slots in
 * memory: Add and Remove change these alone, and WriteList saves them. Call ReadList before
 * changing a saved list, because WriteList replaces the section with whatever the slots hold.
 */
#include "platform/core/appprofile.h"

#include <algorithm>

#include "platform/core/settingsstore.h"

namespace kovanta {

AppProfile::AppProfile(std::string_view registryKey, std::string_view applicationName)
    : keyPath_("Software\\" + std::string(registryKey) + "\\" + std::string(applicationName)) {}

std::string AppProfile::SectionPath(std::string_view section) const {
    return keyPath_ + "\\" + std::string(section);
}

UINT AppProfile::GetProfileInt(std::string_view section, std::string_view entry,
                               int defaultValue) const {
    DWORD value;
    // `value` has no initial value, so it may be used only after a successful read. A default of
    // -1 comes back as 4294967295, the same bits that WriteProfileInt(-1) stores.
    if (!SettingsStore::ReadDword(SettingsScope::User, SectionPath(section), entry, value))
        return UINT(defaultValue);
    return value;
}

BOOL AppProfile::WriteProfileInt(std::string_view section, std::string_view entry,
                                 int value) const {
    return SettingsStore::WriteValue(SettingsScope::User, SectionPath(section), entry,
                                     SettingsValue::Dword(DWORD(value))) == ERROR_SUCCESS;
}

std::string AppProfile::GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view defaultValue) const {
    std::string value;
    if (!SettingsStore::ReadString(SettingsScope::User, SectionPath(section), entry, value)) {
        return std::string(defaultValue);
    }
    return value;
}

BOOL AppProfile::WriteProfileString(std::string_view section, const char* entry,
                                    const char* value) const {
    const std::string path = SectionPath(section);
    if (entry && value) {
        return SettingsStore::WriteValue(SettingsScope::User, path, entry,
                                         SettingsValue::String(value)) == ERROR_SUCCESS;
    }
    const LONG result =
        SettingsStore::Write(SettingsScope::User, [&](SettingsKey& root, bool& changed) {
            // A null entry takes precedence, so `value` is then ignored. Deleting something absent
            // leaves `changed` false and still returns ERROR_SUCCESS from the callback.
            if (!entry) {
                SettingsKey* parent = root.Find(keyPath_);
                changed = parent && parent->DeleteSubkey(section);
            } else if (SettingsKey* key = root.Find(path)) {
                changed = key->DeleteValue(entry);
            }
            return ERROR_SUCCESS;
        });
    return result == ERROR_SUCCESS;
}

RecentFileList::RecentFileList(std::string_view section, std::string_view entryFormat, int size)
    : section_(section), entryFormat_(entryFormat), files_(std::size_t(std::max(size, 0))) {}

std::string RecentFileList::EntryName(int index) const {
    std::string name = entryFormat_;
    // Plain text replacement of the first "%d", not printf formatting: "File%d" with index 0 gives
    // "File1".
    const std::size_t at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(index + 1));
    return name;
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty() || files_.empty()) return;
    // File names compare exactly: two names that differ in case are two files.
    auto it = std::find(files_.begin(), files_.end(), path);
    if (it == files_.end()) it = files_.end() - 1;
    // Shifts the slots before `it` down by one and leaves later ones alone. From {A, B, C}, adding
    // B gives {B, A, C}, while adding D overwrites C and gives {D, A, B}.
    std::rotate(files_.begin(), it, it + 1);
    files_.front() = path;
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= Size()) return;
    files_.erase(files_.begin() + index);
    // A free slot at the end keeps Size() constant.
    files_.emplace_back();
}

void RecentFileList::ReadList(const AppProfile& profile) {
    for (int i = 0; i < Size(); ++i)
        files_[std::size_t(i)] = profile.GetProfileString(section_, EntryName(i));
}

BOOL RecentFileList::WriteList(const AppProfile& profile) const {
    const std::string path = profile.KeyPath() + "\\" + section_;
    const LONG result =
        SettingsStore::Write(SettingsScope::User, [&](SettingsKey& root, bool& changed) {
            bool created = false;
            SettingsKey* section = root.Create(path, &created);
            if (!section) return ERROR_BAD_PATHNAME;
            std::vector<SettingsKey::NamedValue> list;
            for (int i = 0; i < Size(); ++i) {
                const std::string& file = files_[std::size_t(i)];
                // Entries keep their slot numbers: {A, empty, C} writes numbers 1 and 3, so
                // ReadList restores the gap.
                if (!file.empty()) list.emplace_back(EntryName(i), SettingsValue::String(file));
            }
            // `created` stands last because || would otherwise skip ReplaceValues for a new key.
            changed = section->ReplaceValues(std::move(list)) || created;
            return ERROR_SUCCESS;
        });
    return result == ERROR_SUCCESS;
}

}  // namespace kovanta
