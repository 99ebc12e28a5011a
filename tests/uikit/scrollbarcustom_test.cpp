// The skinned scroll bar: thumb geometry and scale, press positions, clamping and the two
// notifications, arrow stepping driven by its timer and stopped by the release or a lost
// capture, the wheel, the minimum size, and the pressed arrow faces.
#include <gtest/gtest.h>

#include <climits>

#include <memory>

#include "platform/gdi/crect.h"
#include "tests/support/pump.h"
#include "platform/gdi/syscolor.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/skinmngr.h"
#include "uikit/scrollbarcustom.h"

namespace {

using kovanta::test::DrawToImage;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::PumpPending;
using kovanta::test::RecorderWnd;

struct BarFixture {
    explicit BarFixture(BOOL vertical, int length = 200)
        : notify({WM_VSCROLL, WM_HSCROLL, WM_SCROLLBAR_VPOS, WM_SCROLLBAR_HPOS}), bar(vertical) {
        EXPECT_TRUE(notify.Make());
        const RECT rc = vertical ? RECT{10, 10, 26, 10 + length} : RECT{10, 10, 10 + length, 26};
        EXPECT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, &notify, 77));
        bar.SetNotifyWnd(notify.m_hWnd);
        bar.SetScrollRange(0, 100);
        bar.SetPageSize(15);
    }
    // Paints into an image, which also fixes the thumb length.
    QImage Paint() {
        CRect rc;
        bar.GetClientRect(&rc);
        return DrawToImage(rc.Width(), rc.Height(), [&](CDC* dc) { bar.DrawBar(dc); });
    }
    LPARAM At(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

    RecorderWnd notify;
    CScrollBarCustom bar;
};

