// The timer of a window, for the toolkit's timing cores that are kept apart from windows (the
// spin arrows' repeat, the spin box's change notice): Start sets one timer of the window, or
// restarts it, and Stop kills it; both drop a tick already queued, so that a restart never
// fires early.
#pragma once

#include "platform/ui/wnd.h"
#include "uikit/spinrepeat.h"

namespace kovanta {

class WindowTimer : public SpinRepeat::Timer {
public:
    WindowTimer(CWnd* wnd, UINT_PTR id) : wnd_(wnd), id_(id) {}
    void Start(UINT periodMs) override;
    void Stop() override;

private:
    void DropQueuedTick();

    CWnd* wnd_;
    UINT_PTR id_;
};

}  // namespace kovanta
