// The list box: its messages as tables, owner-drawn heights, scrolling from outside, keys,
// type-ahead and clicks through Qt's events, and its painting.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/res/restemplates.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/dlgtemplate.h"
#include "platform/ui/listbox.h"
#include "tests/platform/ui/listsparent.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The parent's notes begin with this id, and the expected strings below spell it out as "7:", so
// the two must change together.
constexpr UINT kId = 7;

// Gives the parent the names it writes into its log, so that a note reads "7:LBN_SELCHANGE". Call
// it before the steps whose notes are compared.
void NameListNotes(ListsParent& parent) {
    parent.names = {{LBN_SELCHANGE, "LBN_SELCHANGE"}, {LBN_DBLCLK, "LBN_DBLCLK"},
                    {LBN_SETFOCUS, "LBN_SETFOCUS"},   {LBN_KILLFOCUS, "LBN_KILLFOCUS"}};
}

// Reads the items back through the list's own calls, so a comparison covers their number, order
// and text at once.
Texts TextsOf(const CListBox& list) {
    Texts texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

void Fill(CListBox& list, const Texts& texts) {
    for (const std::string& t : texts) list.AddString(t.c_str());
}

// ---- messages -------------------------------------------------------------------------------

struct MessageCase {
    const char* name;
    DWORD style;
    Texts before;
    // -1 leaves the new list without a selection; the loop then makes no SetCurSel call at all.
    int selBefore;
    // Runs the one call under test; what it returns is compared with `result`.
    std::function<LRESULT(CListBox&)> act;
    LRESULT result;
    Texts after;
    int selAfter;
};

TEST(ListBox, ItemMessagesAnswerAndChangeTheItems) {
    // `before` is added with AddString, so in a sorted list it is already in order when `act`
    // runs: b, A, c stand as A, b, c, and B goes behind its equal b at index 2. The selection
    // follows its item, not its index: inserting at 0 moves it from 1 to 2, deleting item 0 moves
    // it from 2 to 1. The last case packs two answers into one number, 1 * 10 + 0.
    const MessageCase cases[] = {
        {"adding appends", 0, {"b", "a"}, -1, [](CListBox& l) { return l.AddString("c"); }, 2,
         {"b", "a", "c"}, -1},
        {"a sorted list adds in order without regard to case", LBS_SORT, {"b", "A", "c"}, -1,
         [](CListBox& l) { return l.AddString("B"); }, 2, {"A", "b", "B", "c"}, -1},
        {"inserting ignores the order", LBS_SORT, {"a", "b"}, -1,
         [](CListBox& l) { return l.InsertString(0, "z"); }, 0, {"z", "a", "b"}, -1},
        {"inserting at -1 appends", 0, {"a"}, -1, [](CListBox& l) { return l.InsertString(-1, "z"); },
         1, {"a", "z"}, -1},
        {"inserting before the selection moves it", 0, {"a", "b"}, 1,
         [](CListBox& l) { return l.InsertString(0, "z"); }, 0, {"z", "a", "b"}, 2},
        {"inserting beyond the end fails", 0, {"a"}, -1,
         [](CListBox& l) { return l.InsertString(2, "z"); }, LB_ERR, {"a"}, -1},
        {"deleting answers the items left", 0, {"a", "b", "c"}, 2,
         [](CListBox& l) { return l.DeleteString(0); }, 2, {"b", "c"}, 1},
        {"deleting the selected item leaves none selected", 0, {"a", "b"}, 1,
         [](CListBox& l) { return l.DeleteString(1); }, 1, {"a"}, -1},
        {"deleting beyond the end fails", 0, {"a"}, 0, [](CListBox& l) { return l.DeleteString(1); },
         LB_ERR, {"a"}, 0},
        {"selecting beyond the end fails and keeps the selection", 0, {"a", "b"}, 0,
         [](CListBox& l) { return l.SetCurSel(2); }, LB_ERR, {"a", "b"}, 0},
        {"selecting -1 removes the selection and answers LB_ERR", 0, {"a", "b"}, 1,
         [](CListBox& l) { return l.SetCurSel(-1); }, LB_ERR, {"a", "b"}, -1},
        {"selecting answers the index", 0, {"a", "b"}, -1, [](CListBox& l) { return l.SetCurSel(1); },
         1, {"a", "b"}, 1},
        {"an item's text length", 0, {"a", "h\xC3\xA9llo"}, -1,
         [](CListBox& l) { return l.GetTextLen(1); }, 6, {"a", "h\xC3\xA9llo"}, -1},
        {"no text beyond the end", 0, {"a"}, -1, [](CListBox& l) { return l.GetTextLen(1); }, LB_ERR,
         {"a"}, -1},
        {"emptying", 0, {"a", "b"}, 1,
         [](CListBox& l) {
             // Emptying has no answer of its own to compare, so the count afterwards stands in for
             // it.
             l.ResetContent();
             return l.GetCount();
         },
         0, {}, -1},
        {"values by item", 0, {"a", "b"}, -1,
         [](CListBox& l) {
             // Item 0 is never given a value, so a sum of 42 also shows that an item's value
             // starts at 0.
             l.SetItemData(1, 42);
             return LRESULT(l.GetItemData(1) + l.GetItemData(0));
         },
         42, {"a", "b"}, -1},
        {"no value beyond the end", 0, {"a"}, -1, [](CListBox& l) { return l.SetItemData(3, 1); },
         LB_ERR, {"a"}, -1},
        {"the selection state of an item", 0, {"a", "b"}, 1,
         [](CListBox& l) { return l.GetSel(1) * 10 + l.GetSel(0); }, 10, {"a", "b"}, 1},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListsParent parent;
        NameListNotes(parent);
        CListBox list;
        // LBS_NOTIFY is set in every case; without it the empty log checked at the end would prove
        // nothing.
        ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | c.style, RECT{0, 0, 150, 100}, &parent, kId));
        Fill(list, c.before);
        if (c.selBefore >= 0) list.SetCurSel(c.selBefore);
        // Drops whatever creating, filling and selecting may have logged, so the check covers
        // `act` alone.
        parent.notes.clear();
        EXPECT_EQ(c.act(list), c.result);
        EXPECT_EQ(TextsOf(list), c.after);
        EXPECT_EQ(list.GetCurSel(), c.selAfter);
        // Changes by message tell the parent nothing.
        EXPECT_EQ(parent.notes, Log{});
    }
}

