/*
 * Checks how an album page gets its cells, numbers and names them, finds neighbours among them,
 * and passes them to and from exchange items. A page is filled in one of two ways: BuildFromLayout
 * makes all cells from a layout at once, while LoadFromItem reads the page's own properties first
 * and SetCellFromItem then adds one cell per item. The small helpers make the places of a layout,
 * and FakeOwner supplies the paper size and records the changes a page reports. Expected values
 * come mostly from tables of cases, with a trace text where a failure would otherwise be hard to
 * place.
 */
#include "album/albumpage.h"
#include "album/exchangedata.h"
#include "album/layout.h"
#include "album/leadexception.h"
#include "album/pageowner.h"
#include "platform/core/cstring.h"
#include "sync/isyncmgr.h"
#include "tests/album/fakesyncmgr.h"
#include "tests/album/messagerecorder.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Gives pages a fixed paper and keeps each reported change without acting on it, so what a cell
// holds after a call is the page's own work.
class FakeOwner : public IPageOwner {
public:
    // The paper is reported upright whatever the page's orientation; the page swaps the sides
    // itself, so orientation 1 turns 8.5 x 11 into 11 x 8.5.
    void GetPaperSize(double& width, double& height) const override {
        width = paperWidth;
        height = paperHeight;
    }
    std::string GetAlbumTitle() const override { return "Album"; }
    void ChangeCell(int page, int cell, const std::string& path, BOOL setFile) override {
        // BOOL is an integer type, so it is reduced to bool here and any nonzero value compares
        // equal to true in the recorded tuples.
        changes.emplace_back(page, cell, path, bool(setFile));
    }
    double paperWidth = 8.5, paperHeight = 11;
    std::vector<std::tuple<int, int, std::string, bool>> changes;
};

// Sets only the text rectangle; a cell built from such a place answers true to IsTextPlace.
CLItem TextPlace(RECT r) {
    CExchangeItem item(XPID_IMAGE);
    item.GetProp(XPID_TEXTRECT).SetRect(r);
    return CLItem(item);
}

CLItem BothPlace(RECT image, RECT text) {
    CExchangeItem item(XPID_IMAGE);
    item.GetProp(XPID_IMAGERECT).SetRect(image);
    item.GetProp(XPID_TEXTRECT).SetRect(text);
    return CLItem(item);
}

// The all-zero second rectangle stands for having no text, which is what makes the cell an
// image-only place.
CLItem ImagePlace(RECT r) {
    return CLItem(r, RECT{0, 0, 0, 0});
}

// 2 x 2 cells with margins of 10 on a 200 x 200 layout, and the same without margins.
CLayout Grid(int margin) {
    // With a margin of 10, cell 0 spans 10 to 90 and cell 1 spans 110 to 190, a gap of 20 between
    // them. With a margin of 0 both meet at 100 and the outer cells lie on the layout's edges.
    const int m = margin, h = 100;
    // CLayout is given no count, so the default CLItem at the end is what closes the list. It
    // makes no cell, and every array of places needs it.
    const CLItem places[] = {ImagePlace({m, m, h - m, h - m}),
                             ImagePlace({h + m, m, 200 - m, h - m}),
                             ImagePlace({m, h + m, h - m, 200 - m}),
                             ImagePlace({h + m, h + m, 200 - m, 200 - m}), CLItem()};
    return CLayout(places, 200, 200);
}

