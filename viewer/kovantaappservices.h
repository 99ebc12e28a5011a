// What the album document asks of Kovanta's shell: the browser's folder, Brevik, the main
// window, the recent-file list and the picture editor. Installed by start-up for the whole run.
#pragma once

#include "album/albumservices.h"

class CKovantaAppServices : public IAlbumAppServices {
public:
    // Status tracking comes with the status tracker; until then there is nothing to switch.
    void EnableStatusTracking(BOOL on) override;
    std::string GetCurrentFolderText() override;
    ISyncMgr* GetSyncMgr() override;
    // Starts the configured editing program (or the desktop's) through the settings object;
    // the child is reaped when it ends.
    void EditImage(const std::string& path, const std::string& switchArg) override;
    HWND GetMainWindow() override;
    // The thumbnail list's folder monitor, stopped and started again around a save.
    void StopThumbWatching() override;
    void WatchThumbFolder(const std::string& folder) override;
    void AddToRecentFileList(const std::string& path) override;
    // The settings object's log folder.
    std::string GetLogFolder() override;
};
