/*
 * Runs one window timer; without a window handle, Start and Stop do nothing.
 */
#include "uikit/windowtimer.h"

#include "platform/ui/winapi.h"

namespace kovanta {

void WindowTimer::DropQueuedTick() {
    MSG msg;
    while (::PeekMessage(&msg, wnd_->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

void WindowTimer::Start(UINT periodMs) {
    if (!wnd_->m_hWnd) return;
    wnd_->KillTimer(id_);
    // Killing a timer leaves its posted WM_TIMER messages queued, so the queue is emptied after
    // the kill.
    DropQueuedTick();
    wnd_->SetTimer(id_, periodMs);
}

void WindowTimer::Stop() {
    if (!wnd_->m_hWnd) return;
    wnd_->KillTimer(id_);
    DropQueuedTick();
}

}  // namespace kovanta