struct FindCase {
    const char* name;
    bool exact;
    // The search begins at the item after this one and comes to this one last; -1 therefore begins
    // at item 0.
    int start;
    const char* text;
    int found;
};

TEST(ListBox, FindingIgnoresCaseStartsAfterTheStartAndWraps) {
    // The items are Red, green, RED, Blue. Searching "RED" from 2 tries Blue, then wraps to Red at
    // 0; "blue" from 3 tries 0, 1 and 2 before it gets back to 3. A start of 10 is no error but
    // searches from the top.
    const FindCase cases[] = {
        {"from the start of the list", true, -1, "red", 0},
        {"after the start index", true, 0, "red", 2},
        {"wrapping round to the first match", true, 2, "RED", 0},
        {"the start item itself last", true, 3, "blue", 3},
        {"a start beyond the list searches it all", true, 10, "green", 1},
        {"an exact search wants the whole text", true, -1, "gre", LB_ERR},
        {"a prefix search takes the start", false, 0, "GRE", 1},
        {"a prefix search wraps too", false, 2, "r", 0},
        {"nothing matches", false, -1, "x", LB_ERR},
    };
    ListsParent parent;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 0, 150, 100}, &parent, kId));
    Fill(list, {"Red", "green", "RED", "Blue"});
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.exact ? list.FindStringExact(c.start, c.text) : list.FindString(c.start, c.text),
                  c.found);
    }
    CListBox empty;
    ASSERT_TRUE(empty.Create(WS_VISIBLE, RECT{0, 110, 150, 200}, &parent, kId + 1));
    // With no items there is nothing to wrap round to, and the search must still end with LB_ERR.
    EXPECT_EQ(empty.FindStringExact(-1, ""), LB_ERR);
}

