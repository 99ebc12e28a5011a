// What the thumbnail pane asks of Kovanta's shell: the work path, the album's folder watching,
// the active pane, the loading progress in the status bar, the picture editor and the view
// mode setting. Installed by start-up for the whole run.
#pragma once

#include "browser/browserservices.h"
#include "platform/core/cstring.h"
#include "uikit/progressjob.h"

class CBrowserAppServices : public IBrowserServices {
public:
    std::string GetWorkPath() override;
    void PauseAlbumWatching(BOOL on) override;
    void ChangeFolder(const std::string& folder) override;
    // The status tracker that describes a selection comes with its own issue; until then the
    // status bar shows only the loading progress.
    void UpdateStatusBar() override;
    bool IsActiveView(const CView* view) override;
    void SetActivePane(CView* view) override;
    // A gradient bar right of "Loading..." in the status bar's first pane, filled to the share
    // of bytes loaded; it goes as soon as the share passes 99 %, or at the end.
    void BeginProgress(double total) override;
    void AddProgress(double done) override;
    void EndProgress() override;
    void EditImage(const std::string& path) override;
    int GetViewMode() override;
    void SetViewMode(int mode) override;
    // Image Properties for the item's file.
    void ShowProperties(std::shared_ptr<CImageItem> item, CWnd* parent) override;
    // The album view pastes the clipboard's files at its cursor.
    void PasteFilesInAlbum() override;

private:
    // The frame keeps the first pane's text through its idle updates: it is told too.
    void ShowProgressText(const CString& text);

    CProgressJob m_progress;
};
