/*
 * Checks turns, mirrors, cropping, resampling and depth conversion on small bitmaps with known
 * pixels. Many tests draw a picture written as rows of letters, run one operation and compare the
 * result with a second letter picture, so that a misplaced pixel shows as a wrong letter. Computed
 * patterns take over where six letters are too few, as for tiling and averaging. Refusals are
 * checked by exception type and, for sizes and block factors, by error code too.
 */
#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/geometry.h"
#include "imaging/resample.h"
#include "platform/core/bytes.h"
#include "tests/imaging/testimages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovanta::imaging {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;

// The 3 x 2 image "abc / def" with each letter a colour; the expected results are written as
// letters, row by row.
COLORREF Letter(char c) { return RGB(BYTE((c - 'a') * 40), BYTE(255 - (c - 'a') * 30), BYTE((c - 'a') * 11)); }
// The width comes from the first row, so there must be one and no other may be shorter. Palette
// layouts get the six colours in entries 0 to 5 before any pixel is set, so that each letter has
// an entry of exactly its colour.
Bitmap Letters(const std::vector<std::string>& rows, PixelLayout layout) {
    Bitmap b(int(rows[0].size()), int(rows.size()), layout);
    if (IsPaletteLayout(layout)) {
        for (std::size_t i = 0; i < b.Palette().size() && i < 6; ++i) {
            const COLORREF c = Letter(char('a' + i));
            // Entries are filled blue first, the reverse of RGB(): b is RGB(40, 225, 11) and is
            // stored as {11, 225, 40}.
            b.Palette()[i] = PaletteEntry{GetBValue(c), GetGValue(c), GetRValue(c)};
        }
    }
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, Letter(rows[std::size_t(y)][std::size_t(x)]));
    return b;
}

// Palette1 has room for two colours and Grey8 keeps no hue, so neither could hold the six letters.
std::vector<PixelLayout> AllLayouts() {
    return {PixelLayout::Palette4, PixelLayout::Palette8, PixelLayout::Bgr24, PixelLayout::Bgra32};
}

// Angles are in hundredths of a degree and positive ones turn clockwise: 9000 brings the left
// column "ad" to the top as "da".
TEST(Geometry, TurnsAndMirrorsOnAThreeByTwoImage) {
    const std::vector<std::string> image = {"abc", "def"};
    const struct { const char* name; void (*op)(Bitmap&); std::vector<std::string> want; } cases[] = {
        {"right", [](Bitmap& b) { Rotate(b, 9000); }, {"da", "eb", "fc"}},
        {"left", [](Bitmap& b) { Rotate(b, -9000); }, {"cf", "be", "ad"}},
        {"half", [](Bitmap& b) { Rotate(b, 18000); }, {"fed", "cba"}},
        {"three quarters is left", [](Bitmap& b) { Rotate(b, 27000); }, {"cf", "be", "ad"}},
        {"full turn", [](Bitmap& b) { Rotate(b, -36000); }, {"abc", "def"}},
        {"mirror", [](Bitmap& b) { Mirror(b); }, {"cba", "fed"}},
        {"flip", [](Bitmap& b) { Flip(b); }, {"def", "abc"}},
    };
    for (PixelLayout layout : AllLayouts())
        for (const auto& c : cases) {
            // The operations work in place, so each case needs a fresh picture.
            Bitmap b = Letters(image, layout);
            c.op(b);
            EXPECT_TRUE(SamePixels(b, Letters(c.want, layout))) << c.name << ", " << BitsOf(layout) << " bits";
        }
}

TEST(Geometry, LargeTurnsMatchPixelByPixel) {
    // Larger than a tile, so that the tiled copy and its edges are used.
    const Bitmap b = MakeBitmap(131, 70, [](int x, int y) { return RGB(x, y, (x * y) & 255); });
    Bitmap r = b;
    Rotate(r, 9000);
    // A wrong width must end the test here, because 69 - x below would leave the source's 70 rows.
    ASSERT_EQ(r.Width(), 70);
    // Under a clockwise turn the source row, counted from the bottom, becomes the column: (0, 0)
    // comes from (0, 69), the bottom left corner.
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) ASSERT_EQ(r.GetPixel(x, y), b.GetPixel(y, 69 - x));
}