TEST(ListBox, OwnerDrawnWithoutTextsKeepsValues) {
    ListsParent parent;
    parent.heightOf = [](UINT, ULONG_PTR) { return 16u; };
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED, RECT{0, 0, 150, 100}, &parent, kId));
    int values[3] = {};
    // The style has no LBS_HASSTRINGS, so the pointer itself becomes the item's value and is not
    // read as text. That is why plain int addresses can be passed.
    for (int& v : values) list.AddString(reinterpret_cast<LPCSTR>(&v));
    EXPECT_EQ(list.GetItemDataPtr(1), &values[1]);
    // For such a list the exact search compares values, not characters.
    EXPECT_EQ(list.FindStringExact(-1, reinterpret_cast<LPCSTR>(&values[2])), 2);
    // The text of such an item is its value.
    ULONG_PTR copied = 0;
    // The answer is the number of bytes written, so a buffer for such an item needs room for a
    // ULONG_PTR whatever the text might suggest.
    EXPECT_EQ(list.GetText(0, reinterpret_cast<LPSTR>(&copied)), int(sizeof(ULONG_PTR)));
    EXPECT_EQ(copied, reinterpret_cast<ULONG_PTR>(&values[0]));
    // One measure for the whole list, item 0.
    EXPECT_EQ(list.GetItemHeight(2), 16);
    // Three items were added, yet a fixed height is asked for only once.
    ASSERT_EQ(parent.measured.size(), 1u);
    EXPECT_EQ(parent.measured[0].CtlType, ODT_LISTBOX);
    EXPECT_EQ(parent.measured[0].CtlID, kId);
    EXPECT_EQ(parent.measured[0].itemID, 0u);
}

// ---- heights, points and the top index ------------------------------------------------------

// A variable-height list 100 pixels tall whose items are as tall as their value: 20, 30, 15, 40.
struct VariableList {
    // Declared before the list so that it is destroyed after it: the list may still turn to its
    // parent while it goes.
    ListsParent parent;
    CListBox list;
    VariableList() {
        parent.heightOf = [](UINT, ULONG_PTR data) { return UINT(data); };
        parent.drawItems = true;
        // LBS_NOINTEGRALHEIGHT keeps the list at 100 pixels instead of letting it shrink to whole
        // items. The four items take 105, so the last is cut off by 5 pixels, which the point and
        // scrolling tests rely on.
        list.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, RECT{0, 0, 150, 100},
                    &parent, kId);
        // Each value doubles as the height, since heightOf hands the item's value straight back.
        for (const int h : {20, 30, 15, 40}) list.AddString(reinterpret_cast<LPCSTR>(ULONG_PTR(h)));
    }
};

TEST(ListBox, VariableHeightsAreMeasuredPerItem) {
    VariableList v;
    ASSERT_EQ(v.parent.measured.size(), 4u);
    EXPECT_EQ(v.parent.measured[2].itemID, 2u);
    EXPECT_EQ(v.parent.measured[2].itemData, 15u);
    EXPECT_EQ(v.parent.measured[2].itemWidth, 150u);
    EXPECT_EQ(v.list.GetItemHeight(3), 40);
    RECT r{};
    ASSERT_EQ(v.list.GetItemRect(2, &r), LB_OKAY);
    // The heights of items 0 and 1 add up to 20 + 30 = 50, and item 2 adds its own 15.
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.bottom, 65);
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(v.list.GetItemRect(4, &r), LB_ERR);
    // A new height moves the items below.
    EXPECT_EQ(v.list.SetItemHeight(0, 10), LB_OKAY);
    v.list.GetItemRect(2, &r);
    // Now 10 + 30: the rectangles follow the height set by hand, not the one measured when the
    // item was added.
    EXPECT_EQ(r.top, 40);
}

