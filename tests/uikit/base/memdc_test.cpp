// The memory device context: drawing lands on the target only when it goes, in the target's
// coordinates, over a button-face background.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/gdi/syscolor.h"
#include "uikit/base/memdc.h"

namespace {

// Same colour as the fill in SetUp, so a pixel that still reads as this was never drawn on.
constexpr COLORREF kBackdrop = RGB(1, 2, 3);

// The parameter is the device pixel ratio. Each ratio gives the same logical surface of 20 by 10,
// so the tests can share their coordinates.
class MemDcTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        image_ = QImage(20 * GetParam(), 10 * GetParam(), QImage::Format_RGB32);
        image_.setDevicePixelRatio(GetParam());
        image_.fill(QColor(1, 2, 3));
        ASSERT_TRUE(target_.Attach(kovanta::CreateImageDC(&image_)));
    }
    // Reads the top-left device pixel of a logical one: at ratio 2, At(10, 5) looks at device
    // pixel (20, 10).
    COLORREF At(int x, int y) const {
        const QRgb v = image_.pixel(x * GetParam(), y * GetParam());
        return RGB(qRed(v), qGreen(v), qBlue(v));
    }
    QImage image_;
    // Declared after image_ so that it is destroyed first, as its device context draws into that
    // image.
    CDC target_;
};
INSTANTIATE_TEST_SUITE_P(Ratios, MemDcTest, ::testing::Values(1, 2));

TEST_P(MemDcTest, CopiesOnDestructionInTheTargetsCoordinates) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    {
        CMemDC mem(&target_, CRect(4, 2, 16, 8));
        mem.FillSolidRect(10, 5, 2, 2, RGB(255, 0, 0));
        EXPECT_EQ(mem.GetPixel(10, 5), RGB(255, 0, 0));
        EXPECT_EQ(mem.GetPixel(4, 2), face);
        EXPECT_EQ(At(10, 5), kBackdrop);  // nothing reaches the target before the end
    }
    EXPECT_EQ(At(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(At(11, 6), RGB(255, 0, 0));
    EXPECT_EQ(At(4, 2), face);
    EXPECT_EQ(At(15, 7), face);
    EXPECT_EQ(At(16, 7), kBackdrop);  // right and bottom edges are exclusive
    EXPECT_EQ(At(15, 8), kBackdrop);
    EXPECT_EQ(At(3, 2), kBackdrop);
}

TEST_P(MemDcTest, RectangleStartingOutsideTheTarget) {
    {
        // Reaches one unit past the target on each side. The 3 by 3 fill from (-1, -1) ends at (1,
        // 1), so (2, 2) already shows the background.
        CMemDC mem(&target_, CRect(-1, -1, 21, 11));
        mem.FillSolidRect(-1, -1, 3, 3, RGB(0, 0, 255));
    }
    EXPECT_EQ(At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(At(2, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(19, 9), GetSysColor(COLOR_BTNFACE));
}

TEST_P(MemDcTest, EmptyRectangleDoesNothing) {
    // One rectangle has no width, the other has its right and bottom before its left and top.
    for (const CRect& r : {CRect(5, 5, 5, 9), CRect(9, 9, 2, 2)}) {
        CMemDC mem(&target_, r);
        mem.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
        mem.Rectangle(0, 0, 20, 10);
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(At(x, y), kBackdrop) << x << ", " << y;
}

}  // namespace
