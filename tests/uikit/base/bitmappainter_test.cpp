// Drawing bitmaps: tiling, copying, keying a colour out over the target or a background, the
// region of the pixels that are not the key; and the rendered canvas of CZipMemBitmap.
#include <gtest/gtest.h>
#include <QImage>

#include <string>

#include "platform/gdi/syscolor.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/resourceloader.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"
#include "uikit/base/bitmappainter.h"
#include "uikit/base/dib.h"

namespace {

constexpr QRgb kKey = 0xFFFF00FF;  // magenta

// A 4 x 3 source: distinct colours, with the key at (1, 0), (2, 1) and (3, 2).
QImage Source() {
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(20 * x + 10, 40 * y + 5, 90));
    for (const QPoint p : {QPoint(1, 0), QPoint(2, 1), QPoint(3, 2)}) image.setPixel(p, kKey);
    return image;
}

class BitmapPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = QImage(10, 8, QImage::Format_RGB32);
        target_.fill(qRgb(1, 2, 3));
        ASSERT_TRUE(dc_.Attach(kovanta::CreateImageDC(&target_)));
        source_ = Source();
        ASSERT_TRUE(bitmap_.Attach(kovanta::CreateBitmapFromImage(source_)));
    }
    QRgb At(int x, int y) const { return target_.pixel(x, y) | 0xFF000000u; }
    QRgb Src(int x, int y) const { return source_.pixel(x, y) | 0xFF000000u; }

    QImage target_, source_;
    CDC dc_;
    CBitmap bitmap_;
};

TEST_F(BitmapPainterTest, TileStartsAtTheRectanglesCorner) {
    CBitmapPainter painter(&dc_, &bitmap_);
    const CRect rc(1, 2, 9, 7);
    painter.Tile(&rc);
    EXPECT_EQ(At(1, 2), Src(0, 0));
    EXPECT_EQ(At(5, 2), Src(0, 0));  // the next tile
    EXPECT_EQ(At(8, 6), Src(3, 1));
    EXPECT_EQ(At(0, 2), qRgb(1, 2, 3));
    EXPECT_EQ(At(9, 2), qRgb(1, 2, 3));
}

TEST_F(BitmapPainterTest, CopyFromAPoint) {
    CBitmapPainter painter(&dc_, &bitmap_);
    const CRect dst(5, 5, 7, 7);
    const CPoint src(2, 1);
    painter.Copy(&dst, &src);
    EXPECT_EQ(At(5, 5), Src(2, 1));
    EXPECT_EQ(At(6, 6), Src(3, 2));
    EXPECT_EQ(At(7, 7), qRgb(1, 2, 3));
}

TEST_F(BitmapPainterTest, TransparentOverTheTargetOrABackground) {
    const CRect dst(2, 2, 6, 5);
    const CPoint src(0, 0);
    CBitmapPainter(&dc_, &bitmap_).DrawTransparent(&dst, &src, RGB(255, 0, 255));
    EXPECT_EQ(At(2, 2), Src(0, 0));
    EXPECT_EQ(At(3, 2), qRgb(1, 2, 3));  // key: the target shows
    EXPECT_EQ(At(4, 3), qRgb(1, 2, 3));
    EXPECT_EQ(At(5, 3), Src(3, 1));

    QImage backdrop(10, 8, QImage::Format_RGB32);
    backdrop.fill(qRgb(0, 200, 0));
    CBitmap background;
    ASSERT_TRUE(background.Attach(kovanta::CreateBitmapFromImage(backdrop)));
    CBitmapPainter(&dc_, &bitmap_, &background).DrawTransparent(&dst, &src, RGB(255, 0, 255));
    EXPECT_EQ(At(3, 2), qRgb(0, 200, 0));  // key: the background shows
    EXPECT_EQ(At(2, 2), Src(0, 0));
}

