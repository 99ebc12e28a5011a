/*
 * Covers reading page layouts from XML, scaling their places, filtering them by paper and
 * orientation, and drawing previews. List tests that need data write a small file to scratch
 * space, let CLayoutList read it, and then address layouts by their position in the file.
 * Filtering returns those same positions, while previews are numbered separately. CLayout is also
 * tested directly, built from a table of places or from an exchange item.
 */
#include "album/layout.h"
#include "album/exchangedata.h"
#include "album/layoutlist.h"
#include "platform/gdi/dc.h"
#include "tests/album/messagerecorder.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

constexpr char kDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>";

// Puts the XML declaration in front of the body and returns the path to hand to the reader. The
// body may hold several top-level elements, so these files need not have the single root that XML
// normally requires.
std::string WriteLayoutFile(const std::string& name, const std::string& body) {
    const std::string path = kovanta::test::ScratchPath(name);
    kovanta::test::WriteFileBytes(path, kDeclaration + body);
    return path;
}

// Places follow the closing Layout tag as siblings, not children, so only their order ties them to
// a layout. The arguments go in unescaped: a name containing & or < would change the markup.
std::string LayoutXml(const std::string& name, const std::string& size, const std::string& paper,
                      const std::string& images, const std::string& orientation = "Portrait") {
    return "<Layout><Name>" + name + "</Name><Size>" + size + "</Size><Orientation>" + orientation +
           "</Orientation><PaperType>" + paper + "</PaperType></Layout>" + images;
}

constexpr char kOneImage[] = "<Image><ImageRect>10 10 90 90</ImageRect></Image>";

TEST(CLayout, Construction) {
    const CLayout empty;
    EXPECT_EQ(empty.GetSize().cx, 100);
    EXPECT_EQ(empty.GetSize().cy, 100);
    EXPECT_TRUE(empty.HasNoPlaces());
    EXPECT_FALSE(empty.IsLandscape());

    // The default CLItem at the end terminates the table and is not a place, which is why three
    // entries give a count of 2.
    const CLItem places[] = {CLItem(RECT{0, 0, 50, 50}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{50, 0, 100, 50}, RECT{50, 50, 100, 60}), CLItem()};
    const CLayout fixed(places, 150, 100);
    EXPECT_EQ(fixed.GetPlaceCount(), 2);
    EXPECT_TRUE(fixed.IsLandscape());
    EXPECT_TRUE(fixed.GetPlace(1).IsImage());  // the rectangle constructor makes image places
    // An index past the last place yields an empty place, so the caller gets something it can test
    // with IsEmpty.
    EXPECT_TRUE(fixed.GetPlace(5).IsEmpty());
}

TEST(CLayout, ReadsLayoutsAndPlaces) {
    CLayoutList list;
    list.ReadLayoutFile(WriteLayoutFile(
        "layouts.xml",
        kOneImage +  // before any layout: ignored
            LayoutXml("Wide", "150 100", "A4",
                      "<Image><TextRect>0 0 10 10</TextRect></Image>"
                      "<Image><ImageRect>1 2 3 4</ImageRect><TextRect>5 6 7 8</TextRect></Image>"
                      "<Image></Image>",
                      "Portrait") +
            LayoutXml("Square", "100 100", "letter", kOneImage, "Landscape") +
            "<Layout><Name>No size</Name><PaperType>A4</PaperType></Layout>" + kOneImage +
            LayoutXml("Zero", "0 100", "A4", kOneImage)));
    // Wide, Square, No size and Zero each take a slot. The assertion stops the test here if one is
    // absent, because the lookups below depend on these positions.
    ASSERT_EQ(list.GetCount(), 4);

    const CLayout* wide = list.GetLayout(0);
    EXPECT_EQ(wide->GetName(), "Wide");
    EXPECT_EQ(wide->GetLabel(), "A4");
    EXPECT_TRUE(wide->IsLandscape());     // the size decides, not the Orientation text
    ASSERT_EQ(wide->GetPlaceCount(), 2);  // the empty Image element adds no place
    EXPECT_TRUE(wide->GetPlace(0).IsText());
    const CLItem& both = wide->GetPlace(1);
    // IsImage and IsText each mean "only that kind". A place with both rectangles answers false to
    // both, and its flags show 0x400 for the image and 0x800 for the text, together 0xC00.
    EXPECT_FALSE(both.IsImage());
    EXPECT_FALSE(both.IsText());
    EXPECT_EQ(both.GetFlags(), 0xC00u);
    EXPECT_EQ(both.GetTextRect().right, 7);

    // Landscape needs a width greater than the height; 100 by 100 does not qualify, even with
    // Landscape in the file.
    EXPECT_FALSE(list.GetLayout(1)->IsLandscape());
    // A malformed layout still takes its place in the list, with the places that follow it.
    const CLayout* noSize = list.GetLayout(2);
    EXPECT_EQ(noSize->GetName(), "No size");
    EXPECT_EQ(noSize->GetSize().cx, 100);
    EXPECT_EQ(noSize->GetPlaceCount(), 1);
    // A size of 0 is refused: places would be scaled by its inverse.
    const CLayout* zero = list.GetLayout(3);
    EXPECT_EQ(zero->GetSize().cx, 100);
    EXPECT_EQ(zero->GetLabel(), "");
}