struct PointCase {
    int x, y;
    UINT item;
    BOOL outside;
};

TEST(ListBox, ItemFromPointTellsTheNearestItemAndWhetherThePointIsOnIt) {
    VariableList v;
    // Item n ends just before item n + 1 begins, so y = 19 is still item 0 and y = 20 already item
    // 1. Item 3 runs from 65 to 105, so 99 is on its visible part.
    const PointCase cases[] = {
        {5, 0, 0, FALSE}, {5, 19, 0, FALSE}, {5, 20, 1, FALSE}, {140, 55, 2, FALSE},
        {5, 99, 3, FALSE},
        {200, 10, 0, TRUE},  // right of the list
        {5, -4, 0, TRUE},    // above it
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // 2 is neither TRUE nor FALSE, so the check below fails if the call leaves the flag
        // unwritten.
        BOOL outside = 2;
        EXPECT_EQ(v.list.ItemFromPoint(CPoint(c.x, c.y), outside), c.item);
        EXPECT_EQ(outside, c.outside);
    }
    // Below the last item of a list that has room left: the last item, outside.
    v.list.DeleteString(3);
    BOOL outside = FALSE;
    // Items 0 to 2 end at 20 + 30 + 15 = 65, so y = 90 lies in the empty rest of the list.
    EXPECT_EQ(v.list.ItemFromPoint(CPoint(5, 90), outside), 2u);
    EXPECT_TRUE(outside);
}

TEST(ListBox, TopIndexStopsWhereTheLastItemsFillTheList) {
    VariableList v;
    // Items 1 to 3 take 85 pixels; from item 0 on they would not fit into 100.
    EXPECT_EQ(v.list.SetTopIndex(3), LB_OKAY);
    // Item 3 was asked for, but the top stops at the first item from which the rest fit: 30 + 15 +
    // 40 = 85 fits into 100, while 20 more would make 105.
    EXPECT_EQ(v.list.GetTopIndex(), 1);
    RECT r{};
    v.list.GetItemRect(1, &r);
    EXPECT_EQ(r.top, 0);
    v.list.GetItemRect(0, &r);
    // An item scrolled off the top still has a rectangle, its place above the client area: 20
    // pixels high, ending at 0.
    EXPECT_EQ(r.top, -20);
    BOOL outside = TRUE;
    // Points are measured from the visible top, so y = 5 now meets item 1.
    EXPECT_EQ(v.list.ItemFromPoint(CPoint(5, 5), outside), 1u);
    EXPECT_EQ(v.list.SetTopIndex(4), LB_ERR);
    EXPECT_EQ(v.list.GetTopIndex(), 1);

    // Drawing starts at the top item, with the item's state and value.
    v.list.SetCurSel(2);
    // Only the draws of the repaint below may count, so any that came before are dropped.
    v.parent.drawn.clear();
    RepaintedImage(v.list);
    ASSERT_EQ(v.parent.drawn.size(), 3u);
    EXPECT_EQ(v.parent.drawn[0].itemID, 1u);
    EXPECT_EQ(v.parent.drawn[0].CtlType, ODT_LISTBOX);
    EXPECT_EQ(v.parent.drawn[0].itemAction, ODA_DRAWENTIRE);
    // The items drawn are 1, 2 and 3, so drawn[1] is the selected item 2. The state is masked
    // because other bits may be set beside ODS_SELECTED.
    EXPECT_EQ(v.parent.drawn[1].itemState & ODS_SELECTED, ODS_SELECTED);
    EXPECT_EQ(v.parent.drawn[0].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(v.parent.drawn[1].itemData, 15u);
    // Rectangles are in client coordinates after scrolling: item 1 takes 0 to 30, so item 2 runs
    // from 30 to 45.
    EXPECT_EQ(v.parent.drawn[1].rcItem.top, 30);
    EXPECT_EQ(v.parent.drawn[1].rcItem.bottom, 45);
}

// A list of `count` texts 20 pixels high each, 80 pixels tall: four items show.
struct TextList {
    ListsParent parent;
    CListBox list;
    explicit TextList(DWORD style, const Texts& texts = {}) {
        NameListNotes(parent);
        list.Create(WS_VISIBLE | style, RECT{0, 0, 150, 80}, &parent, kId);
        // Without the variable style one height serves all items and index 0 stands for them all,
        // so it can be set while the list is still empty. 80 / 20 gives the four visible items
        // that the scrolling and key tables count on.
        list.SetItemHeight(0, 20);
        Fill(list, texts);
    }
};

Texts Numbered(int count) {
    Texts texts;
    for (int i = 0; i < count; ++i) texts.push_back("item " + std::to_string(i));
    return texts;
}

// A list that counts the background erases it is asked for.
class ErasingList : public CListBox {
public:
    int erases = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counts the request and then passes it on, so the list still erases as it normally would.
        if (message == WM_ERASEBKGND) ++erases;
        return CListBox::WindowProc(message, wParam, lParam);
    }
};