// Builds the same three places in both orientations: only the paper turns, while the cells and the
// layout size stay as the layout gives them.
TEST(CAlbumPage, BuildFromLayout) {
    const CLItem places[] = {TextPlace({0, 0, 100, 20}),
                             BothPlace({0, 20, 50, 80}, {0, 80, 50, 100}),
                             ImagePlace({50, 20, 100, 100}), CLItem()};
    const CLayout layout(places, 100, 120);
    FakeOwner owner;
    struct Case {
        BYTE orientation;
        double width, height;
    } cases[] = {{0, 8.5, 11}, {1, 11, 8.5}};
    for (const Case& c : cases) {
        CAlbumPage page;
        page.BuildFromLayout(&layout, c.orientation, &owner);
        EXPECT_EQ(page.GetPaperWidth(), c.width);
        EXPECT_EQ(page.GetPaperHeight(), c.height);
        ASSERT_EQ(page.GetCellCount(), 3);
        EXPECT_EQ(page.GetPlaceCount(), 3);
        EXPECT_EQ(page.GetLayoutSize().cy, 120);
        EXPECT_TRUE(page.GetCell(0)->IsTextPlace());
        EXPECT_EQ(page.GetCell(0)->GetRect(CImageItem::RK_TEXT).bottom, 20);
        // The place with both an image and a text carries both bits of 0xC00.
        EXPECT_EQ(page.GetCell(1)->TestState(0xC00), 0xC00u);
        const RECT place = page.GetCell(1)->GetRect(CImageItem::RK_PLACE);
        EXPECT_EQ(place.top, 20);
        EXPECT_EQ(place.bottom, 100);  // the union of image and text
        EXPECT_TRUE(page.GetCell(2)->IsImagePlace());
        // The count runs over places that can hold an image, including those with a text as well.
        // Cell 0 is text only and is skipped, so image place 0 is cell 1 and image place 1 is cell
        // 2; past the last one the result is null.
        EXPECT_EQ(page.GetNthImagePlace(0), page.GetCell(1));
        EXPECT_EQ(page.GetNthImagePlace(1), page.GetCell(2));
        EXPECT_EQ(page.GetNthImagePlace(2), nullptr);
        EXPECT_EQ(page.GetCell(3), nullptr);
        EXPECT_EQ(page.GetCell(-1), nullptr);
    }
}

TEST(CAlbumPage, NamesAndIndexes) {
    const CLayout layout = Grid(10);
    CAlbumPage page;
    page.BuildFromLayout(&layout, 0);
    EXPECT_EQ(page.GetPaperWidth(), 1.0);  // no owner: no paper
    // Page indexes start at 0 and names at 1, so index 4 gives "Page 5". The index is also handed
    // down to the cells.
    page.SetPageIndex(0);
    EXPECT_EQ(page.GetName(), "Page 1");
    EXPECT_EQ(page.GetCell(3)->GetPageIndex(), 0);
    EXPECT_EQ(page.GetCell(3)->GetImageIndex(), 3);
    // The refresh bit is cleared first to show that setting the same index again leaves it clear,
    // and that only the real change from 0 to 4 sets it.
    page.SetState(CItem::ST_REFRESH, 0);
    page.SetPageIndex(0);
    EXPECT_FALSE(page.TestState(CItem::ST_REFRESH));
    page.SetPageIndex(4);
    EXPECT_TRUE(page.TestState(CItem::ST_REFRESH));
    EXPECT_EQ(page.GetName(), "Page 5");
    // Pages and cells must not share a unique id, so the page is compared with its own first cell.
    EXPECT_NE(page.GetUniqueId(), page.GetCell(0)->GetUniqueId());
}

