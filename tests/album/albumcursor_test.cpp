/*
 * Drives CAlbumCursor over small lists of real album pages and checks the page and cell index, the
 * mode and the state snapshots it ends up with. FakeItemList builds its pages from one test
 * layout, answers the selection counts from their states and records the masks it was asked for.
 * Tests that need pages make their own list and then create cursors that point to it, so the list
 * is declared first and outlives them.
 */
#include "album/albumcursor.h"
#include "album/albumpage.h"
#include "album/imageitem.h"
#include "album/layout.h"
#include "tests/album/albumdocfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The view's item list over pages of the test layout (two image places, then a text place).
class FakeItemList : public IAlbumItemList {
public:
    explicit FakeItemList(int pages) {
        layout_ = MakeTestLayout();
        for (int i = 0; i < pages; ++i) {
            pages_.push_back(std::make_unique<CAlbumPage>());
            pages_.back()->BuildFromLayout(layout_.get(), 0);
            pages_.back()->SetPageIndex(i);
        }
    }
    int GetItemCount() const override { return int(pages_.size()); }
    // An index outside the list gives null. A cursor may stand on the place past the last page,
    // such as 4 in a list of four, where no page exists.
    CAlbumPage* GetItem(int i) const override {
        return i >= 0 && i < GetItemCount() ? pages_[std::size_t(i)].get() : nullptr;
    }
    int CountSelectedPages(DWORD mask) const override {
        pageMasks.push_back(mask);
        int n = 0;
        // A page counts once however many bits of the mask it has: with ST_SEL | ST_FOC, one
        // selected page and one focused page make 2.
        for (const auto& page : pages_) n += page->TestState(mask) ? 1 : 0;
        return n;
    }
    int CountSelectedCells(DWORD mask) const override {
        cellMasks.push_back(mask);
        int n = 0;
        for (const auto& page : pages_) n += page->CountCells(mask);
        return n;
    }
    // Mutable because the counting methods are const. Masks are appended in call order, so
    // comparing a whole vector also checks how often the list was asked.
    mutable std::vector<DWORD> pageMasks, cellMasks;

private:
    // Declared before pages_ and so destroyed after them, since the pages were built from a raw
    // pointer to this layout.
    std::unique_ptr<CLayout> layout_;
    std::vector<std::unique_ptr<CAlbumPage>> pages_;
};

TEST(AlbumCursor, IndexesAreClampedBelowAndToThePlacePastTheLastPage) {
    FakeItemList view(4);
    struct Case {
        int asked, page, cell;
    };
    // Four pages have indexes 0 to 3, and 4 is the place behind them. Asking for 7 gives page 4
    // but cell 7, because the cell index has no upper bound here. -1 stays as "none", while -5
    // becomes 0.
    for (const Case c :
         {Case{-5, 0, 0}, Case{-1, -1, -1}, Case{2, 2, 2}, Case{4, 4, 4}, Case{7, 4, 7}}) {
        CAlbumCursor cursor(&view, POINT{0, 0});
        cursor.SetPageIndex(c.asked);
        cursor.SetImageIndex(c.asked);
        EXPECT_EQ(cursor.GetPageIndex(), c.page) << c.asked;
        EXPECT_EQ(cursor.GetImageIndex(), c.cell) << c.asked;
    }
    CAlbumCursor free;
    free.SetPageIndex(50);
    EXPECT_EQ(free.GetPageIndex(), 50) << "without a view nothing bounds the index";
    EXPECT_EQ(free.GetModeFlags(), DWORD(CItem::HT_IMAGE));
}

TEST(AlbumCursor, PageNavigationWrapsOrClamps) {
    struct Case {
        int pages, from;
        UINT command;
        BOOL wrap;
        int expected;
    };
    // From page 3 of 4, NEXT gives 0 with wrapping and 3 without. An image command leaves the page
    // index alone, and an empty list keeps -1 with or without wrapping.
    const Case cases[] = {
        {4, 3, ID_PAGE_NEXT, TRUE, 0},     {4, 3, ID_PAGE_NEXT, FALSE, 3},
        {4, 1, ID_PAGE_NEXT, FALSE, 2},    {4, 0, ID_PAGE_PREV, FALSE, 0},
        {4, 0, ID_PAGE_PREV, TRUE, 3},     {4, 2, ID_PAGE_PREV, TRUE, 1},
        {4, 2, ID_PAGE_FIRST, FALSE, 0},   {4, 1, ID_PAGE_LAST, TRUE, 3},
        {4, 2, ID_IMAGE_LEFT, TRUE, 2},    {0, -1, ID_PAGE_NEXT, TRUE, -1},
        {0, -1, ID_PAGE_FIRST, FALSE, -1},
    };
    for (const Case& c : cases) {
        FakeItemList view(c.pages);
        CAlbumCursor cursor(&view, c.from, -1);
        EXPECT_EQ(cursor.OnNavigate(c.command, c.wrap), c.expected)
            << c.pages << " pages, from " << c.from << ", command " << c.command;
    }
    CAlbumCursor free;
    EXPECT_EQ(free.OnNavigate(ID_PAGE_NEXT, TRUE), -1) << "a free cursor stays where it is";
}

