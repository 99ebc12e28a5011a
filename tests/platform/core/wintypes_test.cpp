#include "platform/core/wintypes.h"

#include <gtest/gtest.h>

namespace {

TEST(WinTypes, ColorrefIsBlueGreenRed) {
    const COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x00563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
    EXPECT_EQ(RGB(255, 0, 255), 0xFF00FFu);  // the transparent colour of button strips
}

TEST(WinTypes, WordPackingKeepsBothHalves) {
    struct Case {
        WORD low, high;
    } cases[] = {{0, 0}, {1111, 2222}, {0xFFFF, 0}, {0, 0xFFFF}, {0x8000, 0x7FFF}};
    for (const Case& c : cases) {
        const WPARAM w = MAKEWPARAM(c.low, c.high);
        EXPECT_EQ(LOWORD(w), c.low);
        EXPECT_EQ(HIWORD(w), c.high);
        const LPARAM l = MAKELPARAM(c.low, c.high);
        EXPECT_EQ(LOWORD(l), c.low);
        EXPECT_EQ(HIWORD(l), c.high);
    }
    EXPECT_EQ(MAKEWORD(0x34, 0x12), 0x1234);
    EXPECT_EQ(LOBYTE(0x1234), 0x34);
    EXPECT_EQ(HIBYTE(0x1234), 0x12);
}

TEST(WinTypes, MouseCoordinatesAreSigned) {
    // A point left of or above a window arrives as negative 16-bit halves.
    struct Case {
        int x, y;
    } cases[] = {{0, 0}, {-1, -1}, {-32768, 32767}, {1200, -5}};
    for (const Case& c : cases) {
        const LPARAM lp = MAKELPARAM(WORD(c.x), WORD(c.y));
        EXPECT_EQ(GET_X_LPARAM(lp), c.x);
        EXPECT_EQ(GET_Y_LPARAM(lp), c.y);
    }
}

TEST(WinTypes, LongStaysThirtyTwoBitsAndWraps) {
    // Parts compute with 32-bit LONG arithmetic; a DWORD holding -1 reads back as -1.
    const DWORD all = 0xFFFFFFFFu;
    EXPECT_EQ(LONG(all), -1);
    EXPECT_EQ(sizeof(LONG), 4u);
}

}  // namespace
