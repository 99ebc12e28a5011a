/*
 * Picks names for recovered copies and keeps notes of them between sessions. FindRecoveredCopyPath
 * goes through RecoveryFolders, skips those that fail FolderTakesNewFiles and lets
 * RecoveredCopyPath try numbered names. It only returns a path: nothing is created or reserved, so
 * the caller still has to make the file. Separately, NoteKeptAtSessionEnd stores a path in the
 * settings, and TellKeptAtSessionEnd later takes all the notes and shows them in one message.
 */
#include "uikit/base/recoveredcopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "data/ids/toolkit.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/settingsstore.h"
#include "platform/core/utf8.h"
#include "platform/core/winerror.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/programsettings.h"

namespace kovanta {

namespace {

// How many recovered copies of one file may lie beside it before no further one is made.
constexpr int kMaxRecoveredCopies = 999;

// The subkey of the program's key that holds the notes, one string value a copy.
constexpr char kKeptSubkey[] = "KeptAtSessionEnd";

// Looks at the entry itself and does not follow links, so a link whose target is gone still counts
// as taken and its name is not reused.
bool PathTaken(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The program's own settings key ("Software\Kovanta\Pictavo").
std::string ProgramKey() {
    return LoadStr(IDS_REG_KEY_INSTALLATION).StdString();
}

std::string RecoveredStem(const std::string& stem, int number) {
    // The first copy carries no number and the next one is numbered 2, so no copy is named with a
    // 1.
    if (number <= 1) return LoadStrFilled(IDS_RECOVERED_NAME, stem);
    return LoadStrFilled(IDS_RECOVERED_NAME_NUMBERED, stem, std::to_string(number));
}

}  // namespace

std::string RecoveredCopyPath(const std::string& folder, const std::string& stem,
                              const std::string& extension,
                              const std::function<bool(const std::string&)>& taken) {
    if (folder.empty() || stem.empty()) return std::string();
    for (int number = 1; number <= kMaxRecoveredCopies; ++number) {
        const std::string name = RecoveredStem(stem, number);
        // The name comes from a resource text, so it is checked before use: a slash in it would
        // place the copy in another folder, and an empty name would leave only the extension.
        // Another number would not help, so the search ends here.
        if (name.empty() || name.find('/') != std::string::npos) return std::string();
        std::string candidate = JoinPath(folder, name + extension);
        if (!taken(candidate)) return candidate;
    }
    return std::string();
}

std::vector<std::string> RecoveryFolders(const std::string& ownFolder) {
    const char* home = std::getenv("HOME");
    std::vector<std::string> folders;
    for (const std::string& folder :
         {ownFolder, UserFolderPath(UserFolder::kDocuments), UserFolderPath(UserFolder::kPictures),
          std::string(home ? home : "")}) {
        // Keeps the first place of a folder that occurs twice: when the file already lies in the
        // documents folder, that folder is tried once, as the first. The comparison is by text, so
        // two spellings of one folder both stay.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

bool FolderTakesNewFiles(const std::string& folder) {
    // GetFileInfo comes first because the attributes tested after it are filled in by that call.
    FileInfo info;
    // The read-only attribute holds for the superuser too, as it does for the user's files.
    return GetFileInfo(folder, info) && (info.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(info.attributes & FILE_ATTRIBUTE_READONLY) && ::access(folder.c_str(), W_OK) == 0;
}

std::string FindRecoveredCopyPath(const std::string& ownFolder, const std::string& stem,
                                  const std::string& extension) {
    // A folder that takes no new file (a read-only folder, a card locked against writing) hands
    // over to the user's own folders.
    for (const std::string& candidate : RecoveryFolders(ownFolder)) {
        if (!FolderTakesNewFiles(candidate)) continue;
        std::string target = RecoveredCopyPath(candidate, stem, extension, PathTaken);
        // An empty target means this folder has no free name left or the name cannot be used; the
        // next folder then gets its turn.
        if (!target.empty()) return target;
    }
    return std::string();
}

bool NoteKeptAtSessionEnd(const std::string& path) {
    const std::string keyPath = ProgramKey() + "\\" + kKeptSubkey;
    // The free number is found under the store's write lock: two processes never take one.
    const LONG result =
        SettingsStore::Write(SettingsScope::User, [&](SettingsKey& root, bool& changed) {
            SettingsKey* key = root.Create(keyPath);
            if (!key) return LONG(ERROR_BAD_PATHNAME);
            // Takes the lowest free number: with values "1" and "2" present the new note becomes
            // "3". The numbers serve only as distinct value names, and the path is the value's
            // content.
            int number = 1;
            while (key->FindValue(std::to_string(number))) ++number;
            key->SetValue(std::to_string(number), SettingsValue::String(path));
            changed = true;
            return LONG(ERROR_SUCCESS);
        });
    return result == ERROR_SUCCESS;
}

std::vector<std::string> TakeKeptAtSessionEnd() {
    const std::string programKey = ProgramKey();
    std::vector<std::string> paths;
    if (programKey.empty()) return paths;
    SettingsStore::Write(SettingsScope::User, [&](SettingsKey& root, bool& changed) {
        // Looks the keys up without creating them, so a start with no notes leaves the settings
        // unchanged.
        SettingsKey* program = root.Find(programKey);
        const SettingsKey* key = program ? program->FindSubkey(kKeptSubkey) : nullptr;
        if (!key) return LONG(ERROR_SUCCESS);
        for (const auto& [name, value] : key->Values()) {
            // Values of another type and empty strings are not returned, but they go with the
            // subkey when it is deleted.
            if (value.type == SettingsType::String && !value.bytes.empty())
                paths.push_back(value.bytes);
        }
        // Reading and deleting happen in one write call, so a note made by another process comes
        // either before both or after both and is not deleted unread.
        changed = program->DeleteSubkey(kKeptSubkey);
        return LONG(ERROR_SUCCESS);
    });
    return paths;
}

std::string KeptAtSessionEndText(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        // The line break goes in front of every name but the first, so the list neither starts nor
        // ends with an empty line.
        if (!list.empty()) list += '\n';
        list += DisplayName(path);
    }
    return LoadStrFilled(IDS_KEPT_AT_SESSION_END, list);
}

void TellKeptAtSessionEnd() {
    const std::vector<std::string> paths = TakeKeptAtSessionEnd();
    if (paths.empty()) return;
    AfxMessageBox(KeptAtSessionEndText(paths).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace kovanta
