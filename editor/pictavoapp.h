// Pictavo's application object: the start-up order (language bundle, guards, stale undo
// snapshots, profile, document template, command line, skin, skinned message boxes, album
// binding, settings watchers, window placement), the message loop under the last-resort
// handler, and the navigation between images: the folder list in image mode, the album Kovanta
// publishes in album mode. Every start is a process of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/albumnavigation.h"
#include "editor/editorcommandline.h"
#include "editor/folderlist.h"
#include "editor/regwatcher.h"
#include "platform/ui/winapp.h"

class CPictavoDoc;
class CEditorFrame;

class CPictavoApp : public CWinApp {
public:
    CPictavoApp();
    ~CPictavoApp() override;

    // What the program was started with (argv without the program), before InitInstance.
    void SetArguments(std::vector<std::string> args) { m_args = std::move(args); }
    // Loads the skin (tests load theirs); makes message boxes skinned (tests keep theirs).
    std::function<BOOL()> m_loadSkin;
    std::function<void()> m_installMessageBox;
    // Runs the out-of-memory exit dialog and answers how it ended.
    std::function<INT_PTR()> m_runExitDialog;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // The session ends with nobody to ask: a changed picture is kept in a recovered copy beside
    // it, which the next start names.
    void KeepUnsavedWork() override;
    BOOL OnIdle(LONG count) override;
    CDocument* OpenDocumentFile(LPCSTR path) override;
    void AddToRecentFileList(LPCSTR path) override;

    // Opens `path` as a new image-mode start (File Open, recent file, drop, saved-as).
    CDocument* OpenInImageMode(LPCSTR path);
    // After an open: the view fits the picture, at once (post) or at its next update.
    void PostFullSize(BOOL post);
    // The recent-file list read again (another editor changed it).
    void ReloadRecentFileList();
    // The viewer's sort order may have changed.
    void OnThumbnailSortChanged();
    // The out-of-memory exit: the dialog, the low-memory save, then the window closes.
    void RunNoMemExitDialog();

    void OnFileOpen();
    void OnOpenRecentFile(UINT id);
    void OnPreviousImage();
    void OnNextImage();
    void OnAppAbout() {}

    const kovanta::editor::FolderNavigation& Folder() const { return m_folder; }
    const kovanta::editor::AlbumNavigation& Album() const { return m_album; }
    const kovanta::editor::EditorCommandLine& CommandLine() const { return m_commandLine; }
    const std::string& CurrentPath() const { return m_currentPath; }
    CPictavoDoc* ActiveDocument() const;
    CEditorFrame* Frame() const;

    BOOL m_bAlbumMode = FALSE;
    BOOL m_bOpenInImageMode = FALSE;

private:
    void Step(int delta);
    // Reads the viewer's sort key and direction.
    void ReadSortSettings(int* key, bool* ascending) const;
    BOOL RunGuards();

    std::vector<std::string> m_args;
    kovanta::editor::EditorCommandLine m_commandLine;
    kovanta::editor::FolderNavigation m_folder;
    kovanta::editor::AlbumNavigation m_album;
    std::string m_currentPath;
    std::string m_registryKey;
    std::string m_profileName;
    std::unique_ptr<CTrackRegMgr> m_pSortWatcher;
    std::unique_ptr<CTrackRegMgr> m_pEditorKeyWatcher;
    BOOL m_bExiting = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
};

// The application object as Pictavo's (null when the application is another one).
CPictavoApp* PictavoApp();