TEST(ListBox, ScrollingErasesAndSettingTheTopIndexItAlreadyHasRepaintsNothing) {
    ListsParent parent;
    ErasingList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 0, 150, 80}, &parent, kId));
    list.SetItemHeight(0, 20);
    Fill(list, Numbered(10));
    // Carries out the first paint now, so that its erase is not taken for one caused by scrolling.
    list.UpdateWindow();
    const int before = list.erases;
    list.SetTopIndex(3);
    list.UpdateWindow();
    EXPECT_EQ(list.erases, before + 1);
    RECT dirty{};
    list.SetTopIndex(3);
    // No update region is waiting, so setting the same top index marked nothing for repainting.
    // This must be asked before UpdateWindow, which would clear the region.
    EXPECT_FALSE(::GetUpdateRect(list.m_hWnd, &dirty, FALSE));
    list.UpdateWindow();
    EXPECT_EQ(list.erases, before + 1);
    list.SetTopIndex(4);
    // The counterpart to the check above: a top index that does change leaves a region to repaint.
    EXPECT_TRUE(::GetUpdateRect(list.m_hWnd, &dirty, FALSE));
}

TEST(ListBox, ANewFontGivesTheItemsItsHeight) {
    ListsParent parent;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 0, 150, 80}, &parent, kId));
    Fill(list, {"a", "b"});
    const int before = list.GetItemHeight(0);
    // A negative height asks for the size of the characters themselves, here 30 pixels, well above
    // the height the list started with.
    const HFONT big = ::CreateFont(-30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    list.SendMessage(WM_SETFONT, WPARAM(big), TRUE);
    EXPECT_GT(list.GetItemHeight(0), before + 10);
    RECT r{};
    list.GetItemRect(1, &r);
    // The rectangles must take up the new height as well, not only the figure GetItemHeight
    // answers.
    EXPECT_EQ(r.top, list.GetItemHeight(0));
    // Takes the font out of the list first, since the list must not be left holding a font that is
    // deleted next.
    list.SendMessage(WM_SETFONT, 0, FALSE);
    ::DeleteObject(big);
}

struct ScrollCase {
    const char* name;
    // The WPARAM of WM_VSCROLL: the request in the low word and, for a thumb position, the
    // position in the high word.
    WPARAM request;
    int topAfter;
};

