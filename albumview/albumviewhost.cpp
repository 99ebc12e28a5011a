#include "albumview/albumviewhost.h"

#include "albumview/viewgeometry.h"

namespace {

// Without a frame the zoom mode lives as long as the process, starting at Two Pages.
class MemoryAlbumViewHost final : public IAlbumViewHost {
public:
    void SetActivePaneKind(int) override {}
    int GetAlbumZoomMode() override { return mode_; }
    void SetAlbumZoomMode(int mode) override { mode_ = mode; }
    void UpdateStatusBar(BOOL) override {}

private:
    int mode_ = kovanta::kZoomTwoPages;
};

MemoryAlbumViewHost g_memoryHost;
IAlbumViewHost* g_host = &g_memoryHost;

}  // namespace

namespace kovanta {

IAlbumViewHost* SetAlbumViewHost(IAlbumViewHost* host) {
    IAlbumViewHost* previous = g_host;
    g_host = host ? host : &g_memoryHost;
    return previous;
}

IAlbumViewHost& AlbumViewHost() { return *g_host; }

}  // namespace kovanta