TEST(Geometry, OtherAnglesAreRefused) {
    Bitmap b = Letters({"abc", "def"}, PixelLayout::Bgr24);
    EXPECT_THROW(Rotate(b, 4500), ImagingError);
    Bitmap empty;
    EXPECT_THROW(Mirror(empty), ImagingError);
}

TEST(Geometry, ReorientTurnsEachOrientationUpright) {
    // The upright image "abc / def" as each Exif orientation stores it.
    const struct { int orientation; std::vector<std::string> stored; } cases[] = {
        {1, {"abc", "def"}},        {2, {"cba", "fed"}},       {3, {"fed", "cba"}},
        {4, {"def", "abc"}},        {5, {"ad", "be", "cf"}},   {6, {"cf", "be", "ad"}},
        {7, {"fc", "eb", "da"}},    {8, {"da", "eb", "fc"}}};
    for (const auto& c : cases) {
        Bitmap b = Letters(c.stored, PixelLayout::Bgr24);
        b.orientation = c.orientation;
        // Reorient changes the pixels and may swap the sides, while the point mapping below needs
        // both as they were stored.
        const Bitmap stored = b;
        Reorient(b);
        // The orientation has to be reset with the pixels, or whoever honours it next would turn
        // the picture again.
        EXPECT_EQ(b.orientation, 1);
        EXPECT_TRUE(SamePixels(b, Letters({"abc", "def"}, PixelLayout::Bgr24))) << c.orientation;
        // Points of the upright image map to the same colour in the stored pixels and back.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The sizes passed are the stored ones. For orientation 6 the stored picture is 2
                // x 3, and the upright (0, 0) maps to (0, 2), where "a" lies.
                const POINT s = ShownToStored(POINT{x, y}, c.orientation, stored.Width(), stored.Height());
                EXPECT_EQ(stored.GetPixel(s.x, s.y), b.GetPixel(x, y)) << c.orientation;
                const POINT back = StoredToShown(s, c.orientation, stored.Width(), stored.Height());
                EXPECT_EQ(back.x, x);
                EXPECT_EQ(back.y, y);
            }
    }
}