// An orientation held as an integer makes the load fail before the name is stored, so the layout
// still has its blank name. The same object loads once the property is text, and 200 by 100 then
// makes it landscape despite the word Portrait.
TEST(CLayout, LoadFromItemNeedsATextOrientation) {
    CExchangeItem item(XPID_LAYOUT);
    item.GetProp(XPID_NAME).SetStr("L");
    item.GetProp(XPID_SIZE).SetSize(200, 100);
    item.GetProp(XPID_PAPERTYPE).SetStr("A4");
    item.GetProp(XPID_ORIENTATION).SetInt(1);
    CLayout layout;
    EXPECT_FALSE(layout.LoadFromItem(item));
    EXPECT_EQ(layout.GetName(), "");
    item.GetProp(XPID_ORIENTATION).SetStr("Portrait");
    EXPECT_TRUE(layout.LoadFromItem(item));
    EXPECT_TRUE(layout.IsLandscape());
}

TEST(CLayout, GetScaledPlaceRect) {
    const CLItem places[] = {CLItem(RECT{3, 3, 7, 7}, RECT{-3, 10, 20, 21}), CLItem()};
    const CLayout layout(places, 100, 100);
    // Each edge is multiplied by its axis scale and cut toward zero: 7 * 0.5 = 3.5 gives 3, and -3
    // * 0.5 = -1.5 gives -1, where rounding down would give -2. With both kind bits set, the image
    // rectangle is used. Clamping matters because converting an out-of-range double to int is
    // undefined in C++.
    struct Case {
        UINT which;
        double sx, sy;
        RECT expected;
    } cases[] = {
        {0x400, 0.5, 0.5, {1, 1, 3, 3}},
        {0, 0.5, 0.5, {1, 1, 3, 3}},         // 0 means the image rectangle
        {0x800, 0.5, 0.5, {-1, 5, 10, 10}},  // toward zero
        {0xC00, 2.0, 1.0, {6, 3, 14, 7}},
        {0x400, 1e12, 1e12, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},  // clamped, never overflowing
    };
    for (const Case& c : cases) {
        const RECT r = layout.GetScaledPlaceRect(0, c.which, c.sx, c.sy);
        EXPECT_EQ(r.left, c.expected.left) << c.which << " " << c.sx;
        EXPECT_EQ(r.top, c.expected.top) << c.which;
        EXPECT_EQ(r.right, c.expected.right) << c.which;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.which;
    }
}