TEST(ListBox, ScrollRequestsMoveTheTopIndexWithOrWithoutItsOwnBar) {
    // Each case starts with item 2 at the top of ten items, four of them visible, so the top index
    // can go no further than 10 - 4 = 6. A page down gives 2 + 4 = 6; a page up would give -2 and
    // stops at 0.
    const ScrollCase cases[] = {
        {"a line down", SB_LINEDOWN, 3},
        {"a line up", SB_LINEUP, 1},
        {"a page down", SB_PAGEDOWN, 6},
        {"a page up", SB_PAGEUP, 0},
        {"to a thumb position", MAKEWPARAM(SB_THUMBPOSITION, 5), 5},
        {"a thumb beyond the end stops at the last page", MAKEWPARAM(SB_THUMBPOSITION, 9), 6},
        {"to the bottom", SB_BOTTOM, 6},
        {"to the top", SB_TOP, 0},
    };
    // The list keeps its own top index, so the same requests must work when it has no bar to hold
    // the position.
    for (const DWORD bar : {DWORD(0), DWORD(WS_VSCROLL)}) {
        for (const ScrollCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (bar ? " with its bar" : " without a bar"));
            TextList t(bar, Numbered(10));
            t.list.SetTopIndex(2);
            t.list.SendMessage(WM_VSCROLL, c.request);
            EXPECT_EQ(t.list.GetTopIndex(), c.topAfter);
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
            if (bar) {
                ASSERT_TRUE(::GetScrollInfo(t.list.m_hWnd, SB_VERT, &info));
                // The range covers the item indexes 0 to 9, not the last top index 6.
                EXPECT_EQ(info.nMax, 9);
                EXPECT_EQ(info.nPos, c.topAfter);
            }
        }
    }
    // The wheel scrolls three items a notch.
    TextList t(0, Numbered(10));
    // The high word carries the wheel's turn; -120 is one notch towards the user, which scrolls
    // down.
    t.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(t.list.GetTopIndex(), 3);
}

// ---- keys and type-ahead --------------------------------------------------------------------

struct KeyCase {
    const char* name;
    int selBefore;
    int topBefore;
    std::vector<UINT> keys;  // WM_KEYDOWN for virtual keys, WM_CHAR for characters (as 'x' | kChar)
    int selAfter;
    int topAfter;
    // Counts changes, not key presses: a key that leaves the selection where it was adds no note.
    int changes;  // LBN_SELCHANGE notes
};
// A flag above the low 16 bits, so that characters and virtual keys fit into one vector without
// being mistaken for each other. The loop masks it off before it sends WM_CHAR.
constexpr UINT kChar = 0x10000;