TEST_F(BitmapPainterTest, RegionOfThePixelsOutsideTheKeyRange) {
    CBitmapPainter painter(&dc_, &bitmap_);
    CRgn region;
    ASSERT_TRUE(region.Attach(painter.CreateRegion(RGB(255, 0, 255), 0)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(region.PtInRegion(x, y) != FALSE, Src(x, y) != kKey) << x << "," << y;
    EXPECT_FALSE(region.PtInRegion(4, 0));
    // A tolerance widens the key upwards per channel: (10..30, 5..45, 90..90) takes in the
    // first column's first two rows.
    CRgn wide;
    ASSERT_TRUE(wide.Attach(painter.CreateRegion(RGB(10, 5, 90), RGB(20, 40, 0))));
    EXPECT_FALSE(wide.PtInRegion(0, 0));
    EXPECT_FALSE(wide.PtInRegion(0, 1));
    EXPECT_FALSE(wide.PtInRegion(1, 1));  // (30, 45, 90)
    EXPECT_TRUE(wide.PtInRegion(0, 2));   // green 85
    EXPECT_TRUE(wide.PtInRegion(2, 0));   // red 50
}

TEST(ZipMemBitmapTest, CanvasWithThePictureCentredOrStretched) {
    // A 2 x 2 bitmap resource in the current bundle.
    const kovanta::test::ImageFixture f = kovanta::test::MakeBmp({2, 2, 24});
    const std::string path = kovanta::test::ScratchPath("pictures.bundle");
    kovanta::test::WriteFileBytes(
        path, kovanta::WriteBundle({kovanta::BundleResource{2, 5, f.bytes.substr(14)}}));
    HINSTANCE bundle = kovanta::LoadResourceBundle(path);
    ASSERT_NE(bundle, nullptr);
    AfxSetResourceHandle(bundle);
    auto colour = [](std::uint32_t c) {  // a fixture colour as the target's pixel
        return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));

    QImage target(8, 6, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.Attach(kovanta::CreateImageDC(&target)));
    const CRect rc(0, 0, 8, 6);
    struct Case {
        UINT flags;
        QPoint topLeft;  // where the picture's first pixel lands
        QPoint faceAt;   // a point the button face keeps
    };
    for (const Case c :
         {Case{CZipMemBitmap::kCenter, {3, 2}, {0, 0}},
          Case{CZipMemBitmap::kCenterInCy, {3, 1}, {3, 4}},
          // 13 - cy / 2 puts it below the canvas
          Case{CZipMemBitmap::kCenterInCx | CZipMemBitmap::kOffsetByCy, {1, 11}, {1, 2}},
          Case{0, {0, 0}, {2, 0}}}) {
        target.fill(Qt::black);
        CZipMemBitmap canvas;
        ASSERT_TRUE(canvas.Render(&rc, 5, c.flags, 4, 4)) << c.flags;
        canvas.Draw(dc, &rc);
        if (target.rect().contains(c.topLeft)) {
            EXPECT_EQ(target.pixel(c.topLeft), colour(f.At(0, 0))) << c.flags;
        }
        EXPECT_EQ(target.pixel(c.faceAt), faceRgb) << c.flags;
    }
    // Stretched across the whole width.
    target.fill(Qt::black);
    CZipMemBitmap stretched;
    ASSERT_TRUE(stretched.Render(&rc, 5, CZipMemBitmap::kStretchAcross, 0, 0));
    stretched.Draw(dc, &rc);
    EXPECT_EQ(target.pixel(0, 0), colour(f.At(0, 0)));
    EXPECT_EQ(target.pixel(7, 1), colour(f.At(1, 1)));
    EXPECT_EQ(target.pixel(7, 2), faceRgb);
    // No picture: the face alone; a missing resource fails.
    CZipMemBitmap plain;
    EXPECT_TRUE(plain.Render(&rc, 0, 0, 0, 0));
    CZipMemBitmap missing;
    EXPECT_FALSE(missing.Render(&rc, 6, 0, 0, 0));
}

}  // namespace