TEST(Geometry, CopyRectNormalisesAndClips) {
    const Bitmap b = Letters({"abc", "def"}, PixelLayout::Palette4);
    // Swapped corners mean the same area as ordered ones, and {-5, 1, 2, 9} is cut to columns 0
    // and 1 of row 1, "de".
    const struct { RECT rect; std::vector<std::string> want; } cases[] = {
        {{1, 0, 3, 2}, {"bc", "ef"}},
        {{3, 2, 1, 0}, {"bc", "ef"}},
        {{-5, 1, 2, 9}, {"de"}},
        {{0, 0, 100, 100}, {"abc", "def"}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SamePixels(CopyRect(b, c.rect), Letters(c.want, PixelLayout::Palette4)))
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    // Column 3 is just past the last one, so clipping leaves nothing; that throws, as does the
    // zero width below, instead of giving an empty bitmap.
    EXPECT_THROW(CopyRect(b, RECT{3, 0, 5, 2}), ImagingError);
    EXPECT_THROW(CopyRect(b, RECT{1, 1, 1, 2}), ImagingError);
}

TEST(Resize, NearestRepeatsPixelsAndKeepsThePalette) {
    const Bitmap b = Letters({"abc", "def"}, PixelLayout::Palette4);
    const Bitmap r = Resize(b, 6, 4, kResizeNearest);
    EXPECT_EQ(r.Layout(), PixelLayout::Palette4);
    EXPECT_TRUE(SamePixels(r, Letters({"aabbcc", "aabbcc", "ddeeff", "ddeeff"}, PixelLayout::Palette4)));
    // Each 2 x 2 block holds a single colour, so halving restores the source whichever pixel of a
    // block is picked.
    EXPECT_TRUE(SamePixels(Resize(r, 3, 2, kResizeNearest), b));
}

TEST(Resize, SmoothKeepsFlatAreasAndAveragesDetail) {
    const Bitmap flat = MakeBitmap(37, 23, [](int, int) { return RGB(10, 200, 77); });
    // Reduction, enlargement and a single pixel must all return the flat colour exactly, so filter
    // weights that do not add up to one would show here.
    for (auto [w, h] : {std::pair{5, 3}, std::pair{100, 80}, std::pair{1, 1}}) {
        const Bitmap r = Resize(flat, w, h, kResizeSmooth);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(r.GetPixel(x, y), RGB(10, 200, 77)) << w << "x" << h;
    }
    // Black and white columns shrunk four times become mid grey.
    const Bitmap stripes = MakeBitmap(64, 8, [](int x, int) { return x % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    const Bitmap small = Resize(stripes, 16, 2, kResizeSmooth);
    // Each result pixel spans two black and two white columns, about 127.5 on average. The two
    // outermost columns on either side are left out.
    for (int x = 2; x < 14; ++x) EXPECT_NEAR(GetRValue(small.GetPixel(x, 1)), 128, 8) << x;
    const Bitmap grey = Resize(ConvertToGrey8(stripes), 16, 2, kResizeSmooth);
    EXPECT_EQ(grey.Layout(), PixelLayout::Grey8);
}

TEST(Resize, BlocksAverageWithSmallerBlocksAtTheEdges) {
    // 5 x 3 grey levels 0..14 in blocks of 2 x 2: the last column and row hold smaller blocks.
    Bitmap b(5, 3, PixelLayout::Grey8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b.Row(y)[x] = std::uint8_t(10 * (x + 5 * y));
    b.xDpi = 300;
    // Edge blocks divide by the pixels they really hold: 40 and 90 give 130 / 2 = 65, not 130 / 4.
    const Bitmap r = ShrinkByBlocks(b, 2, 2);
    ASSERT_EQ(r.Layout(), PixelLayout::Grey8);
    // Partial blocks count, so sizes round up: 5 / 2 gives 3 and 3 / 2 gives 2.
    ASSERT_EQ(r.Width(), 3);
    ASSERT_EQ(r.Height(), 2);
    EXPECT_EQ(r.xDpi, 300);
    // Means of {0,10,50,60}, {20,30,70,80}, {40,90}; {100,110}, {120,130}, {140}.
    const std::uint8_t want[2][3] = {{30, 50, 65}, {105, 125, 140}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(r.Row(y)[x], want[y][x]) << x << ", " << y;
    // Blocks larger than the image give one pixel; a palette image gives colour.
    const Bitmap letters = Letters({"abc", "def"}, PixelLayout::Palette8);
    const Bitmap one = ShrinkByBlocks(letters, 9, 9);
    EXPECT_EQ(one.Layout(), PixelLayout::Bgr24);
    EXPECT_EQ(one.Width() * one.Height(), 1);
    // Blocks of one pixel average nothing, which leaves just the conversion to 24 bits.
    EXPECT_TRUE(SamePixels(ShrinkByBlocks(letters, 1, 1), ConvertToBgr24(letters)));
    for (auto [kx, ky] : {std::pair{0, 1}, std::pair{1, -2}}) {
        // Catching by hand lets the error code be checked, which EXPECT_THROW does not do.
        try {
            ShrinkByBlocks(b, kx, ky);
            ADD_FAILURE() << kx << " x " << ky;
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), kErrorInvalidParameter);
        }
    }
}

TEST(Resize, SizesOutsideTheLimitAreRefused) {
    const Bitmap b = Letters({"abc", "def"}, PixelLayout::Bgr24);
    // 15001 x 2 is only 30002 pixels, so it is the length of a side that is refused, not the area.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{15001, 2}}) {
        try {
            Resize(b, w, h, kResizeSmooth);
            ADD_FAILURE() << w << "x" << h;
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), kErrorInvalidSize);
        }
    }
    int fw = 0, fh = 0;
    // The wider side decides: 4000 to 200 is a factor of 20, and 3000 / 20 = 150.
    FitInBox(4000, 3000, 200, 200, fw, fh);
    EXPECT_EQ(fw, 200);
    EXPECT_EQ(fh, 150);
    // Scaled by 200 / 15000 the width would round to 0, a size Resize refuses, so it is held at 1.
    FitInBox(1, 15000, 200, 200, fw, fh);
    EXPECT_EQ(fw, 1);
    EXPECT_EQ(fh, 200);
}