TEST(ListBox, KeysMoveTheSelectionAndTellTheParent) {
    const Texts fruit{"apple", "Banana", "blueberry", "cherry", "date",
                      "elder", "fig",    "grape",     "kiwi",   "lime"};
    // Four items show at a time. Page down from item 0 first goes to item 3, the last one visible,
    // and only the next press scrolls, to item 6 with 3 at the top. Typing b twice steps from
    // Banana to blueberry, while b then l looks for the prefix "bl" and ends at blueberry as well;
    // both cases count two changes.
    const KeyCase cases[] = {
        {"down from no selection takes the first item", -1, 0, {VK_DOWN}, 0, 0, 1},
        {"down", 0, 0, {VK_DOWN}, 1, 0, 1},
        {"up at the first item stays", 0, 0, {VK_UP}, 0, 0, 0},
        {"end scrolls to the last item", 0, 0, {VK_END}, 9, 6, 1},
        {"home", 9, 6, {VK_HOME}, 0, 0, 1},
        {"page down goes to the bottom of the page first", 0, 0, {VK_NEXT}, 3, 0, 1},
        {"then a page further", 0, 0, {VK_NEXT, VK_NEXT}, 6, 3, 2},
        {"page up goes to the top of the page first", 6, 3, {VK_PRIOR}, 3, 3, 1},
        {"then a page further up", 6, 3, {VK_PRIOR, VK_PRIOR}, 0, 0, 2},
        {"down below the page scrolls one item", 3, 0, {VK_DOWN}, 4, 1, 1},
        {"a letter finds the next item starting with it, without regard to case", 0, 0,
         {'b' | kChar}, 1, 0, 1},
        {"the same letter again steps on", 0, 0, {'b' | kChar, 'b' | kChar}, 2, 0, 2},
        {"a longer prefix narrows", 0, 0, {'b' | kChar, 'l' | kChar}, 2, 0, 2},
        {"a letter wraps round", 8, 6, {'a' | kChar}, 0, 0, 1},
        {"a letter nothing starts with changes nothing", 0, 0, {'x' | kChar}, 0, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextList t(LBS_NOTIFY, fruit);
        if (c.selBefore >= 0) t.list.SetCurSel(c.selBefore);
        // Comes after SetCurSel so that the case's top index holds when the keys arrive, whatever
        // selecting did to it.
        t.list.SetTopIndex(c.topBefore);
        t.parent.notes.clear();
        for (const UINT key : c.keys) {
            if (key & kChar)
                t.list.SendMessage(WM_CHAR, key & 0xFFFF, 1);
            else
                t.list.SendMessage(WM_KEYDOWN, key, 1);
        }
        EXPECT_EQ(t.list.GetCurSel(), c.selAfter);
        // In this single-selection list the caret goes with the selection and is -1 when there is
        // none; here both are checked against one value.
        EXPECT_EQ(t.list.GetCaretIndex(), c.selAfter);
        EXPECT_EQ(t.list.GetTopIndex(), c.topAfter);
        // Builds a log of `changes` equal notes, which is empty for 0, so one comparison covers
        // both the number and the kind.
        EXPECT_EQ(t.parent.notes, Log(std::size_t(c.changes), "7:LBN_SELCHANGE"));
    }
    // Without LBS_NOTIFY the parent hears nothing.
    TextList quiet(0, fruit);
    quiet.list.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(quiet.list.GetCurSel(), 0);
    EXPECT_EQ(quiet.parent.notes, Log{});
}

// ---- real input -----------------------------------------------------------------------------

void SendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    // `held` is the state of the buttons after the event: a press passes LeftButton, a release
    // NoButton. The changed button is given as LeftButton for moves too.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(ListBox, ClicksDragsAndKeysFromQtReachTheList) {
    TextList t(LBS_NOTIFY, Numbered(10));
    PumpPending();
    QWidget* widget = ui::WindowWidget(t.list.m_hWnd);
    ASSERT_NE(widget, nullptr);
    // A click on the third item takes the focus and selects it.
    SendMouse(widget, QEvent::MouseButtonPress, QPointF(30, 45), Qt::LeftButton);
    // y = 45 falls on item 2, which covers 40 to 60.
    SendMouse(widget, QEvent::MouseButtonRelease, QPointF(30, 45), Qt::NoButton);
    PumpPending();
    EXPECT_EQ(::GetFocus(), t.list.m_hWnd);
    EXPECT_EQ(t.list.GetCurSel(), 2);
    // A drag from the first item to the second selects where the button goes up.
    SendMouse(widget, QEvent::MouseButtonPress, QPointF(30, 5), Qt::LeftButton);
    // The pointer passes from item 0 (0 to 20) to item 1 (20 to 40) with the button held, so the
    // button goes up on another item than it went down on.
    SendMouse(widget, QEvent::MouseMove, QPointF(30, 25), Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, QPointF(30, 25), Qt::NoButton);
    PumpPending();
    EXPECT_EQ(t.list.GetCurSel(), 1);
    // A double click.
    SendMouse(widget, QEvent::MouseButtonDblClick, QPointF(30, 25), Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, QPointF(30, 25), Qt::NoButton);
    PumpPending();
    // End through the keyboard.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &end);
    PumpPending();
    EXPECT_EQ(t.list.GetCurSel(), 9);
    EXPECT_EQ(t.list.GetTopIndex(), 6);
    // The order matters: the first click brings the focus note and then a selection change, the
    // whole drag just one change, the double click on the item already selected no change at all,
    // and End the last one.
    EXPECT_EQ(t.parent.notes, (Log{"7:LBN_SETFOCUS", "7:LBN_SELCHANGE", "7:LBN_SELCHANGE",
                                   "7:LBN_DBLCLK", "7:LBN_SELCHANGE"}));
}

// ---- painting -------------------------------------------------------------------------------

