// Shared pieces of the toolkit's window tests: the skin the build draws, and a window that
// records the messages it is sent or posted. Drawing into images is in tests/support/render.h.
#pragma once

#include <vector>

#include "platform/ui/wnd.h"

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

}  // namespace kovanta::test
