/*
 * Checks how an album item keeps its state in one 32-bit flag word, hit-tests its frame and paints
 * an insertion mark along one edge. The cases set up an item through its setters and compare the
 * outcome with literal values. State bits sit in the low word and hit kinds above it, so SetState,
 * HitTest and the text methods all work on the same word.
 */
#include "album/item.h"
#include "tests/platform/gdi/canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(CItem, Construction) {
    CItem item;
    EXPECT_EQ(item.GetFlags(), 0u);
    EXPECT_EQ(item.GetImageIndex(), -1);
    EXPECT_EQ(item.GetPageIndex(), -1);
    EXPECT_EQ(item.GetAnchorPoint().x, 0);
    EXPECT_EQ(item.GetRect().right, 0);
    EXPECT_EQ(item.GetName(), "CItem");
}

TEST(CItem, SetState) {
    struct Case {
        DWORD before;
        DWORD mask;
        // A positive value sets the mask bits, 0 clears them, and -1 toggles them as a group: with
        // only FOC set and a mask of SEL and FOC, both end up clear rather than SEL coming on. A
        // change to SEL or FOC also raises REFRESH; a change to MARK does not.
        int on;
        DWORD after;
    } cases[] = {
        {0, CItem::ST_SEL, 1, CItem::ST_SEL | CItem::ST_REFRESH},
        {CItem::ST_SEL, CItem::ST_SEL, 1, CItem::ST_SEL},  // no change, no REFRESH
        {CItem::ST_FOC, CItem::ST_SEL | CItem::ST_FOC, -1, CItem::ST_REFRESH},
        {0, CItem::ST_SEL | CItem::ST_FOC, -1, CItem::ST_SEL | CItem::ST_FOC | CItem::ST_REFRESH},
        {0, CItem::ST_MARK, 1, CItem::ST_MARK},
        {CItem::ST_MARK, CItem::ST_MARK, -1, 0},
        {CItem::ST_SEL | CItem::ST_MARK, CItem::ST_SEL, 0, CItem::ST_MARK | CItem::ST_REFRESH},
        {CItem::ST_MARK, CItem::ST_SEL, 0, CItem::ST_MARK},
        {0, CItem::ST_FOC, 2, CItem::ST_FOC | CItem::ST_REFRESH},
    };
    for (const Case& c : cases) {
        CItem item;
        // SetFlags stores the starting value without raising REFRESH, so a REFRESH in the result
        // comes from SetState.
        item.SetFlags(0xFFFFFFFF, c.before);
        item.SetState(c.mask, c.on);
        EXPECT_EQ(item.GetFlags(), c.after) << std::hex << c.before << " " << c.mask << " " << c.on;
    }
}

TEST(CItem, FlagsAndTests) {
    CItem item;
    item.SetFlags(0xFFFFFFFF, 0x1234);
    item.SetFlags(0x00FF, 0xAB99);
    // Bits outside the mask survive: 0x1234 keeps 0x1200, and 0xAB99 contributes only 0x99.
    EXPECT_EQ(item.GetFlags(), 0x1299u);
    EXPECT_EQ(item.TestState(0x0F00), 0x0200u);
    item.SetFlags(0xFFFFFFFF, CItem::ST_SEL | CItem::ST_FOC | CItem::ST_MARK);
    EXPECT_EQ(item.IsSelected(), 0x11u);
}

