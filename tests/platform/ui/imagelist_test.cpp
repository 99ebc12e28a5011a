// Image lists: strips cut into cells, masks by colour and by bitmap, drawing styles and
// overlays read back from the pixels, removal, and the system's list of theme icons.
#include <gtest/gtest.h>
#include <QtGui/QImage>

#include <functional>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/imagelist.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

// Opaque colours with the alpha byte set. Comparisons with PixelAt mask that byte off, while those
// with QImage::pixel use the constants whole.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;
// What the tests expect wherever a picture left the image untouched; it differs from the three
// picture colours, so a hole cannot be mistaken for paint.
constexpr QRgb kBackground = 0xFF102030;

// A bitmap of `width` x `height` logical pixels at `ratio`, coloured by `colour`(x, y) in logical
// pixels.
HBITMAP Strip(int width, int height, const std::function<QRgb(int, int)>& colour, int ratio = 1) {
    QImage image(width * ratio, height * ratio, QImage::Format_RGB32);
    // Runs over device pixels and divides by the ratio, so each logical pixel fills a block of
    // ratio x ratio. The ratio is set on the image afterwards and goes with it into the bitmap.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, colour(x / ratio, y / ratio));
    image.setDevicePixelRatio(ratio);
    return CreateBitmapFromImage(image);
}

// Destroys the list at the end of the scope, also when a failed ASSERT leaves the test early.
struct ListOwner {
    HIMAGELIST list;
    explicit ListOwner(HIMAGELIST l) : list(l) {}
    ~ListOwner() { ImageList_Destroy(list); }
};

QImage Drawn(HIMAGELIST list, int index, UINT style, int width = 12, int height = 12) {
    return DrawToImage(width, height, [&](CDC* dc) {
        // Drawn at (1, 1), so the picture's pixel (x, y) is found at (x + 1, y + 1). The default
        // 12 x 12 leaves a margin of one pixel around a 10 x 10 picture.
        ImageList_Draw(list, index, dc->GetSafeHdc(), 1, 1, style);
    });
}

TEST(ImageList, StripsAreCutIntoWholeCells) {
    struct Case {
        const char* name;
        int stripWidth;
        int firstIndex;  // of the second add, after one 10-pixel picture
        int count;
    } cases[] = {
        {"three cells", 30, 1, 4},
        {"a partial cell is left out", 25, 1, 3},
        {"narrower than a cell adds nothing", 5, -1, 1},
    };
    // Only whole cells count: 25 / 10 gives 2, and with the first picture 3. A strip 5 wide gives
    // none, so the add returns -1 and the count stays 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asks for room for one picture and growth by two, while the first case ends with four, so
        // the list has to grow.
        ListOwner owner(ImageList_Create(10, 10, ILC_COLOR24, 1, 2));
        const HBITMAP one = Strip(10, 10, [](int, int) { return kRed; });
        const HBITMAP strip = Strip(c.stripWidth, 10, [](int, int) { return kGreen; });
        EXPECT_EQ(ImageList_Add(owner.list, one, nullptr), 0);
        EXPECT_EQ(ImageList_Add(owner.list, strip, nullptr), c.firstIndex);
        EXPECT_EQ(ImageList_GetImageCount(owner.list), c.count);
        int cx = 0, cy = 0;
        EXPECT_TRUE(ImageList_GetIconSize(owner.list, &cx, &cy));
        EXPECT_EQ(cx, 10);
        EXPECT_EQ(cy, 10);
        ::DeleteObject(one);
        ::DeleteObject(strip);
    }
    // A list whose cells have no width is refused.
    EXPECT_EQ(ImageList_Create(0, 10, ILC_COLOR, 1, 1), nullptr);
}

