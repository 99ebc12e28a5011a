// The slider: its scale with the guards for a window no wider than the thumb, the rounding of a
// press to the nearer value, the thumb's place, and the real slider driven by the mouse: its
// three WM_HSCROLL notifications all carry the slider's window, and its bitmaps come from the
// bundle.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>

#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/slidercustom.h"

namespace {

using kovanta::SliderPressValue;
using kovanta::SliderScale;
using kovanta::SliderThumbX;
using kovanta::test::RecorderWnd;

constexpr int kThumbWidth = 8;

TEST(SliderScale, RangeUnitsPerPixelOfTravel) {
    struct Case {
        int minimum, maximum, width;
        double expected;
    } cases[] = {
        {1, 100, 200, 99.0 / 192},
        {0, 100, 108, 1.0},
        {1, 4, 68, 3.0 / 60},
        // A window as wide as the thumb, or narrower, has one pixel of travel: no division by
        // zero and no negative scale.
        {0, 100, kThumbWidth, 100.0},
        {0, 100, 3, 100.0},
        {0, 100, 0, 100.0},
        {5, 5, 200, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const double scale = SliderScale(c.minimum, c.maximum, c.width, kThumbWidth);
        EXPECT_TRUE(std::isfinite(scale));
        EXPECT_DOUBLE_EQ(scale, c.expected);
    }
}

TEST(SliderScale, APressTakesTheValueWhoseThumbLiesNearer) {
    const double scale = SliderScale(1, 100, 200, kThumbWidth);  // 99 / 192
    struct Case {
        int x;
        int expected;
    } cases[] = {
        {96, 51},  // v = 50; 51's thumb edge is at pixel 96 exactly
        {0, 1},    {1, 2},   // v = 1 maps to 0, v + 1 to 1
        {95, 50},  // 50's edge at 95
        {192, 100}, {191, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(SliderPressValue(c.x, 1, scale), c.expected);
    }
    // Without a scale (an empty range) a press gives the minimum.
    EXPECT_EQ(SliderPressValue(50, 7, 0.0), 7);
}

TEST(SliderScale, TheThumbStaysInTheWindow) {
    const double scale = SliderScale(1, 100, 200, kThumbWidth);
    struct Case {
        int position, width;
        double scale;
        int expected;
    } cases[] = {
        {1, 200, scale, 0},
        {51, 200, scale, 97},    // 98 - (int)(1 / scale)
        {100, 200, scale, 192},  // at most width - thumb
        {1000, 200, scale, 192},
        {50, 4, SliderScale(0, 100, 4, kThumbWidth), 0},  // narrower than the thumb
        {5, 200, 0.0, 0},
        {5, 200, -1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(SliderThumbX(c.position, 1, c.scale, c.width, kThumbWidth), c.expected);
    }
}

class SliderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Make(300, 100));
        ASSERT_TRUE(slider_.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 25},
                                     &parent_, 77));
        ASSERT_TRUE(slider_.Create());
        slider_.SetRange(1, 100);
        slider_.SetPos(1);
    }
    void Mouse(UINT message, int x) {
        slider_.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, 12));
    }
    std::vector<kovanta::test::Received> Scrolls() {
        kovanta::test::PumpPending();
        return parent_.received;
    }

    RecorderWnd parent_{{WM_HSCROLL}};
    CSliderCustom slider_;
};

TEST_F(SliderTest, PressDragAndReleaseTellTheParentWithTheSlidersWindow) {
    EXPECT_DOUBLE_EQ(slider_.GetScale(), 99.0 / 192);  // the bundle's thumb is 8 pixels wide
    Mouse(WM_LBUTTONDOWN, 96);
    EXPECT_EQ(slider_.GetPos(), 51);
    EXPECT_EQ(CWnd::GetCapture(), &slider_);
    Mouse(WM_MOUSEMOVE, 120);
    Mouse(WM_LBUTTONUP, 120);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    const auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 3u);
    const struct {
        UINT code;
        int position;
    } expected[] = {{SB_THUMBPOSITION, 51}, {SB_ENDSCROLL, 62}, {SB_THUMBTRACK, 62}};
    // The move is posted, so it arrives after the release that was sent.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LOWORD(scrolls[i].wParam), expected[i].code);
        EXPECT_EQ(HIWORD(scrolls[i].wParam), expected[i].position);
        EXPECT_EQ(reinterpret_cast<HWND>(scrolls[i].lParam), slider_.m_hWnd);
    }
    // (int)(120 * 99 / 192) + 1, no rounding while dragging
    EXPECT_EQ(slider_.GetPos(), 62);
}