TEST(CLayoutList, Filters) {
    CLayoutList list;
    list.ReadLayoutFile(
        WriteLayoutFile("filters.xml", LayoutXml("P A4", "80 100", "A4", kOneImage) +
                                           LayoutXml("P a4", "80 100", "a4", kOneImage) +
                                           LayoutXml("P letter", "80 100", "letter", kOneImage) +
                                           LayoutXml("L A4", "100 80", "A4", kOneImage) +
                                           LayoutXml("P empty", "80 100", "A4", "")));
    // A nonzero size only switches the paper filter on; the name then decides, ignoring case. That
    // is why 8.5 by 11 with "legal" shows nothing, and why A4 finds both "A4" and "a4".
    // Orientation 0 selects portrait and 1 landscape. Layout 4 has no places and is not shown in
    // any case.
    struct Case {
        double width, height;
        const char* paper;
        int orientation;
        std::vector<int> shown;
    } cases[] = {
        {0, 0, "A4", 0, {0, 1, 2}},  // no paper filter: every portrait layout with places
        {8.268, 11.693, "A4", 0, {0, 1}},   {8.268, 11.693, "A4", 1, {3}},
        {8.5, 11, "LETTER", 0, {2}},        {8.5, 11, "legal", 0, {}},
        {0.001, 0.001, "A4", 0, {0, 1, 2}},  // a size that truncates to 0 x 0 sets no filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.orientation));
        // The list keeps its filters between cases, so every pass sets the size, name and
        // orientation again.
        list.SetPaperFilter(c.width, c.height);
        list.SetPaperName(c.paper);
        list.SetOrientationFilter(c.orientation);
        list.SetOrientationFilter(-1);  // keeps the filter
        EXPECT_EQ(list.GetShownLayouts(), c.shown);
    }
}

TEST(CLayoutList, DataFileBesideTheProgramWins) {
    const std::string program = kovanta::test::ScratchPath("install/lib/kovanta");
    kovanta::test::WriteFileBytes(program + "/../Layouts.xml", "parent");
    // This check has to run before the file beside the program is written, since that one takes
    // precedence from then on. The returned path keeps its "/../" part unresolved.
    EXPECT_EQ(CLayoutList::FindDataFile(program, "Layouts.xml"), program + "/../Layouts.xml");
    kovanta::test::WriteFileBytes(program + "/Layouts.xml", "beside");
    EXPECT_EQ(CLayoutList::FindDataFile(program, "Layouts.xml"), program + "/Layouts.xml");
    // Missing in both: the parent's path, whose read then fails.
    EXPECT_EQ(CLayoutList::FindDataFile(program, "Other.xml"), program + "/../Other.xml");
}

TEST(CLayoutList, LoadingWithoutAFileFailsAndStaysNotLoaded) {
    CLayoutList list;
    EXPECT_THROW(list.LoadLayouts(), std::system_error);
    // A failed read must not count as loaded, unlike a file that reads well but holds no layouts,
    // which does.
    EXPECT_FALSE(list.IsLoaded());
}

TEST(CLayoutList, PreviewsOfLayoutsWithPlaces) {
    CLayoutList list;
    list.ReadLayoutFile(WriteLayoutFile(
        "previews.xml", LayoutXml("Empty", "100 100", "A4", "") +
                            LayoutXml("Half", "200 100", "A4",
                                      "<Image><ImageRect>100 0 200 100</ImageRect></Image>")));
    list.CreatePreviews();
    list.CreatePreviews();  // once
    ASSERT_EQ(list.GetPreviewCount(), 1);
    // Layouts without places get no preview, so the two numberings drift apart: layout 1 owns
    // preview 0.
    EXPECT_EQ(list.GetLayout(1)->GetPreviewIndex(), 0);
    const QImage* image = kovanta::BitmapImage(list.GetPreview(0));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 80);
    // QImage pixels carry alpha in the top byte; the mask leaves only the colour to compare.
    const auto at = [image](int x, int y) { return image->pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 40), 0x000000u);   // the black border
    EXPECT_EQ(at(20, 40), 0xFFFFFFu);  // white paper on the left half
    // The 200-wide layout is drawn 80 pixels wide, so sx = 80 / 200 = 0.4 and the place from 100
    // to 200 covers x from 40 to 80.
    EXPECT_EQ(at(60, 40), 0x636363u);  // the grey place on the right half (sx 0.4)
    EXPECT_EQ(list.GetPreview(1), nullptr);
}

TEST(CLayoutList, EmptyFileShowsTheMessageOnce) {
    MessageRecorder recorder;
    CLayoutList list;
    // An Image with no layout before it is dropped, so this file reads without error and still
    // leaves the list empty.
    const std::string path = WriteLayoutFile("empty.xml", "<Image></Image>");
    list.LoadLayoutFile(path);
    EXPECT_TRUE(list.IsLoaded());
    list.LoadLayoutFile(path);
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"Layout List is Empty!"});
}

}  // namespace