TEST(ImageList, TheMaskColourIsTransparentOnlyInAMaskedList) {
    // Left half blue (the mask colour), right half red; each cell picks its own column.
    const HBITMAP strip = Strip(20, 10, [](int x, int) { return x % 10 < 5 ? kBlue : kRed; });
    struct Case {
        const char* name;
        UINT flags;
        QRgb leftHalf;
    } cases[] = {
        {"masked list", ILC_COLOR24 | ILC_MASK, kBackground & 0xFFFFFF},
        {"list without a mask keeps the colour", ILC_COLOR24, kBlue & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListOwner owner(ImageList_Create(10, 10, c.flags, 0, 4));
        // RGB() builds a COLORREF, with red in the low byte, while kBlue is a QRgb with blue
        // there: different numbers for the same colour. The result is the index of the first
        // picture added, not their number.
        EXPECT_EQ(ImageList_AddMasked(owner.list, strip, RGB(0, 0, 255)), 0);
        EXPECT_EQ(ImageList_GetImageCount(owner.list), 2);
        for (int index = 0; index < 2; ++index) {
            const QImage image = Drawn(owner.list, index, ILD_TRANSPARENT);
            // With the offset of one, 3 is column 2 of the cell, in its blue half, and 8 is column
            // 7, in its red half. Testing both pictures shows that the mask was made for the
            // second cell too.
            EXPECT_EQ(PixelAt(image, 3, 5), c.leftHalf);
            EXPECT_EQ(PixelAt(image, 8, 5), kRed & 0xFFFFFF);
        }
    }
    ::DeleteObject(strip);
}

TEST(ImageList, AMaskBitmapHidesItsWhitePixels) {
    ListOwner owner(ImageList_Create(10, 10, ILC_COLOR24 | ILC_MASK, 0, 4));
    const HBITMAP image = Strip(10, 10, [](int, int) { return kGreen; });
    // White in the upper five rows and black below. The rows read later, 3 and 8, are rows 2 and 7
    // of the picture, one on each side of that border.
    const HBITMAP mask = Strip(10, 10, [](int, int y) { return y < 5 ? 0xFFFFFFFF : 0xFF000000; });
    EXPECT_EQ(ImageList_Add(owner.list, image, mask), 0);
    const QImage drawn = Drawn(owner.list, 0, ILD_TRANSPARENT);
    EXPECT_EQ(PixelAt(drawn, 5, 3), kBackground & 0xFFFFFF);
    EXPECT_EQ(PixelAt(drawn, 5, 8), kGreen & 0xFFFFFF);
    // ILD_MASK draws the mask itself: black where the picture shows.
    const QImage maskDrawn = Drawn(owner.list, 0, ILD_MASK);
    EXPECT_EQ(PixelAt(maskDrawn, 5, 3), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(maskDrawn, 5, 8), 0u);
    ::DeleteObject(image);
    ::DeleteObject(mask);
}

TEST(ImageList, DrawingStylesAndOverlays) {
    ListOwner owner(ImageList_Create(10, 10, ILC_COLOR24 | ILC_MASK, 0, 4));
    // Picture 0: red with a blue (transparent) hole at the top; picture 1: green in the bottom
    // right corner only, to serve as overlay 1.
    const HBITMAP strip = Strip(20, 10, [](int x, int y) {
        // x runs over the whole strip: below 10 is picture 0, and 17 and up is column 7 and up of
        // picture 1.
        if (x < 10) return y < 3 ? kBlue : kRed;
        return (x >= 17 && y >= 7) ? kGreen : kBlue;
    });
    ASSERT_EQ(ImageList_AddMasked(owner.list, strip, RGB(0, 0, 255)), 0);
    // Makes picture 1 overlay number 1. The style below names the overlay's number, not the
    // picture's index; 16 is beyond the 15 overlays a list can have.
    ASSERT_TRUE(ImageList_SetOverlayImage(owner.list, 1, 1));
    EXPECT_FALSE(ImageList_SetOverlayImage(owner.list, 1, 16));
    // Returns the colour set before, which is CLR_NONE in a new list. The yellow set here is what
    // ILD_NORMAL puts into the hole.
    EXPECT_EQ(ImageList_SetBkColor(owner.list, RGB(255, 255, 0)), CLR_NONE);

    const QRgb highlight = RgbOf(::GetSysColor(COLOR_HIGHLIGHT));
    // The average of two colours for each channel, rounded up: 255 and 0 give 128. The alpha byte
    // is cut off to match PixelAt.
    auto half = [&](QRgb a, QRgb b) {
        auto mix = [](int x, int y) { return (x + y + 1) / 2; };
        return QRgb(qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b))) &
                    0xFFFFFF);
    };
    struct Case {
        const char* name;
        UINT style;
        QRgb hole;    // (5, 2): transparent in the picture
        QRgb body;    // (3, 6): red in the picture
        QRgb corner;  // (9, 9): red, or the overlay's green
    } cases[] = {
        {"normal fills the hole with the background colour", ILD_NORMAL, 0xFFFF00, 0xFF0000,
         0xFF0000},
        {"transparent leaves the hole", ILD_TRANSPARENT, kBackground & 0xFFFFFF, 0xFF0000,
         0xFF0000},
        {"selected is blended with the highlight", ILD_TRANSPARENT | ILD_SELECTED,
         kBackground & 0xFFFFFF, half(kRed, highlight), half(kRed, highlight)},
        {"overlay one is drawn on top", ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1),
         kBackground & 0xFFFFFF, 0xFF0000, 0x00FF00},
    };
    // Picture 0 is drawn each time and only the style changes. The blend must leave the hole
    // alone, and the overlay may cover only its own green corner, so the body stays red.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = Drawn(owner.list, 0, c.style);
        EXPECT_EQ(PixelAt(image, 1 + 5, 1 + 2), c.hole);
        EXPECT_EQ(PixelAt(image, 1 + 3, 1 + 6), c.body);
        EXPECT_EQ(PixelAt(image, 1 + 9, 1 + 9), c.corner);
    }
    EXPECT_FALSE(ImageList_Draw(owner.list, 2, nullptr, 0, 0, ILD_NORMAL));
    ::DeleteObject(strip);
}