TEST(AlbumCursor, NavigateMovesToAnotherPageInPageModeOrToANeighbourCell) {
    FakeItemList view(3);
    CAlbumCursor cursor(&view, 0, 0);
    cursor.SetMode(CItem::HT_IMAGE);

    const CAlbumCursor right = cursor.Navigate(ID_IMAGE_RIGHT, FALSE);
    EXPECT_EQ(right.GetPageIndex(), 0);
    EXPECT_EQ(right.GetImageIndex(), 1);
    EXPECT_EQ(right.GetModeFlags(), DWORD(CItem::HT_IMAGE));
    EXPECT_EQ(view.GetItem(0)->GetFlags() & CItem::HT_MASK, DWORD(CItem::HT_ITEM | CItem::HT_PAGE));
    // The snapshot is a copy of the page's flags as they stand after the move.
    EXPECT_EQ(right.GetPageSnapshot(), view.GetItem(0)->GetFlags());

    // A page command drops the cell even when it starts in image mode, so the current item becomes
    // the page itself.
    const CAlbumCursor next = cursor.Navigate(ID_PAGE_NEXT, FALSE);
    EXPECT_EQ(next.GetPageIndex(), 1);
    EXPECT_EQ(next.GetImageIndex(), -1);
    EXPECT_EQ(next.GetModeFlags(), DWORD(CItem::HT_PAGE));
    EXPECT_EQ(next.GetCell(), nullptr);
    EXPECT_EQ(next.GetCurrentItem(), view.GetItem(1));
    EXPECT_EQ(cursor.GetPageIndex(), 0) << "the cursor itself does not move";
}

