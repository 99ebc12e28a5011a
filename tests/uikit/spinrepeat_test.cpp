// The spin arrow's timing on a fake clock: notifications per press length, with and without
// auto-repeat, suspended while the pointer is off the button, and the WM_COMMAND it sends.
#include <gtest/gtest.h>

#include <vector>

#include "uikit/spinrepeat.h"

namespace {

using kovanta::SpinRepeat;

// A window timer on a clock the test moves: one tick per elapsed period.
class FakeClock : public SpinRepeat::Timer {
public:
    void Start(UINT period) override {
        period_ = period;
        due_ = now_ + period;
        running_ = true;
    }
    void Stop() override { running_ = false; }

    // Moves the clock to `until`, ticking the spin at each due time; records notifications.
    void Run(SpinRepeat& spin, int until, std::vector<int>& notified, bool hasParent = true) {
        while (running_ && due_ <= until) {
            now_ = due_;
            due_ = now_ + period_;
            if (spin.OnTimer(hasParent)) notified.push_back(now_);
        }
        now_ = until;
    }
    int now() const { return now_; }

private:
    int now_ = 0;
    int due_ = 0;
    UINT period_ = 0;
    bool running_ = false;
};

struct Step {
    enum Kind { kDown, kMove, kUp } kind;
    int at;
    bool inside;
};

TEST(SpinRepeat, NotificationsFollowThePressAndThePointer) {
    struct Case {
        const char* name;
        bool autoRepeat;
        std::vector<Step> steps;
        std::vector<int> expected;  // times of notification; -1 marks one at the release
    };
    const std::vector<Case> cases = {
        {"click inside", false, {{Step::kDown, 0, true}, {Step::kUp, 200, true}}, {200}},
        {"click released outside", false, {{Step::kDown, 0, true}, {Step::kUp, 200, false}}, {}},
        {"long press without repeat",
         false,
         {{Step::kDown, 0, true}, {Step::kUp, 900, true}},
         {900}},
        {"repeat, short press", true, {{Step::kDown, 0, true}, {Step::kUp, 300, true}}, {300}},
        {"repeat, held 800 ms",
         true,
         {{Step::kDown, 0, true}, {Step::kUp, 800, true}},
         {500, 600, 700, 800}},
        {"repeat, held 1050 ms",
         true,
         {{Step::kDown, 0, true}, {Step::kUp, 1050, true}},
         {500, 600, 700, 800, 900, 1000}},
        {"repeat, dragged off and back",
         true,
         {{Step::kDown, 0, true},
          {Step::kMove, 550, false},
          {Step::kMove, 750, true},
          {Step::kUp, 950, true}},
         {500, 800, 900}},
        {"repeat, dragged off before the first and released off",
         true,
         {{Step::kDown, 0, true}, {Step::kMove, 100, false}, {Step::kUp, 900, false}},
         {}},
        {"repeat, short press released outside",
         true,
         {{Step::kDown, 0, true}, {Step::kMove, 100, false}, {Step::kUp, 200, false}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        SpinRepeat spin(&clock);
        spin.SetAutoRepeat(c.autoRepeat);
        std::vector<int> notified;
        for (const Step& s : c.steps) {
            clock.Run(spin, s.at, notified);
            switch (s.kind) {
                case Step::kDown:
                    spin.OnButtonDown(s.inside);
                    break;
                case Step::kMove:
                    spin.OnMouseMove(/*captured=*/true, s.inside);
                    break;
                case Step::kUp:
                    if (spin.OnButtonUp(s.inside, true)) notified.push_back(clock.now());
                    break;
            }
        }
        EXPECT_EQ(notified, c.expected);
        EXPECT_FALSE(spin.TimerRunning());
        EXPECT_TRUE(spin.FirstTickPending());
        // Nothing more after the release.
        clock.Run(spin, 5000, notified);
        EXPECT_EQ(notified, c.expected);
    }
}

TEST(SpinRepeat, ArrowWithoutParentNotifiesNobodyAndPressWithoutMouse) {
    FakeClock clock;
    SpinRepeat spin(&clock);
    spin.SetAutoRepeat(TRUE);
    std::vector<int> notified;
    spin.OnButtonDown(true);
    clock.Run(spin, 800, notified, /*hasParent=*/false);
    EXPECT_TRUE(notified.empty());
    EXPECT_FALSE(spin.OnButtonUp(true, false));

    // Press and Release without the mouse: a release before the first repeat notifies.
    spin.Press();
    EXPECT_TRUE(spin.TimerRunning());
    clock.Run(spin, clock.now() + 300, notified);
    EXPECT_TRUE(spin.Release());
    spin.Press();
    clock.Run(spin, clock.now() + 650, notified);
    EXPECT_EQ(notified.size(), 2u);
    EXPECT_FALSE(spin.Release());
    spin.Press();
    spin.OnDestroy();
    EXPECT_FALSE(spin.TimerRunning());
}

TEST(SpinRepeat, CommandCarriesTheKitIdAndTheControlId) {
    EXPECT_EQ(kovanta::SpinNotifyWParam(0xFFFF), WPARAM(0x08AE0457));
    EXPECT_EQ(kovanta::SpinNotifyWParam(42), MAKEWPARAM(1111, 42));
    EXPECT_EQ(kovanta::SpinNotifyWParam(0), MAKEWPARAM(1111, 0));
}

}  // namespace
