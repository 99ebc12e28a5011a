/*
 * Exercises the pixel container, the region shapes and the calls that attach a region to a bitmap.
 * The bitmap tests cover size limits, row padding, pixel access and deep copying. The region tests
 * ask the same shapes three ways, by point, by row span and by bounding box, and the answers have
 * to agree with one half-open rectangle convention. The last test goes through the bitmap's own
 * region, which stays attached until it is freed.
 */
#include "imaging/bitmap.h"
#include "imaging/bitmapregion.h"
#include "imaging/error.h"
#include "imaging/region.h"

#include <gtest/gtest.h>

namespace kovanta::imaging {
namespace {

TEST(Bitmap, SidesOutsideTheLimitAreRefused) {
    // Zero, negative and one past kMaxSide, with the bad side tried as width and as height
    // wherever the limit is symmetrical.
    const struct { int w, h; } cases[] = {{0, 1}, {1, 0}, {-5, 3}, {kMaxSide + 1, 1}, {1, kMaxSide + 1}};
    for (const auto& c : cases) {
        try {
            // The constructor itself must throw; reaching the next line means the size was
            // accepted.
            Bitmap b(c.w, c.h, PixelLayout::Bgr24);
            ADD_FAILURE() << c.w << "x" << c.h << " was accepted";
        } catch (const ImagingError& e) {
            EXPECT_EQ(e.Code(), kErrorInvalidSize) << c.w << "x" << c.h;
        }
    }
}

TEST(Bitmap, RowsArePaddedToFourBytes) {
    // Row bytes round up to a multiple of four. 33 one-bit pixels need 5 bytes and take 8; three
    // 24-bit pixels need 9 and take 12; five need 15 and take 16.
    const struct { PixelLayout layout; int width; std::size_t stride; } cases[] = {
        {PixelLayout::Palette1, 33, 8}, {PixelLayout::Palette4, 9, 8}, {PixelLayout::Palette8, 5, 8},
        {PixelLayout::Grey8, 4, 4},     {PixelLayout::Bgr24, 3, 12},   {PixelLayout::Bgr24, 5, 16},
        {PixelLayout::Bgra32, 3, 12}};
    for (const auto& c : cases) {
        Bitmap b(c.width, 2, c.layout);
        EXPECT_EQ(b.Stride(), c.stride) << BitsOf(c.layout) << " bits, width " << c.width;
    }
}

TEST(Bitmap, PixelsReadBackInEveryLayout) {
    const PixelLayout layouts[] = {PixelLayout::Palette1, PixelLayout::Palette4, PixelLayout::Palette8,
                                   PixelLayout::Grey8, PixelLayout::Bgr24, PixelLayout::Bgra32};
    for (PixelLayout layout : layouts) {
        // Eleven pixels do not fill whole bytes at 1 or 4 bits, so the last byte of a row is only
        // partly used.
        Bitmap b(11, 3, layout);
        if (IsPaletteLayout(layout)) {
            // Palette entries 0 and 1 are black and white in every palette layout we set up.
            b.Palette()[0] = PaletteEntry{0, 0, 0};
            b.Palette()[1] = PaletteEntry{255, 255, 255};
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x) b.SetPixel(x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // Reading starts only after all writes are done, so a write that disturbs a neighbour in
        // the same byte shows up.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(b.GetPixel(x, y), (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0))
                    << BitsOf(layout) << " bits at " << x << "," << y;
    }
}

TEST(Bitmap, CopyIsDeepAndKeepsAttributes) {
    Bitmap a(2, 2, PixelLayout::Bgr24);
    a.SetPixel(0, 0, RGB(1, 2, 3));
    a.xDpi = 300;
    a.orientation = 6;
    a.metadata.jpegMarkers.push_back({0xFE, "note"});
    Bitmap b = a;
    // Changing the copy must leave the source pixel alone, which fails if both share one buffer.
    b.SetPixel(0, 0, RGB(9, 9, 9));
    EXPECT_EQ(a.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(b.xDpi, 300);
    EXPECT_EQ(b.orientation, 6);
    ASSERT_EQ(b.metadata.jpegMarkers.size(), 1u);
    // Copying a bitmap that has no pixels must work and give another without pixels.
    Bitmap empty;
    Bitmap c = empty;
    EXPECT_FALSE(c.IsAllocated());
}

TEST(Region, EllipseEdgeMembership) {
    // The ellipse inscribed in (0, 0, 10, 6): centre (5, 3), radii 5 and 3, tested at pixel
    // centres.
    const Region r = Region::MakeEllipse(RECT{0, 0, 10, 6}, false);
    // A pixel is inside when (dx/5)² + (dy/3)² is at most 1 at its centre. Pixel (2, 0) has centre
    // (2.5, 0.5): 0.25 + 0.69 = 0.94, inside. Pixel (1, 0) gives 0.49 + 0.69 = 1.18, outside.
    const struct { int x, y; bool in; } cases[] = {
        {5, 3, true}, {0, 3, true},  {9, 2, true},  {0, 0, false}, {9, 5, false},
        {5, 0, true}, {1, 0, false}, {2, 0, true},  {3, 0, true},  {10, 3, false}, {5, 6, false}};
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.in) << c.x << "," << c.y;
    // The inverse flips every answer, including points beyond the rectangle such as (10, 3).
    const Region inverse = Region::MakeEllipse(RECT{0, 0, 10, 6}, true);
    for (const auto& c : cases) EXPECT_EQ(inverse.Contains(c.x, c.y), !c.in) << c.x << "," << c.y;
}

TEST(Region, SpansAndBoundsAreClippedToTheImage) {
    const Region r = Region::MakeRectangle(RECT{8, 4, -2, 1}, false);  // normalised to (-2,1,8,4)
    // Two spans are enough for one row: an inverse shape leaves at most a left and a right part.
    Span spans[2];
    // Row 2 covers columns -2 to 8, cut to 0 to 5 by the image width; row 0 lies above the shape
    // and has no span.
    ASSERT_EQ(r.RowSpans(2, 5, spans), 1);
    EXPECT_EQ(spans[0].begin, 0);
    EXPECT_EQ(spans[0].end, 5);
    EXPECT_EQ(r.RowSpans(0, 5, spans), 0);
    const RECT bounds = r.Bounds(5, 3);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 1);
    EXPECT_EQ(bounds.right, 5);
    EXPECT_EQ(bounds.bottom, 3);

    const Region inverse = Region::MakeRectangle(RECT{1, 1, 3, 2}, true);
    // Row 1 crosses the hole at columns 1 and 2, leaving 0 to 1 and 3 to 5. Row 0 misses the hole
    // and stays one full span.
    ASSERT_EQ(inverse.RowSpans(1, 5, spans), 2);
    EXPECT_EQ(spans[0].end, 1);
    EXPECT_EQ(spans[1].begin, 3);
    ASSERT_EQ(inverse.RowSpans(0, 5, spans), 1);
    EXPECT_EQ(spans[0].end, 5);
    // A shape wholly outside the image must give a box of zero width, not a negative one.
    const RECT none = Region::MakeRectangle(RECT{10, 10, 20, 20}, false).Bounds(5, 5);
    EXPECT_EQ(none.right - none.left, 0);
}

}  // namespace
}  // namespace kovanta::imaging