TEST(AlbumCursor, CompareTargetTestsWhatTheMaskSelects) {
    FakeItemList view(3);
    // The tail bits go into the cursor's own snapshots, not into the pages, so cursors on one page
    // can differ in them.
    auto at = [&](int page, int cell, POINT anchor, DWORD pageSnap, DWORD cellSnap) {
        CAlbumCursor c(&view, anchor);
        c.SetPageIndex(page);
        c.SetImageIndex(cell);
        c.SetPageSnapshot(pageSnap);
        c.SetCellSnapshot(cellSnap);
        return c;
    };
    const CAlbumCursor base = at(1, 1, POINT{100, 100}, 0, 0);
    struct Case {
        const char* what;
        CAlbumCursor other;
        DWORD mask;
        BOOL expected;
    };
    const DWORD PAGE = CItem::HT_PAGE, IMAGE = CItem::HT_IMAGE, TAIL = CItem::HT_TAIL;
    // TAIL compares the page snapshots when PAGE is asked and the cell snapshots when IMAGE is.
    // With mask 0x800000 the anchors decide: (110, 90) is 10 from (100, 100) on both axes and
    // gives FALSE, (111, 100) is 11 away on one and gives TRUE.
    const Case cases[] = {
        {"same page and cell", at(1, 1, POINT{0, 0}, 0, 0), PAGE | IMAGE, TRUE},
        {"other cell", at(1, 2, POINT{0, 0}, 0, 0), PAGE | IMAGE, FALSE},
        {"image alone needs the same page", at(2, 1, POINT{0, 0}, 0, 0), IMAGE, FALSE},
        {"page alone ignores the cell", at(1, 2, POINT{0, 0}, 0, 0), PAGE, TRUE},
        {"same side of the page", at(1, 2, POINT{0, 0}, 0, 0), PAGE | TAIL, TRUE},
        {"other side of the page", at(1, 1, POINT{0, 0}, TAIL, 0), PAGE | TAIL, FALSE},
        {"cell tail counts only with image", at(1, 1, POINT{0, 0}, 0, TAIL), PAGE | TAIL, TRUE},
        {"cell tail with image", at(1, 1, POINT{0, 0}, 0, TAIL), IMAGE | TAIL, FALSE},
        {"near", at(1, 1, POINT{110, 90}, 0, 0), 0x800000, FALSE},
        {"far", at(1, 1, POINT{111, 100}, 0, 0), 0x800000, TRUE},
        {"nothing to test", at(2, 2, POINT{0, 0}, TAIL, TAIL), 0, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base.CompareTarget(c.other, c.mask), c.expected) << c.what;
}

TEST(AlbumCursor, ADragStartsOnlyOutsideTheSquareAroundTheAnchor) {
    // The square reaches 5 to each side, borders included: 55 and 45 are still near, 56 and 44 are
    // not.
    const CAlbumCursor cursor(nullptr, POINT{50, 50});
    EXPECT_TRUE(cursor.IsNearStart(POINT{55, 45}));
    EXPECT_FALSE(cursor.IsNearStart(POINT{56, 50}));
    EXPECT_FALSE(cursor.IsNearStart(POINT{50, 44}));
}

TEST(AlbumCursor, ClampingToTheViewAndAdvancingFromTheTail) {
    FakeItemList view(4);
    CAlbumCursor cursor(&view, 4, 1);
    // Page 4 of 4 does not exist, so the cursor goes to page 3 without a cell, and the tail bit
    // remembers that it stood behind that page.
    cursor.ClampToView();
    EXPECT_EQ(cursor.GetPageIndex(), 3);
    EXPECT_EQ(cursor.GetImageIndex(), -1);
    EXPECT_EQ(cursor.GetModeFlags(), DWORD(CItem::HT_PAGE));
    EXPECT_TRUE(cursor.GetPageSnapshot() & CItem::HT_TAIL);

    // Behind the last page: the insertion index is the count.
    cursor.AdvanceFromTail(FALSE);
    EXPECT_EQ(cursor.GetPageIndex(), 4);

    CAlbumCursor behind(&view, 1, -1);
    behind.SetPageSnapshot(CItem::HT_TAIL);
    behind.AdvanceFromTail(FALSE);
    EXPECT_EQ(behind.GetPageIndex(), 2);

    CAlbumCursor kept(&view, 1, -1);  // page mode: the snapshot has PAGE
    kept.SetPageSnapshot(kept.GetPageSnapshot() | CItem::HT_TAIL);
    ASSERT_TRUE(kept.IsPageMode());
    // With TRUE a cursor in page mode stays on its page in spite of the tail bit.
    kept.AdvanceFromTail(TRUE);
    EXPECT_EQ(kept.GetPageIndex(), 1);

    CAlbumCursor inside(&view, 2, 0);
    inside.ClampToView();
    EXPECT_EQ(inside.GetPageIndex(), 2);
    EXPECT_EQ(inside.GetImageIndex(), 0);
    // 2 - 7 is stopped at 0, and 0 + 9 at 4, the place past the last page.
    inside.MovePage(-7);
    EXPECT_EQ(inside.GetPageIndex(), 0);
    inside.MovePage(9);
    EXPECT_EQ(inside.GetPageIndex(), 4);
}

TEST(AlbumCursor, SelectionCountsAskTheViewByMode) {
    FakeItemList view(3);
    view.GetItem(0)->SetState(CItem::ST_SEL, 1);
    view.GetItem(2)->SetState(CItem::ST_FOC, 1);
    CAlbumCursor cursor(&view, POINT{0, 0});
    EXPECT_EQ(cursor.GetSelCount(CItem::HT_PAGE), 2);
    EXPECT_EQ(view.pageMasks, (std::vector<DWORD>{CItem::ST_SEL | CItem::ST_FOC}));
    EXPECT_EQ(cursor.GetSelCount(0), 2) << "no mode: the stored count";
    cursor.GetSelCount(CItem::HT_IMAGE);
    // Selection bits only: a cell whose file exists is not selected by that.
    EXPECT_EQ(view.cellMasks, (std::vector<DWORD>{CItem::ST_SEL | CItem::ST_FOC}));
}

TEST(AlbumCursor, StatesAndCopies) {
    FakeItemList view(2);
    CAlbumCursor cursor(&view, 1, 0);
    cursor.SetItemState(CItem::ST_SEL, 1, CItem::HT_IMAGE);
    EXPECT_TRUE(view.GetItem(1)->GetCell(0)->TestState(CItem::ST_SEL));
    EXPECT_FALSE(view.GetItem(1)->TestState(CItem::ST_SEL));
    cursor.UpdateStates();
    EXPECT_TRUE(cursor.TestState(CItem::ST_SEL, CItem::HT_IMAGE));
    EXPECT_FALSE(cursor.TestState(CItem::ST_SEL, CItem::HT_PAGE));
    EXPECT_TRUE(cursor.IsSelected()) << "the cursor's own mode is IMAGE";
    // Searching backwards from position 0 can match only there, so this tests the prefix.
    EXPECT_EQ(cursor.Format().rfind("IMAGE{pg1 (", 0), 0u) << cursor.Format();

    cursor.SetState(CItem::ST_MARK, 1);
    // Copy construction resets the cursor's own flags but keeps indexes and snapshots; the
    // assignment below carries the flags too.
    const CAlbumCursor copy(cursor);
    EXPECT_EQ(copy.GetFlags(), 0u);
    EXPECT_EQ(copy.GetPageIndex(), 1);
    EXPECT_EQ(copy.GetCellSnapshot(), cursor.GetCellSnapshot());
    CAlbumCursor assigned;
    assigned = cursor;
    EXPECT_EQ(assigned.GetFlags(), cursor.GetFlags());
    EXPECT_EQ(assigned.GetView(), &view);
}

}  // namespace
