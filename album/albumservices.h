// What the album document needs of the windows above it: the application shell's services, the
// Add Page dialog and the text box dialog. The album model cannot reach those layers, so each
// is an interface here that the application implements and installs at start-up; until then
// do-nothing objects stand in (no status tracking, no editor, no dialogs).
#pragma once

#include "platform/core/wintypes.h"

#include <memory>
#include <string>

class CLayout;
class CLayoutList;
class CView;
class ISyncMgr;

// The application shell: status tracking, the browser's folder, Brevik, the picture editor, the
// main window and the thumbnail list's folder monitor.
class IAlbumAppServices {
public:
    // Switched off for the whole of every album load and store.
    virtual void EnableStatusTracking(BOOL on) = 0;
    // The browser's working folder.
    virtual std::string GetCurrentFolderText() = 0;
    // The synchronisation manager the application keeps, or nullptr.
    virtual ISyncMgr* GetSyncMgr() = 0;
    // Starts the configured image-editing program on `path` with the argument vector
    // {switchArg, path}, or asks the desktop's default program to open it.
    virtual void EditImage(const std::string& path, const std::string& switchArg) = 0;
    // The window that receives "LINK~CHANGE" and "UNDO~CHANGE".
    virtual HWND GetMainWindow() = 0;
    // The thumbnail list's folder monitor, stopped around a save.
    virtual void StopThumbWatching() = 0;
    virtual void WatchThumbFolder(const std::string& folder) = 0;
    // Puts a file on the recent-file list.
    virtual void AddToRecentFileList(const std::string& path) = 0;
    // The folder of the album's diagnostic dumps of its undo records, handed to every new
    // album; empty (the default) when the application names none.
    virtual std::string GetLogFolder() { return std::string(); }

protected:
    ~IAlbumAppServices() = default;
};

// The Add Page dialog as the document runs it to create a page.
class IPageChooser {
public:
    virtual ~IPageChooser() = default;
    // The layouts to choose from (the chooser falls back to a list of its own when given none).
    virtual void SetLayoutList(CLayoutList* list) = 0;
    // Runs modally with the paper `paperKey` preselected; IDOK or another dialog result.
    virtual int Run(BOOL firstPage, const std::string& paperKey, CView* parent) = 0;
    // The paper chosen last, in inches, with its key, and the orientation (0 portrait).
    virtual void GetLastPaperSize(double& width, double& height) = 0;
    virtual std::string GetChosenPaperKey() = 0;
    virtual BYTE GetChosenOrientation() = 0;
    // The layout chosen last, or nullptr.
    virtual const CLayout* GetChosenLayout() = 0;
};

// What the text box dialog edits of a text cell.
struct CellTextEdit {
    int align = 1;
    LOGFONT font = {};
    std::string text;
    COLORREF color = 0;
};

// The text box dialog, run on a text cell without its background option.
class ICellTextEditor {
public:
    virtual ~ICellTextEditor() = default;
    // TRUE when the user confirmed; `edit` then holds the new values.
    virtual BOOL Run(CellTextEdit& edit, CView* parent) = 0;
};

// Makers of the dialogs, one per run.
class IAlbumDialogs {
public:
    virtual std::unique_ptr<IPageChooser> MakePageChooser() = 0;
    virtual std::unique_ptr<ICellTextEditor> MakeCellTextEditor() = 0;

protected:
    ~IAlbumDialogs() = default;
};

namespace kovanta {
// Installed by the application; nullptr puts the do-nothing object back. Each returns the
// object installed before.
IAlbumAppServices* SetAlbumAppServices(IAlbumAppServices* services);
IAlbumAppServices& AlbumAppServices();
IAlbumDialogs* SetAlbumDialogs(IAlbumDialogs* dialogs);
IAlbumDialogs& AlbumDialogs();
}  // namespace kovanta
