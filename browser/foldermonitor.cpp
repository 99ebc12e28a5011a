/*
 * Passes one owner's requests on to a CFolderWatcher, which is started with the report function at
 * construction and stopped at destruction; in between, the calls only change its set of watches.
 */
#include "browser/foldermonitor.h"

#include "platform/ui/winapi.h"

CFolderMonitor::CFolderMonitor(HWND owner)
    : CFolderMonitor([owner] { ::PostMessage(owner, WM_FOLDER_CHANGED, 0, 0); }) {}

CFolderMonitor::CFolderMonitor(std::function<void()> report) {
    watcher_.Start(std::move(report));
}

CFolderMonitor::~CFolderMonitor() {
    watcher_.Stop();
}

BOOL CFolderMonitor::Watch(const std::string& path, DWORD filter, BOOL subtree) {
    watcher_.ReleaseAll();
    path_ = path;
    return watcher_.FindOrAdd(path, subtree, filter) ? TRUE : FALSE;
}

BOOL CFolderMonitor::WatchFolders(const std::vector<std::string>& paths, DWORD filter) {
    // Only the folders that came or went change: the others keep their watches.
    watcher_.ReleaseAllBut(paths, filter);
    // GetPath names only the first folder of the list.
    path_ = paths.empty() ? std::string() : paths.front();
    BOOL all = TRUE;
    for (const std::string& path : paths) {
        // A folder that fails does not end the loop, so the rest are still watched.
        if (!watcher_.FindOrAdd(path, FALSE, filter)) all = FALSE;
    }
    return all;
}

BOOL CFolderMonitor::Stop() {
    watcher_.ReleaseAll();
    return TRUE;
}
