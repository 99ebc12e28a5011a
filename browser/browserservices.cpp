#include "browser/browserservices.h"

namespace {

// Until the application installs its services the pane shows no folder and opens nothing.
class NoBrowserServices final : public IBrowserServices {
public:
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

NoBrowserServices g_noServices;
IBrowserServices* g_services = &g_noServices;

}  // namespace

namespace kovanta {

IBrowserServices* SetBrowserServices(IBrowserServices* services) {
    IBrowserServices* previous = g_services;
    g_services = services ? services : &g_noServices;
    return previous;
}

IBrowserServices& BrowserServices() { return *g_services; }

}  // namespace kovanta