TEST(ImageList, PicturesKeepTheirPixelRatio) {
    // A 1-device-pixel checker at ratio 2 survives drawing into a backing image of ratio 2.
    ListOwner owner(ImageList_Create(4, 4, ILC_COLOR24, 0, 1));
    // 8 x 8 device pixels at ratio 2 are 4 x 4 logical ones, exactly one cell of the list.
    QImage source(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) source.setPixel(x, y, (x + y) % 2 ? kRed : kGreen);
    source.setDevicePixelRatio(2);
    const HBITMAP bitmap = CreateBitmapFromImage(source);
    ASSERT_EQ(ImageList_Add(owner.list, bitmap, nullptr), 0);
    QImage target(16, 16, QImage::Format_RGB32);
    target.fill(kBackground);
    target.setDevicePixelRatio(2);
    // The DC draws into target itself, so target has to outlive it and must have its ratio set by
    // now.
    const HDC dc = CreateImageDC(&target);
    ASSERT_TRUE(ImageList_Draw(owner.list, 0, dc, 2, 2, ILD_NORMAL));
    ::DeleteDC(dc);
    // The picture was drawn at logical (2, 2), device pixel (4, 4) at ratio 2. Scaling down to one
    // pixel per logical pixel and up again would lose the checker, so each device pixel is
    // compared.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.pixel(4 + x, 4 + y), (x + y) % 2 ? kRed : kGreen) << x << "," << y;
    ::DeleteObject(bitmap);
}

TEST(ImageList, RemovingMovesTheLaterPicturesDown) {
    ListOwner owner(ImageList_Create(10, 10, ILC_COLOR24, 0, 4));
    const QRgb colours[] = {kRed, kGreen, kBlue};
    const HBITMAP strip = Strip(30, 10, [&](int x, int) { return colours[x / 10]; });
    ASSERT_EQ(ImageList_Add(owner.list, strip, nullptr), 0);
    // The pictures are 0 to 2, so 3 is refused and must remove nothing; the count of 2 after the
    // next removal depends on it.
    EXPECT_FALSE(ImageList_Remove(owner.list, 3));
    EXPECT_TRUE(ImageList_Remove(owner.list, 1));
    EXPECT_EQ(ImageList_GetImageCount(owner.list), 2);
    // Index 1 was green; blue has moved into its place from index 2.
    EXPECT_EQ(PixelAt(Drawn(owner.list, 1, ILD_NORMAL), 5, 5), kBlue & 0xFFFFFF);
    EXPECT_TRUE(ImageList_RemoveAll(owner.list));
    EXPECT_EQ(ImageList_GetImageCount(owner.list), 0);
    ::DeleteObject(strip);
}

TEST(ImageList, TheSystemListHoldsEachThemeIconOnce) {
    const HIMAGELIST system = kovanta::ui::SystemSmallImageList();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system, kovanta::ui::SystemSmallImageList());
    // The list is shared by the whole process and may already hold icons, so the test counts from
    // here. The three names below must not have been asked for earlier in the same run, or fewer
    // than three are added.
    const int before = ImageList_GetImageCount(system);
    const int folder = kovanta::ui::SystemSmallIconIndex("folder");
    const int image = kovanta::ui::SystemSmallIconIndex("image-x-generic");
    const int unknown = kovanta::ui::SystemSmallIconIndex("no-such-icon-anywhere");
    EXPECT_EQ(kovanta::ui::SystemSmallIconIndex("folder"), folder);
    EXPECT_NE(folder, image);
    // Three new pictures for four requests: the second "folder" gets its old index back, and the
    // unknown name takes a place of its own.
    EXPECT_EQ(ImageList_GetImageCount(system), before + 3);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(system, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    // Every icon, the stand-in for a missing one too, draws something.
    for (int index : {folder, image, unknown}) {
        // 18 x 18 gives a 16 x 16 icon the same margin of one pixel that Drawn leaves by default.
        const QImage drawn = Drawn(system, index, ILD_TRANSPARENT, 18, 18);
        int inked = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) inked += PixelAt(drawn, x, y) != (kBackground & 0xFFFFFF);
        // Asks for a little more than nothing, 20 of the icon's 256 pixels, because the look
        // depends on the theme.
        EXPECT_GT(inked, 20) << index;
    }
    // The system's list is never destroyed, also not by a class-library wrapper.
    EXPECT_FALSE(ImageList_Destroy(system));
    {
        // Its scope ends before the last check, so the wrapper's destructor has run with the
        // system's list attached, and the count shows that the pictures are still there.
        CImageList wrapper;
        EXPECT_TRUE(wrapper.Attach(system));
    }
    EXPECT_EQ(ImageList_GetImageCount(system), before + 3);
}

}  // namespace
}  // namespace kovanta::test
