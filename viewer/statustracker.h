// Status and context-help tracking: which pane the user works in, the help topic that follows
// from it and its selection, the four status-bar texts (prompt, size, dimension, free space) of
// the thumbnail list or of the album, the folder box, the file the information pane shows, and
// F1. The tracker reaches the window only through IStatusPanes, so its rules run against fakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// The kind of the active pane. THUMBS is never the result of a classification: a snapshot of
// that kind refills nothing.
enum ViewKind : int {
    VK_NONE = 0,
    VK_FOLDERS = 1,
    VK_THUMBS = 2,
    VK_ALBUM = 3,
    VK_ALBUM_CNT = 4,
    VK_INFO = 5,
    VK_THUMBS1 = 6,
};

// What the frame says its active pane is. kMissing: the frame has no live active view (the
// thumbnail container stands in for it).
enum class ActivePane { kMissing, kThumbs, kInfo, kFolders, kAlbumView, kAlbumContainer, kOther };

// The thumbnail list as the status bar reads it.
struct ThumbListFacts {
    int selectedCount = 0;
    int itemCount = 0;
    int selectionMark = -1;
};
// Its files and their selection, summed as the list changes: no question walks its items.
struct ThumbSelection {
    int itemCount = 0;
    int selectedCount = 0;
    double totalBytes = 0;
    double selectedBytes = 0;
    // The one selected file, when exactly one is selected.
    std::string name;       // display name
    std::string path;       // full path
    std::string dimension;  // "w x h pixel[s]", empty when unknown
};

// The album view as the status bar reads it (a copy of its cursor).
struct AlbumFacts {
    bool pageMode = false;
    int selectedCount = 0;  // pages in page mode, images otherwise
    int focusIndex = -1;    // the cursor's page index in page mode, else its image index
    int pageCount = 0;
};
struct AlbumPageStats {
    int selectedCells = 0;
    double selectedBytes = 0;
    double totalBytes = 0;
    bool selected = false;  // selected or focused
};
struct AlbumCursorPage {
    bool exists = false;
    std::string name;
    double widthInches = 0, heightInches = 0;
    double imageBytes = 0;  // the file sizes of the page's cells that hold an image
};
struct AlbumCursorCell {
    bool exists = false;
    std::string name;
    double size = 0;
    std::string dimension;
    std::string path;  // the cell's photo; empty for a cell without one
};

// What the tracker asks of the window; the application implements it over its main frame.
class IStatusPanes {
public:
    virtual ~IStatusPanes() = default;
    // Whether the application has a main frame that is a live window.
    virtual bool HasLiveFrame() = 0;
    virtual ActivePane GetActivePane() = 0;
    // The tab the information pane shows (0 the hint page).
    virtual int GetInfoTab() = 0;
    // Whether the keyboard focus is in the frame's FAQ window (the frame has none: false).
    virtual bool FaqHasFocus() = 0;
    virtual ThumbListFacts GetThumbFacts() = 0;
    virtual ThumbSelection GetThumbSelection() = 0;
    virtual AlbumFacts GetAlbumFacts() = 0;
    virtual std::vector<AlbumPageStats> GetAlbumPages() = 0;
    virtual AlbumCursorPage GetCursorPage() = 0;
    virtual AlbumCursorCell GetCursorCell() = 0;
    // The settings' current folder.
    virtual std::string GetCurrentFolder() = 0;
    // The free bytes of the volume of `folder`; false while unknown.
    virtual bool GetFreeBytes(const std::string& folder, std::uint64_t& bytes) = 0;
    virtual void SetPaneText(UINT indicator, const std::string& text) = 0;
    virtual void ResetPaneTexts() = 0;
    virtual void SetFolderText(const std::string& text) = 0;
    // The information pane (when the frame has a live one) shows the hint section of `topic`.
    virtual void ShowHelpTopic(UINT topic) = 0;
    // The information pane is told that `path` was clicked (it gets a copy of its own).
    virtual void PostItemClicked(const std::string& path) = 0;
    // Opens help topic text `topic` (F1).
    virtual void OpenHelpTopic(const std::string& topic) = 0;
};

// One snapshot of the window's state.
struct CViewStateInfo {
    std::string promptText, sizeText, dimensionText, spaceText;
    int viewKind = VK_NONE;
    ActivePane pane = ActivePane::kMissing;
    UINT helpTopic = 0;
    int selectionCount = 0;
    int itemCount = 0;
    int focusIndex = -1;
    std::string clickedPath;

    // Takes only the kind, topic and counts of `other`.
    void TakeCounts(const CViewStateInfo& other);
    bool SameCounts(const CViewStateInfo& other) const;
};

class CStatusTracker {
public:
    explicit CStatusTracker(IStatusPanes& panes) : panes_(panes) {}

    // Classifies, refills the texts when something changed (always with `force`), hands a new
    // topic to the information pane. Nothing while tracking is off or without a live frame.
    void UpdateStatusBar(BOOL force);
    void EnableStatusTracking(BOOL enable) { tracking_ = enable != FALSE; }
    bool IsTracking() const { return tracking_; }
    // F1: the help topic of the active pane, also while tracking is off.
    void ShowContextHelp();
    // Sets kind, pane, topic and counts of `state`; answers the topic.
    UINT ClassifyActivePane(CViewStateInfo& state);

    const CViewStateInfo& Current() const { return cur_; }

private:
    void ThumbTopic(CViewStateInfo& state);
    void AlbumTopic(CViewStateInfo& state);
    void RefreshStatusTexts(BOOL force);
    void FillThumbStatus(CViewStateInfo& state);
    void FillAlbumStatus(CViewStateInfo& state);
    std::string SpaceText();

    IStatusPanes& panes_;
    CViewStateInfo cur_;
    CViewStateInfo prev_;
    bool tracking_ = true;
    std::string lastFolder_;
    std::string lastFolderBox_;
    bool folderSeen_ = false;
    bool folderBoxSeen_ = false;
};

// `text` with its printf-style conversions ("%d", "%s", "%3.2f", ...) replaced in order by
// `values`; "%%" stays one "%". A bundle's text is never used as a format.
std::string FillConversions(const std::string& text, const std::vector<std::string>& values);
// A byte count as text: "%.2f" of Kb below 1000 Kb, of Mb below 1000 Mb, else of Gb, and the
// unit of the language bundle ("Kb", "Mb", "Gb" without one).
std::string FormatByteSize(double bytes);

}  // namespace kovanta::viewer
