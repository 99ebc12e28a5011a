#include "album/albumservices.h"

namespace {

// Until the application installs its services the document does without them: nothing is
// tracked, watched, listed or edited, and there is no main window.
class NoAlbumAppServices final : public IAlbumAppServices {
public:
    void EnableStatusTracking(BOOL) override {}
    std::string GetCurrentFolderText() override { return std::string(); }
    ISyncMgr* GetSyncMgr() override { return nullptr; }
    void EditImage(const std::string&, const std::string&) override {}
    HWND GetMainWindow() override { return nullptr; }
    void StopThumbWatching() override {}
    void WatchThumbFolder(const std::string&) override {}
    void AddToRecentFileList(const std::string&) override {}
};

// Without dialogs no page is chosen and no text is edited.
class NoAlbumDialogs final : public IAlbumDialogs {
public:
    std::unique_ptr<IPageChooser> MakePageChooser() override { return nullptr; }
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override { return nullptr; }
};

NoAlbumAppServices g_noServices;
NoAlbumDialogs g_noDialogs;
IAlbumAppServices* g_services = &g_noServices;
IAlbumDialogs* g_dialogs = &g_noDialogs;

}  // namespace

namespace kovanta {

IAlbumAppServices* SetAlbumAppServices(IAlbumAppServices* services) {
    IAlbumAppServices* previous = g_services;
    g_services = services ? services : &g_noServices;
    return previous;
}

IAlbumAppServices& AlbumAppServices() { return *g_services; }

IAlbumDialogs* SetAlbumDialogs(IAlbumDialogs* dialogs) {
    IAlbumDialogs* previous = g_dialogs;
    g_dialogs = dialogs ? dialogs : &g_noDialogs;
    return previous;
}

IAlbumDialogs& AlbumDialogs() { return *g_dialogs; }

}  // namespace kovanta