TEST_F(SliderTest, TheMouseThroughTheWindowSystem) {
    using kovanta::test::QtMouse;
    QtMouse(slider_.m_hWnd, QEvent::MouseButtonPress, POINT{96, 12});
    QtMouse(slider_.m_hWnd, QEvent::MouseMove, POINT{30, 12});
    QtMouse(slider_.m_hWnd, QEvent::MouseButtonRelease, POINT{30, 12});
    const auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0].wParam, MAKEWPARAM(SB_THUMBPOSITION, 51));
    EXPECT_EQ(scrolls[1].wParam, MAKEWPARAM(SB_THUMBTRACK, 16));  // (int)(30 * 99 / 192) + 1
    EXPECT_EQ(scrolls[2].wParam, MAKEWPARAM(SB_ENDSCROLL, 16));
    for (const auto& s : scrolls) EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), slider_.m_hWnd);
    EXPECT_FALSE(slider_.IsDragging());
}

TEST_F(SliderTest, AMoveWithoutAPressOrAReleaseAloneTellsOnlyTheEnd) {
    Mouse(WM_MOUSEMOVE, 50);
    EXPECT_TRUE(Scrolls().empty());
    Mouse(WM_LBUTTONUP, 50);
    const auto scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_ENDSCROLL);
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls[0].lParam), slider_.m_hWnd);
}

TEST_F(SliderTest, SetPosClampsAndTellsNoOne) {
    const struct {
        int position, expected;
    } cases[] = {{0, 1}, {-50, 1}, {100, 100}, {101, 100}, {42, 42}};
    for (const auto& c : cases) {
        slider_.SetPos(c.position);
        EXPECT_EQ(slider_.GetPos(), c.expected);
    }
    EXPECT_TRUE(Scrolls().empty());
}

TEST_F(SliderTest, PaintsTrackTicksAndThumbFromTheBundle) {
    slider_.SetBkColor(0xF0F0F0);
    slider_.SetPos(51);
    const QImage image = kovanta::test::RepaintedImage(slider_);
    ASSERT_FALSE(image.isNull());
    const QRgb background = 0xF0F0F0;
    auto at = [&](int x, int y) { return kovanta::test::PixelAt(image, x, y); };
    // The thumb (8 x 10 below the 5-pixel ticks) at its place; nothing of it left of there.
    const int thumbX = SliderThumbX(51, 1, slider_.GetScale(), 200, kThumbWidth);
    EXPECT_NE(at(thumbX + 4, 11), background);
    EXPECT_EQ(at(thumbX - 3, 11), background);
    // Ticks at both track ends and in the middle span the full 5 rows; the track lies between.
    for (int x : {4, 194, 99}) EXPECT_NE(at(x, 0), background) << x;
    EXPECT_EQ(at(50, 0), background);  // above the groove
    EXPECT_NE(at(50, 2), background);  // the groove
    // Where the bitmaps are white, the background shows (white is keyed out).
    EXPECT_EQ(at(150, 12), background);
}

// A slider in place of the system's track bar greys out when it is disabled, on the screen at
// once; every other slider, and that one while enabled, shows its bitmaps as they are.
TEST_F(SliderTest, OnlyASliderThatGreysOutChangesWhenDisabled) {
    constexpr COLORREF kBackground = 0xF0F0F0;
    slider_.SetBkColor(kBackground);
    slider_.SetPos(51);
    const QImage enabled = kovanta::test::RepaintedImage(slider_);
    ASSERT_FALSE(enabled.isNull());
    const int thumbX = SliderThumbX(51, 1, slider_.GetScale(), 200, kThumbWidth) + 4;
    const QRgb thumb = kovanta::test::PixelAt(enabled, thumbX, 11);
    ASSERT_NE(thumb, kovanta::test::RgbOf(kBackground));
    const struct {
        BOOL greyWhenDisabled, enable;
        bool greyed;
    } cases[] = {{FALSE, FALSE, false}, {TRUE, TRUE, false}, {TRUE, FALSE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.greyWhenDisabled << c.enable);
        slider_.SetGreyWhenDisabled(c.greyWhenDisabled);
        slider_.EnableWindow(c.enable);
        kovanta::test::PumpPending();
        // The parent is a frameless pop-up at (0, 0); the slider sits at (10, 10) in it.
        const QImage screen = kovanta::test::ScreenImage(parent_.m_hWnd);
        ASSERT_FALSE(screen.isNull());
        int wrong = 0;
        for (int y = 0; y < enabled.height(); ++y)
            for (int x = 0; x < enabled.width(); ++x) {
                const QRgb was = kovanta::test::PixelAt(enabled, x, y);
                const QRgb expected =
                    c.greyed ? kovanta::test::RgbOf(kovanta::SliderDisabledColour(
                                   RGB(qRed(was), qGreen(was), qBlue(was)), kBackground))
                             : was;
                if (kovanta::test::PixelAt(screen, 10 + x, 10 + y) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        if (c.greyed) {
            // The thumb turns a grey lighter than it was.
            const QRgb grey = kovanta::test::PixelAt(screen, 10 + thumbX, 10 + 11);
            EXPECT_EQ(qRed(grey), qGreen(grey));
            EXPECT_EQ(qGreen(grey), qBlue(grey));
            EXPECT_GT(qGray(grey), qGray(thumb));
        }
        slider_.EnableWindow(TRUE);
        kovanta::test::PumpPending();
    }
}

}  // namespace