TEST(CItem, HitTestAndFrameRect) {
    CItem item;
    item.SetFrameRect(10, 20, 110, 220);
    EXPECT_EQ(item.HitTest(110, 100), 0u);
    EXPECT_EQ(item.HitTest(50, 220), 0u);
    EXPECT_EQ(item.HitTest(9, 100), 0u);
    EXPECT_EQ(item.GetFlags(), 0u);
    // Left and top edges count as inside, right and bottom as outside, so x runs from 10 to 109. A
    // hit also records its kind in the flags, which the misses above left at 0.
    EXPECT_EQ(item.HitTest(10, 20), 0x20000u);
    EXPECT_EQ(item.GetFlags(), DWORD(CItem::HT_ITEM));
    EXPECT_EQ(item.HitTest(109, 219), 0x20000u);

    RECT left = item.GetFrameRect(FALSE);
    EXPECT_EQ(left.left, 10);
    EXPECT_EQ(left.top, 20);
    EXPECT_EQ(left.right, 14);
    EXPECT_EQ(left.bottom, 220);
    RECT right = item.GetFrameRect(TRUE);
    // The strip is 4 pixels wide and as tall as the item: 110 - 4 = 106.
    EXPECT_EQ(right.left, 106);
    EXPECT_EQ(right.right, 110);
    EXPECT_EQ(right.bottom, 220);
}

TEST(CItem, FillRectDrawsTheInsertionMark) {
    for (BOOL right : {FALSE, TRUE}) {
        kovanta::test::Canvas canvas(40, 30);
        canvas.dc().SetBkColor(RGB(1, 2, 3));
        CItem item;
        item.SetFrameRect(10, 5, 30, 25);
        item.FillRect(&canvas.dc(), right);
        EXPECT_EQ(canvas.Ink(), right ? RECT({26, 5, 30, 25}) : RECT({10, 5, 14, 25}))
            << canvas.Picture();
        EXPECT_EQ(canvas.Count(RGB(0, 0, 0)), 4 * 20);
        EXPECT_EQ(canvas.dc().GetBkColor(), RGB(1, 2, 3));
    }
    // An empty item rectangle draws nothing.
    kovanta::test::Canvas canvas(40, 30);
    CItem empty;
    empty.SetFrameRect(10, 5, 10, 5);
    empty.FillRect(&canvas.dc(), FALSE);
    EXPECT_EQ(canvas.Ink(), RECT({0, 0, 0, 0}));
}

TEST(CItem, Texts) {
    // "0" stands for a word that is entirely zero. Nonzero flags with no named bit in the queried
    // half give an empty string instead.
    struct Case {
        DWORD flags;
        const char* state;
        const char* kind;
    } cases[] = {
        {0, "0", "0"},
        {CItem::ST_REFRESH, "REFRESH;", ""},
        {0x20 | 0x4000, "", ""},
        {0xFFFF, "SEL;FOC;INACT;MARK;PAGE;IMAGE;REFRESH; #IMG;#TXT;", ""},
        {CItem::HT_CELL | CItem::HT_TAIL, "", "CELL;TAIL;"},
        {0x7F0000 | CItem::ST_SEL, "SEL;", "CELL;ITEM;PAGE;TEXT;IMAGE;BKND;TAIL;"},
    };
    for (const Case& c : cases) {
        CItem item;
        item.SetFlags(0xFFFFFFFF, c.flags);
        EXPECT_EQ(item.GetStateText(), c.state) << std::hex << c.flags;
        EXPECT_EQ(item.FormatKind(), c.kind) << std::hex << c.flags;
        EXPECT_EQ(CItem::GetKindText(c.flags), c.kind);
    }
}

TEST(CItem, IndexesAndCopies) {
    CItem item;
    item.SetImageIndex(3);
    item.SetPageIndex(5);
    item.SetUniqueId(11);
    item.SetAnchorPoint(POINT{4, 6});
    item.SetFrameRect(1, 2, 3, 4);
    item.SetState(CItem::ST_SEL, 1);
    CItem copy;
    copy = item;
    EXPECT_EQ(copy.GetImageIndex(), 3);
    EXPECT_EQ(copy.GetPageIndex(), 5);
    EXPECT_EQ(copy.GetUniqueId(), 11u);
    EXPECT_EQ(copy.GetAnchorPoint().y, 6);
    EXPECT_EQ(copy.GetRect().bottom, 4);
    EXPECT_EQ(copy.GetFlags(), item.GetFlags());
}

}  // namespace
