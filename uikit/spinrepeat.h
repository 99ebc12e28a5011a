// The press-and-repeat timing of the spin box's arrow buttons: a click notifies once at the
// release; with auto-repeat a press held past 500 ms notifies then and every 100 ms after, not
// again at the release, and repeats are suspended while the pointer is off the captured button.
// The button drives it from its mouse and timer messages; the timer is the window's own.
#pragma once

#include "platform/core/wintypes.h"
#include "uikit/kitnotify.h"

// The code a spin arrow without an id of its own sends in the high word.
constexpr WORD KIT_NOTIFY_SPIN = 2222;

namespace kovanta {

// The spin arrow's WM_COMMAND wParam: the kit's identifier and the control id, or the code
// 2222 for an arrow without an id (0xFFFF).
WPARAM SpinNotifyWParam(WORD controlId);

class SpinRepeat {
public:
    static constexpr UINT_PTR kTimerId = 1000;
    static constexpr UINT kFirstDelayMs = 500;
    static constexpr UINT kRepeatMs = 100;

    // The timer of the button's window. Start sets it (or restarts it, dropping a queued tick);
    // Stop kills it and drops a queued tick.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void Start(UINT periodMs) = 0;
        virtual void Stop() = 0;
    };

    explicit SpinRepeat(Timer* timer) : timer_(timer) {}

    void SetAutoRepeat(BOOL on) { autoRepeat_ = on; }
    BOOL GetAutoRepeat() const { return autoRepeat_; }
    bool TimerRunning() const { return running_; }
    bool FirstTickPending() const { return firstTickPending_; }
    bool PointerOutside() const { return outside_; }

    // The left button went down; `inside` is whether the point lies in the button.
    void OnButtonDown(bool inside);
    // A tick of the timer; true when the parent is to be notified.
    bool OnTimer(bool hasParent);
    // The pointer moved: `captured` the button holds the capture, `inside` the point.
    void OnMouseMove(bool captured, bool inside);
    // The left button went up; true when the parent is to be notified.
    bool OnButtonUp(bool inside, bool hasParent);
    // A press and release without the mouse.
    void Press();
    bool Release();
    // The window goes.
    void OnDestroy();

private:
    void StartTimer(UINT period);
    void StopTimer();

    Timer* timer_;
    BOOL autoRepeat_ = FALSE;
    bool firstTickPending_ = true;
    bool running_ = false;
    bool outside_ = false;
};

}  // namespace kovanta
