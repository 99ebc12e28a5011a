/*
 * Gives window tests a skin that is loaded a single time per process, and a window that keeps
 * watched messages instead of handling them.
 */
#include "tests/uikit/uikittest.h"

#include "uikit/base/skinmngr.h"

namespace kovanta::test {

bool LoadBuiltSkin() {
    // A failed load is remembered too and is not tried again.
    static const bool loaded = g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR) != FALSE;
    return loaded;
}

bool RecorderWnd::Make(int width, int height) {
    return CreateEx(0, nullptr, "recorder", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                    nullptr) != FALSE;
}

LRESULT RecorderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    for (UINT w : watched_) {
        if (w == message) {
            received.push_back({message, wParam, lParam});
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace kovanta::test