TEST(ScrollBarCustom, ThumbGeometryFollowsRangePageAndPosition) {
    ASSERT_TRUE(LoadBuiltSkin());
    // The built skin's vertical thumb: caps of 5 and a middle piece of 8 give a shortest thumb
    // of 18; its grip mark is 2 long, so a grip needs a thumb of at least 12.
    struct Case {
        const char* name;
        int min, max, page, pos;
        int thumb, offset;
    };
    const Case cases[] = {
        {"page 15 of 100, at the end", 0, 100, 15, 100, 25, 143},
        {"page 15 of 100, at the start", 0, 100, 15, 0, 25, 0},
        {"page 15 of 100, in the middle", 0, 100, 15, 50, 25, 84},
        {"half the range", 0, 100, 50, 0, 84, 0},
        {"empty range", 40, 40, 15, 40, 18, 0},
        {"page of 0", 0, 100, 0, 30, 18, 50},
        {"tiny page gives the shortest thumb", 0, 100000, 1, 0, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarFixture f(TRUE);
        f.bar.SetScrollRange(c.min, c.max);
        f.bar.SetPageSize(c.page);
        f.bar.SetScrollPos(c.pos, FALSE);
        f.Paint();
        EXPECT_EQ(f.bar.GetTrackLength(), 168);
        EXPECT_EQ(f.bar.GetThumbLength(), c.thumb);
        EXPECT_EQ(f.bar.GetThumbOffset(), c.offset);
    }
}

TEST(ScrollBarCustom, PageLargerThanRangeGivesThumbLongerThanTrackAtItsStart) {
    ASSERT_TRUE(LoadBuiltSkin());
    BarFixture f(TRUE);
    f.bar.SetPageSize(80);
    f.bar.SetScrollRange(0, 40);  // the page is not cut again
    EXPECT_EQ(f.bar.GetPageSize(), 80);
    f.bar.SetScrollPos(40, FALSE);
    f.Paint();
    EXPECT_EQ(f.bar.GetThumbLength(), 336);
    EXPECT_EQ(f.bar.GetThumbOffset(), 0);
    f.bar.SetPageSize(500);  // cut to the span when set after the range
    EXPECT_EQ(f.bar.GetPageSize(), 40);
    // A page of the whole int range over a span of 1: the thumb is cut at the track's end.
    f.bar.SetScrollRange(-1, INT_MAX - 1);
    f.bar.SetPageSize(INT_MAX);
    f.bar.SetScrollRange(0, 1);
    f.Paint();
    EXPECT_EQ(f.bar.GetThumbLength(), INT_MAX);
    EXPECT_EQ(f.bar.GetThumbOffset(), 0);
}

TEST(ScrollBarCustom, ThumbLengthGuardsSpansAndPagesOfZero) {
    bool grip = true;
    struct Case {
        int track, span, page;
        int expected;
        bool grip;
    };
    const Case cases[] = {
        {168, 100, 15, 25, true}, {168, 0, 15, 18, false},   {168, 100, 0, 18, false},
        {168, -5, 15, 18, false}, {168, 100, -3, 18, false}, {168, 10, 1000, 16800, true},
        {0, 100, 15, 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.track << " " << c.span << " " << c.page);
        EXPECT_EQ(CScrollBarCustom::ThumbLengthFor(c.track, c.span, c.page, 2, 18, &grip),
                  c.expected);
        EXPECT_EQ(grip, c.grip);
    }
}

TEST(ScrollBarCustom, ScaleOfAnEmptyTrackIsTheSpan) {
    BarFixture f(TRUE, 32);  // the minimum: two arrow cells, no track
    f.bar.SetScrollRange(0, 60);
    EXPECT_EQ(f.bar.GetTrackLength(), 0);
    EXPECT_DOUBLE_EQ(f.bar.GetScale(), 60.0);
    f.bar.SetScrollRange(5, 5);
    f.bar.SetScrollPos(5, FALSE);
    EXPECT_EQ(f.bar.GetThumbOffset(), 0);
}

TEST(ScrollBarCustom, PressInTrackCentresTheThumbUnderThePointer) {
    ASSERT_TRUE(LoadBuiltSkin());
    BarFixture f(TRUE);
    f.Paint();
    EXPECT_DOUBLE_EQ(f.bar.GetScale(), 100.0 / 168.0);
    ::SendMessage(f.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, f.At(8, 100));
    EXPECT_EQ(f.bar.GetScrollPos(), 42);
    EXPECT_FALSE(f.bar.IsArrowHeld());
    // Dragging with the button down follows the pointer.
    ::SendMessage(f.bar.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, f.At(8, 190));
    EXPECT_EQ(f.bar.GetScrollPos(), 96);
    ::SendMessage(f.bar.m_hWnd, WM_LBUTTONUP, 0, f.At(8, 190));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(ScrollBarCustom, SetScrollPosClampsAndNotifiesWithTheWholePosition) {
    struct Case {
        int min, max, asked, stored;
        BOOL vertical;
    };
    const Case cases[] = {
        {0, 100, -5, 0, TRUE},           {0, 100, 150, 100, TRUE},   {0, 100, 37, 37, FALSE},
        {0, 200000, 70000, 70000, TRUE}, {-50, 50, -80, -50, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked);
        BarFixture f(c.vertical);
        f.bar.SetScrollRange(c.min, c.max);
        f.bar.SetScrollPos(c.asked, FALSE);
        EXPECT_EQ(f.bar.GetScrollPos(), c.stored);
        PumpPending();
        EXPECT_TRUE(f.notify.received.empty());

        f.bar.SetScrollPos(c.asked, TRUE);
        // The scroll message is sent at once, the position message posted.
        ASSERT_EQ(f.notify.received.size(), 1u);
        EXPECT_EQ(f.notify.received[0].message, c.vertical ? WM_VSCROLL : WM_HSCROLL);
        EXPECT_EQ(f.notify.received[0].wParam, MAKEWPARAM(4, WORD(c.stored)));
        EXPECT_EQ(f.notify.received[0].lParam, 0);
        PumpPending();
        ASSERT_EQ(f.notify.received.size(), 2u);
        EXPECT_EQ(f.notify.received[1].message, c.vertical ? WM_SCROLLBAR_VPOS : WM_SCROLLBAR_HPOS);
        EXPECT_EQ(int(f.notify.received[1].wParam), c.stored);
    }
}

// Presses an arrow; each WM_TIMER of the bar's step timer is one period of the clock.
TEST(ScrollBarCustom, HeldArrowStepsOncePerTimerPeriodUntilReleaseOrLostCapture) {
    enum End { kRelease, kCaptureTaken, kDestroyedNotify };
    struct Case {
        const char* name;
        BOOL vertical;
        int pressAt;  // along the bar
        int ticks;
        End end;
        int expectedPos;
    };
    const Case cases[] = {
        {"down arrow, released", TRUE, 195, 4, kRelease, 55},
        {"up arrow, released", TRUE, 3, 4, kRelease, 45},
        {"right arrow, capture taken", FALSE, 195, 2, kCaptureTaken, 53},
        {"left arrow, capture taken", FALSE, 0, 9, kCaptureTaken, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarFixture f(c.vertical);
        f.bar.SetScrollPos(50, FALSE);
        const LPARAM at = c.vertical ? f.At(8, c.pressAt) : f.At(c.pressAt, 8);
        ::SendMessage(f.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        EXPECT_TRUE(f.bar.IsArrowHeld());
        EXPECT_EQ(CWnd::GetCapture(), &f.bar);
        const int first = f.bar.GetScrollPos();
        EXPECT_EQ(first, 50 + (c.pressAt < 16 ? -1 : 1)) << "one step at once";
        // While held the bar ignores moves and the wheel.
        ::SendMessage(f.bar.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, f.At(8, 100));
        ::SendMessage(f.bar.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
        EXPECT_EQ(f.bar.GetScrollPos(), first);
        for (int i = 0; i < c.ticks; ++i)
            ::SendMessage(f.bar.m_hWnd, WM_TIMER, CScrollBarCustom::kStepTimer, 0);
        if (c.end == kRelease) {
            ::SendMessage(f.bar.m_hWnd, WM_LBUTTONUP, 0, at);
        } else {
            f.notify.SetCapture();
        }
        EXPECT_FALSE(f.bar.IsArrowHeld());
        EXPECT_EQ(f.bar.GetScrollPos(), c.expectedPos);
        // Later periods step no more.
        ::SendMessage(f.bar.m_hWnd, WM_TIMER, CScrollBarCustom::kStepTimer, 0);
        EXPECT_EQ(f.bar.GetScrollPos(), c.expectedPos);
        // Every step notified: one scroll message each.
        int scrolls = 0;
        for (const auto& r : f.notify.received)
            if (r.message == WM_VSCROLL || r.message == WM_HSCROLL) ++scrolls;
        EXPECT_EQ(scrolls, c.ticks + 1);
        ::ReleaseCapture();
    }
}

// With the skin drawn on every step, as in the programs: each repaint must be quick enough for
// the steps to keep their period.
TEST(ScrollBarCustom, HeldArrowRunsOnTheRealTimer) {
    ASSERT_TRUE(LoadBuiltSkin());
    BarFixture f(TRUE);
    ::SendMessage(f.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, f.At(8, 199));
    EXPECT_TRUE(kovanta::test::PumpUntil([&] { return f.bar.GetScrollPos() >= 3; }));
    ::SendMessage(f.bar.m_hWnd, WM_LBUTTONUP, 0, f.At(8, 199));
    const int stopped = f.bar.GetScrollPos();
    PumpPending();
    EXPECT_EQ(f.bar.GetScrollPos(), stopped);
}

TEST(ScrollBarCustom, WheelMovesAVerticalBarOnly) {
    struct Case {
        BOOL vertical;
        short delta;
        int expected;
    };
    const Case cases[] = {{TRUE, -120, 51}, {TRUE, 120, 49}, {TRUE, 0, 49}, {FALSE, -120, 50}};
    for (const Case& c : cases) {
        BarFixture f(c.vertical);
        f.bar.SetScrollPos(50, FALSE);
        EXPECT_EQ(::SendMessage(f.bar.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(c.delta)), 0),
                  TRUE);
        EXPECT_EQ(f.bar.GetScrollPos(), c.expected);
    }
}

TEST(ScrollBarCustom, SizeIsKeptAtLeastTwoCellsLongAndOneThick) {
    struct Case {
        BOOL vertical;
        int cx, cy;
        int expectW, expectH;
    };
    const Case cases[] = {{TRUE, 10, 20, 16, 32}, {TRUE, 16, 100, 16, 100}, {FALSE, 20, 5, 32, 16}};
    for (const Case& c : cases) {
        BarFixture f(c.vertical);
        f.bar.SetWindowPos(nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER);
        CRect rc;
        f.bar.GetClientRect(&rc);
        EXPECT_EQ(rc.Width(), c.expectW);
        EXPECT_EQ(rc.Height(), c.expectH);
    }
    // SetNotifyWnd forces the thickness.
    RecorderWnd owner({});
    ASSERT_TRUE(owner.Make());
    CScrollBarCustom wide(TRUE);
    ASSERT_TRUE(wide.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 40, 120), &owner, 1));
    wide.SetNotifyWnd(owner.m_hWnd);
    CRect rc;
    wide.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 16);
    EXPECT_EQ(rc.Height(), 120);
}

TEST(ScrollBarCustom, PaintsArrowFacesTrackAndNothingWhenDisabled) {
    ASSERT_TRUE(LoadBuiltSkin());
    BarFixture f(TRUE);
    const QImage idle = f.Paint();
    const RECT up = {0, 0, 16, 16};
    // Arrow cells show the normal face, row 0 of the element.
    const QImage face = DrawToImage(16, 32, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_SCROLL_BUTTON_UP_2"), 0, 0);
    });
    for (int y = up.top; y < up.bottom; y += 5)
        for (int x = up.left; x < up.right; x += 5)
            EXPECT_EQ(kovanta::test::PixelAt(idle, x, y), kovanta::test::PixelAt(face, x, y));
    // Held: both cells show the pressed face, row 16 of the element.
    ::SendMessage(f.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, f.At(8, 195));
    const QImage held = f.Paint();
    ::SendMessage(f.bar.m_hWnd, WM_LBUTTONUP, 0, f.At(8, 195));
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5)
            EXPECT_EQ(kovanta::test::PixelAt(held, x, y), kovanta::test::PixelAt(face, x, y + 16));
    // The track starts under the first cell.
    const QImage back = DrawToImage(16, 16, [](CDC* dc) {
        g_skinMngr.DrawElement(dc, CString("IDB_SCROLL_VERT_BACKGROUND"), 0, 0);
    });
    f.bar.SetScrollPos(0, FALSE);
    const QImage atStart = f.Paint();
    EXPECT_EQ(kovanta::test::PixelAt(atStart, 0, 16 + 100),
              kovanta::test::PixelAt(back, 0, 100 % 16));
    // Disabled: no arrow, track or thumb; the bar's picture is cleared to the face colour, so
    // that nothing of what it showed while enabled stays.
    f.bar.Enable(FALSE);
    const QImage disabled = f.Paint();
    const QRgb faceColour = kovanta::test::RgbOf(::GetSysColor(COLOR_BTNFACE));
    for (int y = 0; y < disabled.height(); y += 7)
        for (int x = 0; x < disabled.width(); x += 3)
            EXPECT_EQ(kovanta::test::PixelAt(disabled, x, y), faceColour) << x << "," << y;
}

}  // namespace