TEST(Depth, ConversionsAndTheGreyTest) {
    const Bitmap colour = Letters({"abc", "def"}, PixelLayout::Bgr24);
    EXPECT_FALSE(IsGrey(colour));
    const Bitmap grey = ConvertToGrey8(colour);
    EXPECT_TRUE(IsGrey(grey));
    // Pixel (0, 0) is the letter a, RGB(0, 255, 0).
    EXPECT_EQ(grey.GetPixel(0, 0), RGB(Luma(0, 255, 0), Luma(0, 255, 0), Luma(0, 255, 0)));
    EXPECT_TRUE(SamePixels(ConvertToBgr24(Letters({"abc", "def"}, PixelLayout::Palette8)), colour));
    const Bitmap bw = ConvertDepth(MakeBitmap(4, 1, [](int x, int) { return x < 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); }), 1);
    EXPECT_EQ(bw.Layout(), PixelLayout::Palette1);
    EXPECT_EQ(bw.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(bw.GetPixel(3, 0), RGB(255, 255, 255));
    // A grey image asked for 8 bits becomes 8-bit grey; a colour one an 8-bit palette.
    EXPECT_EQ(ConvertDepth(ConvertToBgr24(grey), 8).Layout(), PixelLayout::Grey8);
    EXPECT_EQ(ConvertDepth(colour, 8).Layout(), PixelLayout::Palette8);
    EXPECT_EQ(ConvertDepth(colour, 32).GetPixel(2, 1), colour.GetPixel(2, 1));
    EXPECT_THROW(ConvertDepth(colour, 2), ImagingError);
    // Four bits means a palette rather than Grey8, so IsGrey has to judge by the colours.
    Bitmap greyPalette = ConvertDepth(grey, 4);
    EXPECT_TRUE(IsGrey(greyPalette));
}

}  // namespace
}  // namespace kovanta::imaging

namespace kovanta::imaging {
namespace {

TEST(Depth, PackedDibHasHeaderTableAndBottomUpRows) {
    Bitmap b = testing::MakeBitmap(3, 2, [](int x, int y) { return RGB(BYTE(x), BYTE(y), 7); }, PixelLayout::Palette8);
    const std::string dib = ToPackedDib(b);
    // Three 8-bit pixels take 3 bytes, padded to 4 because DIB rows are multiples of four bytes.
    ASSERT_EQ(dib.size(), 40u + 256 * 4 + 2 * 4);
    EXPECT_EQ(LoadLE32(dib.data()), 40u);
    EXPECT_EQ(LoadLE32(dib.data() + 32), 256u);  // biClrUsed
    const std::size_t bits = 40 + 256 * 4;
    EXPECT_EQ(std::uint8_t(dib[bits]), b.Row(1)[0]);  // the first stored row is the bottom one
    const std::string colour = ToPackedDib(ConvertToBgr24(b));
    // At 24 bits there is no colour table, and 9 bytes a row are padded to 12.
    EXPECT_EQ(colour.size(), 40u + 2 * 12);
    // The top row is stored second, at 40 + 12; the third pixel starts 6 bytes in, and its red is
    // the last of three bytes.
    EXPECT_EQ(std::uint8_t(colour[40 + 12 + 3 * 2 + 2]), GetRValue(b.GetPixel(2, 0)));
}

}  // namespace
}  // namespace kovanta::imaging
