// The gradient progress bar: how many bands two colours give, each band's colour and extent,
// how far a position fills the bar (the lower bound takes no part), and the real bar painting
// its bands, its background and, for positions it does not draw, nothing at all.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/gradientprogressctrl.h"

namespace {

using kovanta::GradientBandColor;
using kovanta::GradientBandCount;
using kovanta::GradientFillLength;
using kovanta::test::PixelAt;
using kovanta::test::RgbOf;

TEST(GradientBands, CountAndColours) {
    struct Case {
        const char* name;
        COLORREF start, end;
        int bands;
        COLORREF second;  // the colour of band 1
    } cases[] = {
        // Red falls by 50 and blue by 200: blue decides.
        {"the default colours", 0xC8C832, 0x00C800, 200, 0xC7C831},
        {"the status bar's", 0xFAC832, 0x96C832, 100, 0xF9C832},
        // Equal colours shade from the start towards twice its value.
        {"equal colours", 0x404040, 0x404040, 64, 0x414141},
        {"black to black", 0x000000, 0x000000, 255, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GradientBandCount(c.start, c.end), c.bands);
        EXPECT_EQ(GradientBandColor(c.start, c.end, 0), c.start);
        EXPECT_EQ(GradientBandColor(c.start, c.end, 1), c.second);
    }
    // The last of 64 bands from 0x404040 is 0x7F7F7F.
    EXPECT_EQ(GradientBandColor(0x404040, 0x404040, 63), COLORREF(0x7F7F7F));
    // Half-pixel bands on a 100-pixel bar.
    EXPECT_EQ(kovanta::GradientBandEdge(100, 200, 101), 50);
    EXPECT_EQ(kovanta::GradientBandEdge(100, 200, 102), 51);
}

TEST(GradientBands, FillLength) {
    struct Case {
        int position, lower, upper, length, expected;
    } cases[] = {
        {50, 0, 100, 100, 50},
        {75, 50, 100, 200, 150},  // 75 % of the bar, not half of it
        {100, 0, 100, 80, 80},
        {0, 0, 100, 100, -1},   // at the lower bound: nothing drawn
        {110, 0, 100, 100, -1}, // above the upper bound
        {5, -10, 0, 100, -1},   // no positive upper bound to divide by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(GradientFillLength(c.position, c.lower, c.upper, c.length), c.expected);
    }
}

class GradientProgressTest : public testing::Test {
protected:
    void Make(DWORD style, int w, int h) {
        ASSERT_TRUE(parent_.Make(300, 300));
        ASSERT_TRUE(bar_.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, w, h}, &parent_, 5));
    }
    kovanta::test::RecorderWnd parent_{{}};
    CGradientProgressCtrl bar_;
};

TEST_F(GradientProgressTest, PaintsTheBandsUpToThePositionAndTheBackgroundAfter) {
    Make(0, 100, 12);
    bar_.SetRange(0, 100);
    bar_.SetPos(50);
    const QImage image = kovanta::test::RepaintedImage(bar_);
    ASSERT_FALSE(image.isNull());
    // Half-pixel bands: band 0 is empty, band 1 paints pixel 0, band 3 pixel 1, ...
    EXPECT_EQ(PixelAt(image, 0, 5), RgbOf(GradientBandColor(0xC8C832, 0x00C800, 1)));
    EXPECT_EQ(PixelAt(image, 1, 5), RgbOf(GradientBandColor(0xC8C832, 0x00C800, 3)));
    // Pixel 50 is the band that reaches past the fill, completed; the background from 51.
    EXPECT_EQ(PixelAt(image, 50, 5), RgbOf(GradientBandColor(0xC8C832, 0x00C800, 101)));
    EXPECT_EQ(PixelAt(image, 51, 5), RgbOf(0xE9E9E9));
    EXPECT_EQ(PixelAt(image, 99, 11), RgbOf(0xE9E9E9));
}

TEST_F(GradientProgressTest, AVerticalBarFillsFromTheTop) {
    Make(PBS_VERTICAL, 10, 100);
    bar_.SetStartColor(0xFAC832);
    bar_.SetEndColor(0x96C832);
    bar_.SetPos(25);
    const QImage image = kovanta::test::RepaintedImage(bar_);
    EXPECT_EQ(PixelAt(image, 5, 0), RgbOf(0xFAC832));
    EXPECT_EQ(PixelAt(image, 5, 24), RgbOf(GradientBandColor(0xFAC832, 0x96C832, 24)));
    EXPECT_EQ(PixelAt(image, 5, 26), RgbOf(0xE9E9E9));
}

TEST_F(GradientProgressTest, KeepsItsOwnRangeStepAndPosition) {
    Make(0, 100, 12);
    bar_.SetPos(30);
    bar_.SetRange(20, 60);
    EXPECT_EQ(bar_.GetStoredPos(), 20);  // the range puts the position at its lower bound
    EXPECT_EQ(bar_.SetPos(55), 20);
    bar_.SetStep(10);
    bar_.StepIt();
    EXPECT_EQ(bar_.GetStoredPos(), 65);  // beyond the range: stored as it is
    int lower = 0, upper = 0;
    bar_.GetRange(lower, upper);
    EXPECT_EQ(lower, 20);
    EXPECT_EQ(upper, 60);
    EXPECT_LE(bar_.GetPos(), 60);  // the control underneath wraps by its own rule
}

TEST_F(GradientProgressTest, APositionOutsideTheRangeLeavesThePreviousPicture) {
    Make(0, 100, 12);
    bar_.SetPos(100);
    const QImage full = kovanta::test::RepaintedImage(bar_);
    EXPECT_EQ(PixelAt(full, 99, 5), RgbOf(GradientBandColor(0xC8C832, 0x00C800, 199)));
    for (int position : {0, 150}) {
        SCOPED_TRACE(position);
        bar_.SetPos(position);
        EXPECT_EQ(kovanta::test::RepaintedImage(bar_), full);
    }
}

}  // namespace
