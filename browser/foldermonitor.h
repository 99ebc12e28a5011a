// CFolderMonitor: watches one folder for files that are added, removed, renamed or rewritten
// and tells its owner, by posting WM_FOLDER_CHANGED (wParam 0, lParam 0) to its window or by
// calling its report function on the watcher's thread. A burst of changes gives one report, and
// reports come at most every few hundred milliseconds; receivers also drop queued duplicates.
// Owners stop it around their own file operations, so that only others' changes reach them.
//
// The process's folder watch service reads the changes; stopping is a short, bounded join of
// the thread that turns them into reports, which never waits for the owner.
#pragma once

#include "album/folderwatcher.h"
#include "platform/core/wintypes.h"
#include "platform/ui/winmsg.h"

#include <functional>
#include <string>
#include <vector>

// Posted to the owner when the watched folder changed. Carries no pointer: receivers re-read the
// folder they show.
constexpr UINT WM_FOLDER_CHANGED = WM_USER + 1105;

class CFolderMonitor {
public:
    explicit CFolderMonitor(HWND owner);
    explicit CFolderMonitor(std::function<void()> report);
    virtual ~CFolderMonitor();
    CFolderMonitor(const CFolderMonitor&) = delete;
    CFolderMonitor& operator=(const CFolderMonitor&) = delete;

    // Watches `path` instead of the folder watched before, for the changes `filter` names
    // (FWF_* bits). FALSE, and watching nothing, when the folder cannot be watched. Only the
    // folder's own entries are watched; `subtree` is kept for the callers that ask for it.
    BOOL Watch(const std::string& path, DWORD filter, BOOL subtree);
    // Watches each of `paths` instead of what was watched before; a change in any of them gives
    // the one report. FALSE when one of them cannot be watched (the others are).
    BOOL WatchFolders(const std::vector<std::string>& paths, DWORD filter);
    // Watches nothing until the next Watch; changes from now on are not reported.
    BOOL Stop();
    BOOL IsWatching() const { return watcher_.GetWatchCount() > 0; }
    const std::string& GetPath() const { return path_; }

private:
    CFolderWatcher watcher_;
    std::string path_;
};
