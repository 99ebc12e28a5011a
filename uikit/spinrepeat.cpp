/*
 * Decides when an arrow notifies, from the mouse and timer events its button passes in.
 * firstTickPending_ ties them together: it stays true until a tick is handled with a parent
 * present, and a release counts only while it is true, so a press that has already repeated is not
 * reported again.
 */
#include "uikit/spinrepeat.h"

namespace kovanta {

WPARAM SpinNotifyWParam(WORD controlId) {
    return MAKEWPARAM(KIT_NOTIFY_ID, controlId == 0xFFFF ? KIT_NOTIFY_SPIN : controlId);
}

void SpinRepeat::StartTimer(UINT period) {
    running_ = true;
    if (timer_) timer_->Start(period);
}

void SpinRepeat::StopTimer() {
    if (running_ && timer_) timer_->Stop();
    running_ = false;
}

void SpinRepeat::OnButtonDown(bool inside) {
    if (!autoRepeat_ || !inside) return;
    firstTickPending_ = true;
    StartTimer(kFirstDelayMs);
}

bool SpinRepeat::OnTimer(bool hasParent) {
    if (!running_) return false;
    // Changes from the first delay to the repeat period: a press held for 750 ms notifies at 500,
    // 600 and 700.
    if (firstTickPending_) StartTimer(kRepeatMs);
    if (!hasParent) return false;
    firstTickPending_ = false;
    return !outside_;
}

void SpinRepeat::OnMouseMove(bool captured, bool inside) {
    outside_ = captured && !inside && running_;
}

bool SpinRepeat::OnButtonUp(bool inside, bool hasParent) {
    outside_ = false;
    // Read before the reset below, which prepares the next press.
    const bool wasPending = firstTickPending_;
    if (autoRepeat_) {
        StopTimer();
        firstTickPending_ = true;
    }
    return wasPending && inside && hasParent;
}

void SpinRepeat::Press() {
    if (autoRepeat_ && firstTickPending_) StartTimer(kFirstDelayMs);
}

bool SpinRepeat::Release() {
    const bool wasPending = firstTickPending_;
    if (autoRepeat_) {
        StopTimer();
        firstTickPending_ = true;
    }
    return wasPending;
}

void SpinRepeat::OnDestroy() {
    StopTimer();
}

}  // namespace kovanta