// When no cell qualifies, the start index comes back, as for RIGHT from cell 1. A start outside
// the page gives 0 for a directional command such as RIGHT from 9, but END does not depend on the
// start and still finds cell 3 from -1.
TEST(CAlbumPage, FindNeighbourCell) {
    struct Case {
        int margin;
        int start;
        UINT command;
        // On equal distances the first cell wins. Without margins, cells 1 and 2 both start 100
        // from the origin and both end 100 from the far corner, so START and END each give 1.
        // Touching cells are skipped only by RIGHT and DOWN: LEFT from 1 still gives 0 and UP from
        // 3 still gives 1.
        int expected;
    } cases[] = {
        // Cells 0 1 / 2 3 with margins.
        {10, 3, ID_IMAGE_START, 0},
        {10, 0, ID_IMAGE_END, 3},
        {10, 0, ID_IMAGE_RIGHT, 1},
        {10, 1, ID_IMAGE_RIGHT, 1},
        {10, 1, ID_IMAGE_LEFT, 0},
        {10, 0, ID_IMAGE_DOWN, 2},
        {10, 3, ID_IMAGE_UP, 1},
        {10, 2, ID_IMAGE_TOP, 0},
        {10, 1, ID_IMAGE_BOTTOM, 3},
        {10, 0, ID_IMAGE_UP, 0},
        {10, 9, ID_IMAGE_RIGHT, 0},
        {10, -1, ID_IMAGE_END, 3},
        // The same without margins: the first cell at the origin and touching neighbours are at
        // distance 0, which never counts.
        {0, 3, ID_IMAGE_START, 1},
        {0, 0, ID_IMAGE_END, 1},
        {0, 0, ID_IMAGE_RIGHT, 0},
        {0, 1, ID_IMAGE_LEFT, 0},
        {0, 0, ID_IMAGE_DOWN, 0},
        {0, 3, ID_IMAGE_UP, 1},
        {0, 2, ID_IMAGE_RIGHT, 2},
        {0, 0, ID_IMAGE_LEFT, 0},
        {0, 2, ID_IMAGE_TOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("margin " + std::to_string(c.margin) + " start " + std::to_string(c.start) +
                     " command " + std::to_string(c.command));
        const CLayout layout = Grid(c.margin);
        CAlbumPage page;
        page.BuildFromLayout(&layout, 0);
        EXPECT_EQ(page.FindNeighbourCell(c.start, c.command), c.expected);
    }
}

TEST(CAlbumPage, FindNeighbourCellInAColumnAndOnAnEmptyPage) {
    // Four cells stacked: the farthest above and below, and the end cell far from the origin.
    const CLItem places[] = {ImagePlace({0, 0, 100, 250}), ImagePlace({0, 250, 100, 500}),
                             ImagePlace({0, 500, 100, 750}), ImagePlace({0, 750, 100, 1000}),
                             CLItem()};
    // The distances of 250 and more that count here exceed the page's width of 100, so the upper
    // limit cannot be the width alone.
    const CLayout column(places, 100, 1000);
    CAlbumPage page;
    page.BuildFromLayout(&column, 0);
    // BOTTOM and TOP jump to the farthest cell in their direction, not the next one, so they cross
    // the whole column.
    EXPECT_EQ(page.FindNeighbourCell(0, ID_IMAGE_BOTTOM), 3);
    EXPECT_EQ(page.FindNeighbourCell(3, ID_IMAGE_TOP), 0);
    // The touching cell below is at distance 0: the next one down is the nearest that counts.
    EXPECT_EQ(page.FindNeighbourCell(1, ID_IMAGE_DOWN), 3);
    // The last cell ends at the page's corner and the first starts at the origin.
    EXPECT_EQ(page.FindNeighbourCell(0, ID_IMAGE_END), 2);
    // Cell 0 is at distance 0 from the origin and drops out, which leaves cell 1 at 250 as the
    // nearest. END above works alike: cell 2 ends 250 short of the corner.
    EXPECT_EQ(page.FindNeighbourCell(3, ID_IMAGE_START), 1);

    // A page that was never built has no cells, and any start then gives 0.
    CAlbumPage empty;
    EXPECT_EQ(empty.FindNeighbourCell(5, ID_IMAGE_RIGHT), 0);
}

// Pins both limits, which are exclusive: a distance must be more than 1 and less than the page
// side, here 100.
TEST(CAlbumPage, FindNeighbourCellCountsDistancesAboveOneAndBelowThePageSide) {
    // Two cells on a 100 x 100 page.
    struct Case {
        const char* name;
        // The numbers sit on the limits. A cell at (60, 80) is exactly 100 from the origin and
        // does not count, while one at (1, 1) is about 1.41 away and does. In the TOP case the
        // cells touch but their top edges are 1 apart, so upwards the distance runs from top to
        // top. Corners at (10, 10) and (20, 20) are about 127 and 113 from the end corner, both
        // too far, so the start is kept.
        RECT first, second;
        int start;
        UINT command;
        int expected;
    } cases[] = {
        {"every cell at the origin", {0, 0, 50, 50}, {0, 0, 100, 100}, 1, ID_IMAGE_START, 1},
        {"a distance of exactly 1 does not count", {1, 0, 50, 50}, {1, 1, 50, 50}, 0,
         ID_IMAGE_START, 1},
        {"a distance of the page side does not count", {0, 0, 10, 10}, {60, 80, 70, 90}, 1,
         ID_IMAGE_START, 1},
        {"nothing near the end corner", {0, 0, 10, 10}, {0, 0, 20, 20}, 0, ID_IMAGE_END, 0},
        {"the end corner itself does not count", {0, 0, 90, 90}, {10, 10, 100, 100}, 1,
         ID_IMAGE_END, 0},
        {"farthest above at distance 1 does not count", {0, 99, 100, 100}, {0, 100, 100, 110},
         1, ID_IMAGE_TOP, 1},
        {"farthest below just over 1 counts", {0, 0, 100, 10}, {1, 11, 100, 20}, 0,
         ID_IMAGE_BOTTOM, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLItem places[] = {ImagePlace(c.first), ImagePlace(c.second), CLItem()};
        const CLayout layout(places, 100, 100);
        CAlbumPage page;
        page.BuildFromLayout(&layout, 0);
        EXPECT_EQ(page.FindNeighbourCell(c.start, c.command), c.expected);
    }
}

TEST(CAlbumPage, PutItemIntoCellFillsImagePlacesFromFileLists) {
    // The two text places come first so that image place numbers and cell numbers differ: file 0
    // belongs in cell 2 and file 1 in cell 3.
    const CLItem places[] = {TextPlace({0, 0, 100, 10}), TextPlace({0, 10, 100, 20}),
                             ImagePlace({0, 20, 50, 100}), ImagePlace({50, 20, 100, 100}),
                             CLItem()};
    const CLayout layout(places, 100, 100);
    FakeOwner owner;
    CAlbumPage page(&owner);
    page.BuildFromLayout(&layout, 0);
    page.SetPageIndex(7);
    // Selected beforehand to show that taking in a file drops the selection.
    page.GetCell(2)->SetState(CItem::ST_SEL, 1);

    CExchangeItem file(std::string_view("/pics/a.jpg"));
    // CF_HDROP marks the item as a plain file list, and that makes the index count image places
    // instead of cells.
    file.SetFormat(CF_HDROP);
    EXPECT_TRUE(page.PutItemIntoCell(&file, 0));
    EXPECT_EQ(page.GetCell(2)->GetFilePath(), "/pics/a.jpg");
    EXPECT_FALSE(page.GetCell(2)->TestState(CItem::ST_SEL));
    EXPECT_TRUE(page.GetCell(2)->TestState(CItem::ST_REFRESH));
    EXPECT_TRUE(page.PutItemIntoCell(&file, 1));
    EXPECT_FALSE(page.PutItemIntoCell(&file, 2));  // a third image place does not exist
    EXPECT_FALSE(page.PutItemIntoCell(&file, 4));  // beyond the places
    using Change = std::tuple<int, int, std::string, bool>;
    // The owner hears the real cell numbers 2 and 3, not the image place numbers 0 and 1, along
    // with an empty path. The two refused calls left no entry.
    EXPECT_EQ(owner.changes, (std::vector<Change>{{7, 2, "", true}, {7, 3, "", true}}));

    // Anything but a plain file list goes to the slot itself; a text item clears no image.
    CExchangeItem text(XPID_IMAGE);
    text.SetPlaceFlags(0x800);
    text.GetProp(XPID_DESCRIPTION).SetStr("Hello");
    text.GetProp(XPID_FONT1).SetFont(LOGFONT{});
    text.GetProp(XPID_TEXTHALIGN).SetInt(0);
    text.GetProp(XPID_LINESCOUNT).SetInt(2);
    text.GetProp(XPID_LINESCOUNTFIXED).SetInt(0);
    text.GetProp(XPID_TEXTCOLOR).SetDWord(255);
    // Index 1 now means cell 1 itself, a text place. The owner is told with a false last value,
    // unlike for the files above.
    EXPECT_TRUE(page.PutItemIntoCell(&text, 1));
    EXPECT_EQ(page.GetCell(1)->GetText(), "Hello");
    EXPECT_EQ(std::get<1>(owner.changes.back()), 1);
    EXPECT_FALSE(std::get<3>(owner.changes.back()));
    EXPECT_FALSE(page.PutItemIntoCell(nullptr, 0));

    // A file whose name is not valid UTF-8 is refused with one message and changes nothing.
    MessageRecorder recorder;
    const std::size_t changes = owner.changes.size();
    // The byte 0xFF cannot occur in UTF-8. The dot after it ends the hex escape, so the literal
    // holds just that one odd byte.
    CExchangeItem bad(std::string_view("/pics/b\xff.jpg"));
    bad.SetFormat(CF_HDROP);
    EXPECT_FALSE(page.PutItemIntoCell(&bad, 0));
    // Index 0 again means cell 2, which still has its first file: the name is checked before the
    // cell or the owner is touched.
    EXPECT_EQ(page.GetCell(2)->GetFilePath(), "/pics/a.jpg");
    EXPECT_EQ(owner.changes.size(), changes);
    EXPECT_EQ(recorder.texts.size(), 1u);
}

TEST(CAlbumPage, CountsAndStatistics) {
    const std::string file = kovanta::test::ScratchPath("stats.jpg");
    // The file is exactly 100 bytes long, so the sizes summed below are multiples of 100.
    kovanta::test::WriteFileBytes(file, std::string(100, 'x'));
    const CLItem places[] = {ImagePlace({0, 0, 10, 10}), ImagePlace({10, 0, 20, 10}),
                             TextPlace({0, 10, 20, 20}),
                             BothPlace({0, 20, 10, 30}, {10, 20, 20, 30}), CLItem()};
    const CLayout layout(places, 20, 30);
    CAlbumPage page;
    page.BuildFromLayout(&layout, 0);
    // Cells 0 and 3 share one file, and cell 1 stays an image place without a path. The expected
    // counts rest on this mix.
    page.GetCell(0)->SetFilePath(file);
    page.GetCell(3)->SetFilePath(file);
    page.SetCellsState(CItem::ST_SEL | CItem::ST_EXISTS, TRUE);
    struct Case {
        // With both bits in the mask cell 1 drops out, since it is image-only and has no path;
        // cells 0, 2 and 3 remain.
        UINT mask;
        int count;
    } cases[] = {
        {CItem::ST_SEL, 4},                     // image, text and image-and-text places
        {CItem::ST_SEL | CItem::ST_EXISTS, 3},  // image-only places only with a path
        {CItem::ST_FOC, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(page.CountCells(c.mask), c.count) << c.mask;

    // The odd starting values show that every output is assigned, not added to or left alone.
    int count = -5, last = -5;
    double selected = -1, total = -1;
    // Cells 0, 1 and 2 stay selected, so the count is 3 and the last selected index is 2. Of these
    // only cell 0 has a file, giving 100 selected, while the total also takes in the unselected
    // cell 3 and comes to 200.
    page.GetCell(3)->SetState(CItem::ST_SEL, 0);
    page.GetImageStats(&count, &selected, &total, &last);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(selected, 100.0);
    EXPECT_EQ(total, 200.0);
    EXPECT_EQ(last, 2);

    // Clearing the exists bit drops the selection of cells without a path.
    page.SetCellsState(CItem::ST_EXISTS, FALSE);
    EXPECT_TRUE(page.GetCell(0)->TestState(CItem::ST_SEL));
    EXPECT_FALSE(page.GetCell(1)->TestState(CItem::ST_SEL));
    EXPECT_FALSE(page.GetCell(2)->TestState(CItem::ST_SEL));

    // Sets the exists bits afresh from the files on disk after they were cleared above.
    page.RecheckCellFiles();
    EXPECT_TRUE(page.GetCell(0)->TestState(CItem::ST_EXISTS));
    EXPECT_TRUE(page.GetCell(1)->TestState(CItem::ST_EXISTS));  // no path: nothing is missing

    FakeSyncMgr sync;
    page.AddPathsToSyncMgr(&sync);
    // Only cells with a path are handed over, and a file used by two cells is named twice. Both
    // names go out in a single publishing.
    EXPECT_EQ(sync.names, (std::vector<std::string>{file, file}));
    EXPECT_EQ(sync.published, std::vector<std::size_t>{2});
    page.AddPathsToSyncMgr(nullptr);
}

// Letter case does not matter, and a word that is neither orientation, including the empty one,
// means portrait. "Quer" is such a word here because no other language is active.
TEST(CAlbumPage, OrientationTexts) {
    struct Case {
        const char* text;
        BYTE landscape;
    } cases[] = {{"Landscape", 1}, {"landscape", 1}, {"LANDSCAPE", 1}, {"Portrait", 0},
                 {"portrait", 0},  {"Quer", 0},      {"", 0}};
    FakeOwner owner;
    for (const Case& c : cases) {
        CExchangeItem item(XPID_PAGE);
        // A usable layout size is needed, or LoadFromItem throws before the orientation counts.
        // The place count can be absent, as it is read after the orientation.
        item.GetProp(XPID_LAYOUTSIZE).SetSize(300, 200);
        item.GetProp(XPID_ORIENTATION).SetStr(c.text);
        CAlbumPage page(&owner);
        page.LoadFromItem(&item);
        EXPECT_EQ(page.GetOrientation(), c.landscape) << c.text;
        EXPECT_EQ(page.GetPaperWidth(), c.landscape ? 11 : 8.5) << c.text;
    }
}

// A language whose words for the orientations differ from the English ones.
bool GermanWords(UINT id, std::string& out) {
    if (id == 61375) out = "Querformat";
    if (id == 61376) out = "Hochformat";
    // Other ids are reported as not found, with the output left as it was.
    return id == 61375 || id == 61376;
}

TEST(CAlbumPage, OrientationWordsOfEnglishAndTheActiveLanguage) {
    // The loader is shared by the whole program. All results are therefore gathered while it is
    // active and compared only after it has been reset.
    kovanta::SetStringLoader(GermanWords);
    FakeOwner owner;
    const CLItem places[] = {ImagePlace({0, 0, 10, 10}), CLItem()};
    const CLayout layout(places, 10, 10);
    CAlbumPage landscape(&owner);
    landscape.BuildFromLayout(&layout, 1);
    CExchangeItem written(XPID_PAGE);
    landscape.StorePageProps(&written);
    struct Case {
        // Reading accepts the words of both languages in any letter case, so an album written
        // under one language opens under the other.
        const char* text;
        BYTE landscape;
    } cases[] = {
        {"Querformat", 1}, {"querFORMAT", 1}, {"Landscape", 1}, {"Hochformat", 0}, {"Portrait", 0}};
    std::vector<BYTE> read;
    for (const Case& c : cases) {
        CExchangeItem item(XPID_PAGE);
        item.GetProp(XPID_LAYOUTSIZE).SetSize(10, 10);
        item.GetProp(XPID_ORIENTATION).SetStr(c.text);
        CAlbumPage page(&owner);
        page.LoadFromItem(&item);
        read.push_back(page.GetOrientation());
    }
    kovanta::SetStringLoader(nullptr);
    // The active language's word is still what is written.
    EXPECT_EQ(written.GetProp(XPID_ORIENTATION).GetStr(), "Querformat");
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], cases[i].landscape) << cases[i].text;
}

// A width or height of zero or less and a negative place count throw, but a page with no places at
// all is valid.
TEST(CAlbumPage, LoadFromItemRefusesUnusableSizes) {
    struct Case {
        SIZE size;
        int places;
        bool throws;
    } cases[] = {
        {{300, 200}, 4, false}, {{0, 200}, 4, true},    {{300, -1}, 4, true},
        {{300, 200}, -1, true}, {{300, 200}, 0, false},
    };
    for (const Case& c : cases) {
        CExchangeItem item(XPID_PAGE);
        item.GetProp(XPID_LAYOUTSIZE).SetSize(c.size);
        item.GetProp(XPID_ORIENTATION).SetStr("Portrait");
        item.GetProp(XPID_PLACECOUNT).SetInt(c.places);
        CAlbumPage page;
        if (c.throws) {
            EXPECT_THROW(page.LoadFromItem(&item), CLeadException) << c.size.cx << " " << c.places;
        } else {
            page.LoadFromItem(&item);
            EXPECT_EQ(page.GetPlaceCount(), c.places);
        }
    }
    // A property error ends the reading; what was read stays.
    CExchangeItem partial(XPID_PAGE);
    partial.GetProp(XPID_LAYOUTSIZE).SetSize(50, 60);
    // The orientation is read as a string, so an integer here is a property error. It comes after
    // the size and before the place count, which is why the width of 50 is kept and the count
    // stays 0. Unlike a bad size, this error does not leave LoadFromItem as an exception.
    partial.GetProp(XPID_ORIENTATION).SetInt(1);
    partial.GetProp(XPID_PLACECOUNT).SetInt(3);
    CAlbumPage page;
    page.LoadFromItem(&partial);
    EXPECT_EQ(page.GetLayoutSize().cx, 50);
    EXPECT_EQ(page.GetPlaceCount(), 0);
}

TEST(CAlbumPage, StoreAndLoadRoundTrip) {
    const CLItem places[] = {ImagePlace({0, 0, 100, 100}), TextPlace({100, 0, 200, 100}),
                             ImagePlace({0, 100, 200, 200}), CLItem()};
    const CLayout layout(places, 200, 200);
    FakeOwner owner;
    CAlbumPage page(&owner);
    page.BuildFromLayout(&layout, 1);
    page.SetPageIndex(2);
    page.GetCell(0)->SetFilePath("/pics/one.jpg");
    page.GetCell(0)->SetImageRotation(90);
    page.GetCell(1)->SetText("A text");
    page.GetCell(2)->SetFilePath("/pics/two.jpg");
    page.GetCell(2)->SetImageSizing(8);

    CExchangeData stored(XCHG_FMT_RAW);
    page.StoreToExchange(&stored);
    // One page item followed by one item for each of the three cells.
    ASSERT_EQ(stored.GetCount(), 4);
    // Through the bytes of the album file, with one property broken in the middle of the second
    // cell and one Image element more than the page has places.
    std::string text = stored.WriteText();
    const std::string align = "<TextHAlign>1</TextHAlign>";
    // The search starts from the second cell's text because other cells can hold the same
    // alignment element; a search from the top could break the wrong cell.
    const std::size_t second = text.find("A text");
    ASSERT_NE(second, std::string::npos);
    const std::size_t at = text.find(align, second);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, align.size());  // a missing property is the reader's property error
    const std::size_t end = text.rfind("</Page>");
    // Put in before the closing tag so that the extra image belongs to the page and is read as its
    // fourth cell, the fifth item in all.
    text.insert(end, "<Image><FilePath>/pics/extra.jpg</FilePath></Image>");

    CExchangeData read(0);
    read.SetFormat(0);  // an album file's items are not a plain file list
    read.ReadText(text);
    ASSERT_EQ(read.GetCount(), 5);
    CAlbumPage loaded(&owner);
    // The page item must be loaded before any cell, since it brings the place count that
    // SetCellFromItem checks indexes against.
    loaded.LoadFromItem(&read.GetAt(0));
    loaded.SetPageIndex(2);
    EXPECT_EQ(loaded.GetOrientation(), 1);
    EXPECT_EQ(loaded.GetPlaceCount(), 3);
    EXPECT_EQ(loaded.GetLayoutSize().cx, 200);
    EXPECT_EQ(loaded.GetPaperWidth(), 11);
    std::vector<bool> taken;
    // Item 0 is the page, so item i fills cell i - 1. The damaged second cell is still accepted;
    // only index 3 is refused, being outside the 3 places.
    for (int i = 1; i < read.GetCount(); ++i)
        taken.push_back(loaded.SetCellFromItem(&read.GetAt(i), i - 1));
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, false}));
    ASSERT_EQ(loaded.GetCellCount(), 3);

    const CImageItem* one = loaded.GetCell(0);
    EXPECT_EQ(one->GetFilePath(), "/pics/one.jpg");
    EXPECT_EQ(one->GetImageRotation(), 90);
    EXPECT_TRUE(one->IsImagePlace());
    EXPECT_EQ(one->GetRect(CImageItem::RK_PLACE).right, 100);
    EXPECT_EQ(one->GetPageIndex(), 2);
    const CImageItem* two = loaded.GetCell(1);
    EXPECT_EQ(two->GetText(), "A text");
    EXPECT_EQ(two->GetImageRotation(), 0);  // after the broken property: not read
    // What makes a cell a text place was also behind the broken property and so is missing,
    // although its text came before and survived.
    EXPECT_FALSE(two->IsTextPlace());
    const CImageItem* three = loaded.GetCell(2);
    EXPECT_EQ(three->GetImageSizing(), 8);
    EXPECT_EQ(three->GetRect(CImageItem::RK_IMAGE).bottom, 200);
    EXPECT_EQ(three->GetImageIndex(), 2);

    // Written again, the page gives the same items.
    CExchangeData again(XCHG_FMT_RAW);
    loaded.StoreToExchange(&again);
    EXPECT_EQ(again.GetCount(), 4);
    EXPECT_EQ(again.GetAt(0).GetProp(XPID_ORIENTATION).GetStr(), "Landscape");
    EXPECT_EQ(again.GetAt(0).GetProp(XPID_PLACECOUNT).GetInt(), 3);
}

