// What the thumbnail pane needs of the windows above it: the folder the browser shows, the
// album's folder watching, the status bar and its loading progress, the picture editor, the
// frame's active pane, and the album and information panes. The pane cannot reach the
// application's layer, so the application implements this and installs it at start-up; until
// then a do-nothing object stands in (no folder, no progress, nothing opened).
#pragma once

#include "platform/core/wintypes.h"

#include <memory>
#include <string>

class CImageItem;
class CView;
class CWnd;

class IBrowserServices {
public:
    // The folder the browser shows (the settings' work path).
    virtual std::string GetWorkPath() = 0;
    // FALSE: the album stops watching its image folders and status tracking pauses; TRUE: both
    // start again. Brackets every file operation of the pane.
    virtual void PauseAlbumWatching(BOOL on) = 0;
    // The browser shows `folder` from now on (a folder dropped onto the pane): the work path
    // and the folder box follow.
    virtual void ChangeFolder(const std::string& folder) = 0;
    // The status bar describes the pane's selection again.
    virtual void UpdateStatusBar() = 0;
    // Whether `view` is the frame's active view; SetActivePane makes the thumbnail pane the
    // frame's active pane when the list takes the focus.
    virtual bool IsActiveView(const CView* view) = 0;
    virtual void SetActivePane(CView* view) = 0;
    // Loading progress, counted in bytes of file size: a new run with its total, work done,
    // and the end (which also comes for a total of 0).
    virtual void BeginProgress(double total) = 0;
    virtual void AddProgress(double done) = 0;
    virtual void EndProgress() = 0;
    // Opens the image in the configured picture editor.
    virtual void EditImage(const std::string& path) = 0;
    // The thumbnail view mode kept in the settings (1 to 4).
    virtual int GetViewMode() = 0;
    virtual void SetViewMode(int mode) = 0;
    // The image properties dialog on an item, modal over `parent`; the item stays alive for
    // the dialog whatever the list does meanwhile.
    virtual void ShowProperties(std::shared_ptr<CImageItem> item, CWnd* parent) = 0;
    // The album view pastes the files just put on the clipboard.
    virtual void PasteFilesInAlbum() = 0;

protected:
    ~IBrowserServices() = default;
};

// The stand-in until the application installs its services: no folder, nothing watched,
// tracked or opened. Tests and tools derive from it and answer what they need.
class CNoBrowserServices : public IBrowserServices {
public:
    virtual ~CNoBrowserServices() = default;
    std::string GetWorkPath() override { return std::string(); }
    void PauseAlbumWatching(BOOL) override {}
    void ChangeFolder(const std::string&) override {}
    void UpdateStatusBar() override {}
    bool IsActiveView(const CView*) override { return false; }
    void SetActivePane(CView*) override {}
    void BeginProgress(double) override {}
    void AddProgress(double) override {}
    void EndProgress() override {}
    void EditImage(const std::string&) override {}
    int GetViewMode() override { return 3; }
    void SetViewMode(int) override {}
    void ShowProperties(std::shared_ptr<CImageItem>, CWnd*) override {}
    void PasteFilesInAlbum() override {}
};

namespace kovanta {
// Installed by the application; nullptr puts the do-nothing object back. Returns the object
// installed before.
IBrowserServices* SetBrowserServices(IBrowserServices* services);
IBrowserServices& BrowserServices();
}  // namespace kovanta
