// The status tracker over Kovanta's main frame: what the frame's panes answer, the status bar,
// the folder box and the information pane; and the one tracker of the process.
#pragma once

#include <string>

#include "viewer/statustracker.h"

class CMainFrame;

namespace kovanta::viewer {

class CFrameStatusPanes : public IStatusPanes {
public:
    bool HasLiveFrame() override;
    ActivePane GetActivePane() override;
    int GetInfoTab() override;
    bool FaqHasFocus() override { return false; }
    ThumbListFacts GetThumbFacts() override;
    ThumbSelection GetThumbSelection() override;
    AlbumFacts GetAlbumFacts() override;
    std::vector<AlbumPageStats> GetAlbumPages() override;
    AlbumCursorPage GetCursorPage() override;
    AlbumCursorCell GetCursorCell() override;
    std::string GetCurrentFolder() override;
    bool GetFreeBytes(const std::string& folder, std::uint64_t& bytes) override;
    void SetPaneText(UINT indicator, const std::string& text) override;
    void ResetPaneTexts() override;
    void SetFolderText(const std::string& text) override;
    void ShowHelpTopic(UINT topic) override;
    void PostItemClicked(const std::string& path) override;
    void OpenHelpTopic(const std::string& topic) override;
};

// The process's tracker, working on the application's main frame.
CStatusTracker& StatusTracker();

// "QMSG~ITEM~CLICKED": the frame hears that one thumbnail is selected alone. The message carries
// its own copy of the path: PackClickedPath makes it (the lParam), TakeClickedPath hands it back
// once; an lParam that is not a pending copy gives nothing.
UINT ItemClickedMessage();
extern const UINT kItemClickedMessage;
LPARAM PackClickedPath(const std::string& path);
bool TakeClickedPath(LPARAM lParam, std::string& path);

}  // namespace kovanta::viewer