// Filling cell 2 of a page without cells grows it to three, not to the full place count of 4.
TEST(CAlbumPage, SetCellFromItemMakesMissingCells) {
    CExchangeItem pageItem(XPID_PAGE);
    pageItem.GetProp(XPID_LAYOUTSIZE).SetSize(100, 100);
    pageItem.GetProp(XPID_ORIENTATION).SetStr("Portrait");
    pageItem.GetProp(XPID_PLACECOUNT).SetInt(4);
    CAlbumPage page;
    page.LoadFromItem(&pageItem);
    CExchangeItem cell(std::string_view("/p/x.jpg"));
    EXPECT_TRUE(page.SetCellFromItem(&cell, 2));
    // The slots before it hold default cells, so that writing the page never meets a hole.
    ASSERT_EQ(page.GetCellCount(), 3);
    EXPECT_EQ(page.GetCell(0)->GetFilePath(), "");
    EXPECT_EQ(page.GetCell(2)->GetFilePath(), "/p/x.jpg");
    CExchangeData data(XCHG_FMT_RAW);
    page.StoreToExchange(&data);
    // The page item and the three existing cells; the fourth place has no cell and writes nothing.
    EXPECT_EQ(data.GetCount(), 4);
    EXPECT_FALSE(page.SetCellFromItem(&cell, -1));
}

}  // namespace