namespace kovanta::imaging {
namespace {

TEST(BitmapRegion, SetAskAndFree) {
    Bitmap b(10, 6, PixelLayout::Bgr24);
    EXPECT_FALSE(HasRegion(b));
    // Without a region the whole bitmap is the region, as processing and fills treat it.
    const RECT whole = RegionBounds(b);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.right, 10);
    EXPECT_EQ(whole.bottom, 6);
    SetEllipseRegion(b, RECT{0, 0, 10, 6}, kRegionSet);
    ASSERT_TRUE(HasRegion(b));
    const RECT bounds = RegionBounds(b);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 10);
    EXPECT_EQ(bounds.bottom, 6);
    // The new shape replaces the ellipse: (3, 3) was inside and is now out, while (0, 0) goes the
    // other way.
    SetRectRegion(b, RECT{2, 2, 4, 4}, kRegionSetInverse);
    EXPECT_FALSE(b.region.Contains(3, 3));
    EXPECT_TRUE(b.region.Contains(0, 0));
    // A mode of 2 must be refused with an exception.
    EXPECT_THROW(SetRectRegion(b, RECT{0, 0, 1, 1}, 2), ImagingError);
    FreeRegion(b);
    EXPECT_FALSE(HasRegion(b));
}

}  // namespace
}  // namespace kovanta::imaging
