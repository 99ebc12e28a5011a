// Shared pieces of the toolkit's window tests: the skin the build draws, a window that records
// the messages it is sent or posted, and drawing a control into an image to read its pixels.
#pragma once

#include <QImage>

#include <functional>
#include <vector>

#include "platform/ui/wnd.h"

class CDC;

namespace kovanta::test {

// Loads the built skin into g_skinMngr once per test program.
bool LoadBuiltSkin();

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window that records every message in `watched` and answers 0 to it.
class RecorderWnd : public CWnd {
public:
    explicit RecorderWnd(std::vector<UINT> watched) : watched_(std::move(watched)) {}
    ~RecorderWnd() override { DestroyWindow(); }
    bool Make(int width = 300, int height = 300);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<Received> received;

private:
    std::vector<UINT> watched_;
};

// An image of the given size filled with `background`, drawn into by `draw` through a DC.
QImage DrawToImage(int width, int height, const std::function<void(CDC*)>& draw,
                   QRgb background = 0xFF102030);

// The colour at (x, y) as 0xRRGGBB.
QRgb PixelAt(const QImage& image, int x, int y);

}  // namespace kovanta::test