TEST(ListBox, PaintsItemsInTheSystemColoursWithAFocusFrame) {
    // The border takes one pixel, so the items begin at y = 1: the second runs from 21 to 41 and
    // the third ends at 61. That is why y = 70 below must show the bare window colour.
    TextList t(WS_BORDER, {"first", "second", "third"});
    t.list.SetCurSel(1);
    QImage image = RepaintedImage(t.list);
    ASSERT_FALSE(image.isNull());
    const qreal dpr = image.devicePixelRatio();
    // Takes logical coordinates and scales them to the image's pixels. `image` is captured by
    // reference, so after it is assigned again below the same lambda reads the new picture.
    auto at = [&](int x, int y) { return PixelAt(image, int(x * dpr), int(y * dpr)); };
    // The border, the window colour behind the first item, the highlight behind the second.
    EXPECT_EQ(at(0, 40), RgbOf(::GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(at(140, 10), RgbOf(::GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(at(140, 30), RgbOf(::GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(at(140, 70), RgbOf(::GetSysColor(COLOR_WINDOW)));
    // Dark text on the first item, light text on the highlight of the second.
    int dark = 0, light = 0;
    for (int x = 2; x < 60; ++x) {
        for (int y = 2; y < 20; ++y) dark += qGray(at(x, y)) < 80;
        for (int y = 22; y < 40; ++y) light += qGray(at(x, y)) > 220;
    }
    // A few pixels are enough, so the check does not hang on the exact shapes of the letters.
    EXPECT_GT(dark, 5);
    EXPECT_GT(light, 5);
    // With the focus, a dotted frame marks the selected item: its corner pixel is inverted.
    const QRgb before = at(1, 21);
    t.list.SetFocus();
    image = RepaintedImage(t.list);
    // The exclusive or flips the three colour bytes and leaves alpha alone. `before` was read
    // without the focus, so the change can only come from the frame.
    EXPECT_EQ(at(1, 21), before ^ 0xFFFFFFu);
    // The neighbouring pixel keeps the highlight: the frame is dotted, not a solid line.
    EXPECT_EQ(at(2, 21), RgbOf(::GetSysColor(COLOR_HIGHLIGHT)));
}

// ---- dialog templates ---------------------------------------------------------------------

TEST(ListControls, DialogTemplatesMakeThemByClassName) {
    struct Made {
        const char* className;
        UINT countMessage;
    };
    const Made made[] = {{"LISTBOX", LB_GETCOUNT}, {"SysHeader32", HDM_GETITEMCOUNT},
                         {"SysTabControl32", TCM_GETITEMCOUNT}};
    DialogTemplate dialogTemplate;
    std::uint16_t id = 100;
    for (const Made& m : made) {
        DialogControl control;
        control.style = WS_VISIBLE | LBS_SORT;  // LBS_SORT means nothing to the other two
        control.x = 0;
        // Reads the id before it is counted up below, so the controls stand at y = 0, 30 and 60
        // and do not overlap.
        control.y = std::int16_t(id - 100) * 30;
        control.cx = 100;
        control.cy = 25;
        control.id = id++;
        control.className = m.className;
        dialogTemplate.controls.push_back(control);
    }
    ListsParent parent;
    // Has to come first: the template names its controls by class, and those classes must be
    // registered before windows can be made from them.
    ui::RegisterControlClasses();
    ASSERT_TRUE(ui::CreateDialogControls(parent.m_hWnd, dialogTemplate,
                                         static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)),
                                         SIZE{6, 13}, nullptr));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(made[i].className);
        const HWND control = ::GetDlgItem(parent.m_hWnd, 100 + i);
        ASSERT_NE(control, nullptr);
        // Each class has its own message for counting, and a control fresh from the template holds
        // no items.
        EXPECT_EQ(::SendMessage(control, made[i].countMessage, 0, 0), 0);
    }
    // The list box from the template is a working, sorted list.
    const HWND list = ::GetDlgItem(parent.m_hWnd, 100);
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
    // "a" is added second but answers index 0, which shows that LBS_SORT came through from the
    // template's style.
    EXPECT_EQ(::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a")), 0);
}

}  // namespace
}  // namespace kovanta::test
