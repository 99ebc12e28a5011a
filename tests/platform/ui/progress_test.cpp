// The progress bar: range, position and step messages with their answers, and the bar painted
// in the system colours at the position's share of the range, probed in the backing image.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/syscolor.h"
#include "platform/ui/progressctrl.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

// Two table-driven tests exercise the bar from both sides: the first through its answers and
// getters, the second through its pixels. Each row gets a fresh parent and control, so no range,
// position or step leaks from one row to the next. A message row runs its action once, then reads
// back the position and range it left behind. A painting row sets range and position first, and
// only then takes the image to probe.
struct ProgressCase {
    const char* name;
    std::function<LRESULT(CProgressCtrl&)> act;
    // What act returns, which is often the old value: setting 50 over 30 answers 30 while pos is
    // 50.
    LRESULT answer;
    int pos;
    int low, high;
};

// Positions and offsets clamp to the range, but steps wrap by its span: 95 + 10 = 105 becomes 5,
// where an offset of 30 from 90 stays at 100.
TEST(Progress, MessagesKeepRangePositionAndStep) {
    // Drops the answer of the first SetPos, so the row judges only what then returns. Both
    // captures are by value because the returned lambda outlives this call.
    const auto at = [](int pos, std::function<LRESULT(CProgressCtrl&)> then) {
        return [pos, then](CProgressCtrl& p) {
            p.SetPos(pos);
            return then(p);
        };
    };
    const ProgressCase cases[] = {
        {"starts at 0 of 0 to 100", [](CProgressCtrl& p) { return LRESULT(p.GetPos()); }, 0, 0, 0,
         100},
        {"a position answers the one before",
         at(30, [](CProgressCtrl& p) { return LRESULT(p.SetPos(50)); }), 30, 50, 0, 100},
        {"a position above the range stops at its top",
         [](CProgressCtrl& p) { return LRESULT(p.SetPos(150)); }, 0, 100, 0, 100},
        {"a position below the range stops at its bottom",
         at(40, [](CProgressCtrl& p) { return LRESULT(p.SetPos(-5)); }), 40, 0, 0, 100},
        {"an offset adds", at(50, [](CProgressCtrl& p) { return LRESULT(p.OffsetPos(30)); }), 50,
         80, 0, 100},
        {"an offset stops at the top",
         at(90, [](CProgressCtrl& p) { return LRESULT(p.OffsetPos(30)); }), 90, 100, 0, 100},
        {"a step of 10 by default", at(20, [](CProgressCtrl& p) { return LRESULT(p.StepIt()); }),
         20, 30, 0, 100},
        {"a step beyond the top starts again from the bottom",
         at(95, [](CProgressCtrl& p) { return LRESULT(p.StepIt()); }), 95, 5, 0, 100},
        {"a step back below the bottom comes in from the top",
         at(5,
            [](CProgressCtrl& p) {
                // From 5 the step reaches -5, which wraps by the span of 100 to 95.
                p.SetStep(-10);
                return LRESULT(p.StepIt());
            }),
         5, 95, 0, 100},
        {"the step answers the one before", [](CProgressCtrl& p) { return LRESULT(p.SetStep(3)); },
         10, 0, 0, 100},
        {"a new range pulls the position in and answers the range before",
         at(80,
            [](CProgressCtrl& p) { return p.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(50, 60)); }),
         LRESULT(MAKELONG(0, 100)), 60, 50, 60},
        {"a 32-bit range",
         [](CProgressCtrl& p) {
             // 100000 does not fit the 16-bit halves that PBM_SETRANGE packs into its LPARAM. The
             // position is still 0 here, hence the answer, and -2000 then clamps to -1000.
             p.SetRange32(-1000, 100000);
             return LRESULT(p.SetPos(-2000));
         },
         0, -1000, -1000, 100000},
        {"the range's ends one at a time",
         [](CProgressCtrl& p) {
             // The starting position 0 lies below the new range and is pulled up to 7.
             p.SetRange32(7, 70);
             // TRUE asks for the low end, FALSE for the high: 7 * 1000 + 70 = 7070, while swapped
             // ends would give 70007.
             return p.SendMessage(PBM_GETRANGE, TRUE, 0) * 1000 +
                    p.SendMessage(PBM_GETRANGE, FALSE, 0);
         },
         7070, 7, 7, 70},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 102, 12}, &parent, 3));
        // Must come before the getters, which check the state the action leaves.
        EXPECT_EQ(c.act(bar), c.answer);
        EXPECT_EQ(bar.GetPos(), c.pos);
        int low = 0, high = 0;
        bar.GetRange(low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        EXPECT_TRUE(parent.notes.empty());
    }
}

TEST(Progress, BarIsDrawnToThePositionsShareOfTheRange) {
    struct Case {
        const char* name;
        DWORD style;
        int low, high, pos;
        // (pos - low) * 100 / (high - low), fraction dropped: 75 in 50 to 100 gives 50, and 1 in 0
        // to 3 gives 33.
        int filled;  // pixels of the 100 inside the edge
    };
    const Case cases[] = {
        {"empty", 0, 0, 100, 0, 0},
        {"a quarter", 0, 0, 100, 25, 25},
        {"a range that does not start at 0", 0, 50, 100, 75, 50},
        {"full", 0, 0, 100, 100, 100},
        {"a third of 0 to 3", 0, 0, 3, 1, 33},
        {"vertical fills from the bottom", PBS_VERTICAL, 0, 100, 40, 40},
    };
    const QRgb face = RgbOf(::GetSysColor(COLOR_BTNFACE));
    const QRgb highlight = RgbOf(::GetSysColor(COLOR_HIGHLIGHT));
    // With equal colours the probes could not tell the filled part from the rest.
    ASSERT_NE(face, highlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CProgressCtrl bar;
        const bool vertical = c.style & PBS_VERTICAL;
        // 102 is the 100 probed pixels plus one edge pixel at each end.
        const RECT r = vertical ? RECT{0, 0, 12, 102} : RECT{0, 0, 102, 12};
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | c.style, r, &parent, 3));
        // The range goes first because SetPos clamps to whatever range is current.
        bar.SetRange32(c.low, c.high);
        bar.SetPos(c.pos);
        const QImage image = RepaintedImage(bar);
        // Along the bar, inside the edge: pixel i (from the start of the fill) is the highlight
        // while i < filled, the face after.
        for (int i = 0; i < 100; ++i) {
            const int x = vertical ? 6 : 1 + i;
            // Vertical pixel 0 is y = 100, just above the bottom edge at 101, so 40 filled pixels
            // cover y = 100 down to 61.
            const int y = vertical ? 100 - i : 6;
            EXPECT_EQ(PixelAt(image, x, y), i < c.filled ? highlight : face) << "pixel " << i;
        }
        // The edge: shadow on the top and left, highlight on the bottom and right.
        EXPECT_EQ(PixelAt(image, 0, 5), RgbOf(::GetSysColor(COLOR_BTNSHADOW)));
        // Row 5 crosses the side edges clear of the corners in both shapes; the right edge is x =
        // 101 or, when vertical, 11.
        EXPECT_EQ(PixelAt(image, r.right - 1, 5), RgbOf(::GetSysColor(COLOR_BTNHIGHLIGHT)));
    }
}

}  // namespace
}  // namespace kovanta::test
