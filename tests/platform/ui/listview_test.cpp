// The list view: its item, column and state messages with their notifications, callbacks for
// texts and images, finding and sorting, keyboard, mouse and label editing driven by real input
// events, custom drawing, geometry, scrolling from outside, and items sent from a worker.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "platform/core/strformat.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/edit.h"
#include "platform/ui/listctrl.h"
#include "tests/platform/ui/viewstest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Notes = std::vector<std::string>;

// A list of `count` items "item 0", ... with their index as value, in a parent of its own.
struct ListFixture {
    // Members are destroyed in reverse order of declaration, so declaring the parent first makes
    // the list go before the window it is a child of.
    std::unique_ptr<ViewParent> parent = std::make_unique<ViewParent>();
    CListCtrl list;
    CImageList normal;

    // The column widths are part of the fixture's contract. Column 0 spans x 0 to 120 and column 1
    // spans 120 to 200, which leaves 100 of the default 300 pixels empty; the header click at x
    // 150 and the divider drag from x 120 both rely on this.
    explicit ListFixture(DWORD style = LVS_REPORT, int count = 0, RECT rect = RECT{0, 0, 300, 200}) {
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, rect, parent.get(), 7));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Size", LVCFMT_RIGHT, 80);
        for (int i = 0; i < count; ++i)
            list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, StrFormat("item %d", i).c_str(), 0, 0, 0, i);
        // Creating and filling the list already sends notifications. Taking them here empties the
        // record, so a test that compares notes exactly sees only what it caused itself.
        parent->Take();
    }
    HWND hwnd() const { return list.m_hWnd; }
    // The selected items, in order.
    std::vector<int> Selected() const {
        // The search begins after the index it is given, so -1 starts at item 0 and passing the
        // last hit moves on without finding it again. A negative result ends the walk, and an
        // empty selection gives an empty vector.
        std::vector<int> out;
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }
    // Gives a point in the list's client coordinates, ready for the mouse helpers. The rectangle
    // check is an EXPECT because ASSERT can only be used in functions that return void; on failure
    // the rectangle may still be empty and the point (0, 0).
    POINT CentreOf(int index, UINT part = LVIR_LABEL) const {
        RECT r{};
        EXPECT_TRUE(list.GetItemRect(index, &r, part));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

// ---- items, states and notifications --------------------------------------------------------

TEST(ListView, ItemMessagesKeepTextsValuesAndOrder) {
    // Cases start from "item 0" to "item 2". The notes are compared whole and in order, so an
    // empty list means that nothing at all may be sent, as for setting texts or deleting index 3,
    // which is one past the end.
    struct Case {
        const char* name;
        std::function<void(CListCtrl&)> act;
        std::vector<std::string> labels;
        Notes notes;
    } cases[] = {
        {"insert in the middle moves the rest down",
         [](CListCtrl& l) { EXPECT_EQ(l.InsertItem(1, "new"), 1); },
         {"item 0", "new", "item 1", "item 2"}, {"LVN_INSERTITEM 1"}},
        {"insert past the end appends",
         [](CListCtrl& l) { EXPECT_EQ(l.InsertItem(99, "last"), 3); },
         {"item 0", "item 1", "item 2", "last"}, {"LVN_INSERTITEM 3"}},
        {"delete tells the parent first",
         [](CListCtrl& l) { EXPECT_TRUE(l.DeleteItem(1)); },
         {"item 0", "item 2"}, {"LVN_DELETEITEM 1"}},
        {"delete of no item fails quietly",
         [](CListCtrl& l) { EXPECT_FALSE(l.DeleteItem(3)); },
         {"item 0", "item 1", "item 2"}, {}},
        {"delete all tells the parent of each item",
         [](CListCtrl& l) { EXPECT_TRUE(l.DeleteAllItems()); },
         {}, {"LVN_DELETEALLITEMS", "LVN_DELETEITEM 0", "LVN_DELETEITEM 1", "LVN_DELETEITEM 2"}},
        {"set text of the label and of a column",
         [](CListCtrl& l) {
             EXPECT_TRUE(l.SetItemText(2, 0, "renamed"));
             EXPECT_TRUE(l.SetItemText(2, 1, "12 KB"));
             EXPECT_EQ(std::string(l.GetItemText(2, 1)), "12 KB");
             // Column 1 of item 1 was never given a text, and reading it yields an empty string
             // rather than a neighbour's text.
             EXPECT_EQ(std::string(l.GetItemText(1, 1)), "");
         },
         {"item 0", "item 1", "renamed"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps one case's insertions and deletions from shifting the
        // indices the next one expects.
        ListFixture f(LVS_REPORT, 3);
        c.act(f.list);
        std::vector<std::string> labels;
        for (int i = 0; i < f.list.GetItemCount(); ++i) labels.emplace_back(f.list.GetItemText(i, 0));
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(f.parent->Take(), c.notes);
    }
}

TEST(ListView, ItemValuesAndTextsCutToTheBuffer) {
    ListFixture f(LVS_REPORT, 2);
    EXPECT_EQ(f.list.GetItemData(1), 1u);
    // The fixture gave item 1 its index as value, so a quite different number shows that the new
    // value was really stored.
    EXPECT_TRUE(f.list.SetItemData(1, 0xABCD));
    EXPECT_EQ(f.list.GetItemData(1), 0xABCDu);
    f.list.SetItemText(0, 0, "h\xC3\xA9llo");  // "héllo": the é takes two bytes
    // Three bytes leave room for two bytes of text and the terminator. "h" and the first byte of
    // the é would fit, so the cut has to step back to a whole character and return 1. The buffer
    // is filled with 'x' first, so the terminator has to be written by the call.
    char buffer[3] = {'x', 'x', 'x'};
    EXPECT_EQ(f.list.GetItemText(0, 0, buffer, 3), 1);  // "h", not half of the é
    EXPECT_STREQ(buffer, "h");
}

// Item 1 of four is selected before the action of each case. The expected notes show the order
// within a change: LVN_ITEMCHANGING comes first and can veto, and LVN_ITEMCHANGED follows only
// when the change was made.
TEST(ListView, StateChangesAreToldAndMayBeRefused) {
    struct Case {
        const char* name;
        DWORD style;
        bool refuse;
        std::function<void(CListCtrl&)> act;
        std::vector<int> selected;
        // -1 when no item has the focus, which is what GetNextItem returns when it finds none.
        int focused;
        Notes notes;
    } cases[] = {
        {"select", 0, false, [](CListCtrl& l) { l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); },
         {1, 2}, -1, {"LVN_ITEMCHANGING 2", "LVN_ITEMCHANGED 2"}},
        {"the same state again tells nobody", 0, false,
         [](CListCtrl& l) { l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); }, {1}, -1, {}},
        {"the parent refuses", 0, true,
         [](CListCtrl& l) { l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); }, {1}, -1,
         {"LVN_ITEMCHANGING 2"}},
        {"one item holds the focus", 0, false,
         [](CListCtrl& l) {
             // The first call gives item 0 the focus, one pair of notes. The second has to take it
             // away from item 0 before giving it to item 3, two more pairs, hence six notes for
             // two calls.
             l.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
             l.SetItemState(3, LVIS_FOCUSED, LVIS_FOCUSED);
         },
         {1}, 3,
         {"LVN_ITEMCHANGING 0", "LVN_ITEMCHANGED 0", "LVN_ITEMCHANGING 0", "LVN_ITEMCHANGED 0",
          "LVN_ITEMCHANGING 3", "LVN_ITEMCHANGED 3"}},
        {"single selection drops the other", LVS_SINGLESEL, false,
         [](CListCtrl& l) { l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); }, {2}, -1,
         {"LVN_ITEMCHANGING 1", "LVN_ITEMCHANGED 1", "LVN_ITEMCHANGING 2", "LVN_ITEMCHANGED 2"}},
        {"every item at once is told once", 0, false,
         [](CListCtrl& l) { l.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }, {0, 1, 2, 3}, -1,
         {"LVN_ITEMCHANGING -1", "LVN_ITEMCHANGED -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(LVS_REPORT | c.style, 4);
        // Item 1 is selected before the answer is installed below; otherwise the refusing case
        // would also refuse this setup.
        f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        f.parent->Take();
        // A nonzero result to LVN_ITEMCHANGING forbids the change. The result is 1 only for that
        // code in the refusing case and 0 otherwise, so the other cases go through with the same
        // handler in place.
        f.parent->answer = [&](NMHDR* h, LRESULT* r) {
            *r = c.refuse && h->code == LVN_ITEMCHANGING;
            return true;
        };
        c.act(f.list);
        EXPECT_EQ(f.Selected(), c.selected);
        // The count is asked for separately from the walk in Selected(), so a counter that drifted
        // from the items' real states would show here, notably after item -1 changed all four at
        // once.
        EXPECT_EQ(int(f.list.GetSelectedCount()), int(c.selected.size()));
        EXPECT_EQ(f.list.GetNextItem(-1, LVNI_FOCUSED), c.focused);
        EXPECT_EQ(f.parent->Take(), c.notes);
    }
}

TEST(ListView, CallbackTextsAndImagesAreAskedOfTheParent) {
    ListFixture f(LVS_REPORT);
    CImageList small;
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR32, 0, 4));
    f.list.SetImageList(&small, LVSIL_SMALL);
    // Counts requests, not the fields asked for: one request for both text and image raises the
    // count by one.
    std::map<int, int> asked;  // item -> times asked
    // Switched on halfway through the test; the handler captures it by reference, so it sees the
    // change at once.
    bool store = false;
    f.parent->answer = [&](NMHDR* h, LRESULT*) {
        if (h->code != LVN_GETDISPINFO) return false;
        auto* info = reinterpret_cast<NMLVDISPINFO*>(h);
        ++asked[info->item.iItem];
        // The text is made from the item's value, which the list passes along in lParam, and not
        // from its index: item 1 was inserted with 41 and so becomes "cb 41". The mask says which
        // fields are wanted, and cchTextMax bounds the write.
        if (info->item.mask & LVIF_TEXT)
            snprintf(info->item.pszText, size_t(info->item.cchTextMax), "cb %d", int(info->item.lParam));
        if (info->item.mask & LVIF_IMAGE) info->item.iImage = 0;
        // LVIF_DI_SETITEM in the returned mask tells the list to keep the answer as the item's own
        // data and stop asking.
        if (store) info->item.mask |= LVIF_DI_SETITEM;
        return true;
    };
    for (int i = 0; i < 2; ++i)
        f.list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, LPSTR_TEXTCALLBACK, 0, 0,
                          I_IMAGECALLBACK, 40 + i);
    EXPECT_EQ(std::string(f.list.GetItemText(1, 0)), "cb 41");
    // Found by the text the parent gives.
    LVFINDINFO find{LVFI_STRING, "CB 40", 0, {0, 0}, 0};
    // The search has no stored label to compare with, so it must ask the parent for the texts; "CB
    // 40" then matches "cb 40" because case is ignored.
    EXPECT_EQ(f.list.FindItem(&find), 0);
    // Painting asks for the text and the image of each item in view ...
    asked.clear();
    RepaintedImage(f.list);
    EXPECT_GE(asked[0], 2);
    // ... every time, unless the parent has them stored.
    store = true;
    // This painting still asks, and its answers are stored. Only the one after the counter is
    // cleared can show that nothing is asked any more.
    RepaintedImage(f.list);
    asked.clear();
    RepaintedImage(f.list);
    EXPECT_EQ(asked[0], 0);
    EXPECT_EQ(std::string(f.list.GetItemText(0, 0)), "cb 40");
}

TEST(ListView, FindByLabelOrValue) {
    ListFixture f(LVS_REPORT);
    // The escape \x84 ends at the "r" because that is not a hexadecimal digit, so the literal
    // needs no splitting. The values are 100 plus the index, so a result that mixed up value and
    // index would be noticed.
    const char* labels[] = {"Apple", "banana", "\xC3\x84rger", "apple", "Cherry"};  // Ärger
    for (int i = 0; i < 5; ++i) f.list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, labels[i], 0, 0, 0, 100 + i);
    struct Case {
        const char* name;
        UINT flags;
        const char* text;
        LPARAM value;
        // The search begins after this item, and -1 begins at the top. "apple" from 0 skips
        // "Apple" at 0 and finds 3; "cherry" from 4 with LVFI_WRAP runs through 0 to 3 and meets
        // item 4 last.
        int start;
        int found;
    } cases[] = {
        {"exact without regard to case", LVFI_STRING, "APPLE", 0, -1, 0},
        {"from after the start", LVFI_STRING, "apple", 0, 0, 3},
        {"not before the start without wrap", LVFI_STRING, "banana", 0, 1, -1},
        {"wrapping round to the top", LVFI_STRING | LVFI_WRAP, "banana", 0, 1, 1},
        {"wrapping finds the start itself last", LVFI_STRING | LVFI_WRAP, "cherry", 0, 4, 4},
        {"a prefix", LVFI_PARTIAL | LVFI_STRING, "ch", 0, -1, 4},
        {"a whole label is not a prefix match without PARTIAL", LVFI_STRING, "ch", 0, -1, -1},
        {"case beyond ASCII", LVFI_STRING, "\xC3\xA4RGER", 0, -1, 2},
        {"by value", LVFI_PARAM, nullptr, 103, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVFINDINFO find{c.flags, c.text, c.value, {0, 0}, 0};
        EXPECT_EQ(f.list.FindItem(&find, c.start), c.found);
    }
}

// Orders by the tens of the values, highest first: for a = 20 and b = 31 it returns 3 - 2 = 1, so
// 20 goes after 31, while 31 and 30 compare equal. The sort's data argument points to an int that
// counts the calls.
int CALLBACK_Descending(LPARAM a, LPARAM b, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return int(b / 10) - int(a / 10);
}

TEST(ListView, SortingByTheCallbackKeepsEqualItemsAndTheSelection) {
    ListFixture f(LVS_REPORT);
    // By tens these are 1, 3, 1, 3, 2, so two pairs compare equal and show whether their order is
    // kept.
    const LPARAM values[] = {10, 31, 12, 30, 20};
    for (int i = 0; i < 5; ++i)
        f.list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, StrFormat("v%d", int(values[i])).c_str(), 0, 0, 0, values[i]);
    // Item 2 holds the value 12, which sorts to the very end. Selection, focus and selection mark
    // all have to travel with the item to index 4 rather than stay at index 2.
    f.list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    f.list.SetSelectionMark(2);
    int calls = 0;
    ASSERT_TRUE(f.list.SortItems(CALLBACK_Descending, DWORD_PTR(&calls)));
    std::vector<std::string> labels;
    for (int i = 0; i < 5; ++i) labels.emplace_back(f.list.GetItemText(i, 0));
    // Keys 3, 3, 2, 1, 1 by tens; equal keys keep their order (31 before 30, 10 before 12).
    EXPECT_EQ(labels, (std::vector<std::string>{"v31", "v30", "v20", "v10", "v12"}));
    EXPECT_EQ(f.Selected(), std::vector<int>{4});
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_FOCUSED), 4);
    EXPECT_EQ(f.list.GetSelectionMark(), 4);

    // Ten thousand items take O(n log n) comparisons, not O(n²).
    ListFixture big(LVS_REPORT);
    // Multiplying by 7919 modulo the prime 10007 scatters the values without random numbers. They
    // are all different, since i stays below 10007, and the largest product, about 79 million,
    // fits an int.
    for (int i = 0; i < 10000; ++i)
        big.list.InsertItem(LVIF_PARAM, i, nullptr, 0, 0, 0, (i * 7919) % 10007);
    // The counter still holds the calls of the small sort.
    calls = 0;
    ASSERT_TRUE(big.list.SortItems(CALLBACK_Descending, DWORD_PTR(&calls)));
    // The base-2 logarithm of 10000 is about 13.3, rounded up to 14, and the factor 3 leaves
    // slack: 420000 comparisons, where a quadratic sort would need tens of millions.
    EXPECT_LT(calls, 10000 * 14 * 3);
    // Compared by tens, as the callback does, since values within one ten may stand in any order
    // of size. ASSERT stops at the first bad pair instead of reporting thousands.
    for (int i = 1; i < 10000; ++i)
        ASSERT_GE(big.list.GetItemData(i - 1) / 10, big.list.GetItemData(i) / 10) << i;
}

// ---- keyboard -------------------------------------------------------------------------------

TEST(ListView, KeysMoveTheFocusAndTheSelection) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* name;
        DWORD view;
        // Pressed in order, starting with item 5 selected, focused and marked. Shift with down,
        // up, up gives 5 to 6, then 5 alone, then 4 to 5, because the range is rebuilt from the
        // mark at 5.
        std::vector<Press> keys;
        // Ctrl+A is pressed on a list with LVS_SINGLESEL, where the selection stays on item 5. In
        // the icon view a row holds three cells, so down leads from 5 to 8 and right to 6.
        std::vector<int> selected;
        int focused;
    } cases[] = {
        {"down", LVS_REPORT, {{Qt::Key_Down, {}}}, {6}, 6},
        {"up at the top stays", LVS_REPORT, {{Qt::Key_Home, {}}, {Qt::Key_Up, {}}}, {0}, 0},
        {"shift extends from the mark", LVS_REPORT,
         {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}}, {5, 6, 7}, 7},
        {"shift back shrinks it", LVS_REPORT,
         {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Up, Qt::ShiftModifier},
          {Qt::Key_Up, Qt::ShiftModifier}},
         {4, 5}, 4},
        {"ctrl moves the focus alone", LVS_REPORT, {{Qt::Key_Down, Qt::ControlModifier}}, {5}, 6},
        {"ctrl and space add the focused item", LVS_REPORT,
         {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier},
          {Qt::Key_Space, Qt::ControlModifier}},
         {5, 7}, 7},
        {"end and home", LVS_REPORT, {{Qt::Key_End, {}}}, {39}, 39},
        {"shift end selects to the last", LVS_REPORT, {{Qt::Key_End, Qt::ShiftModifier}},
         {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
          29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39},
         39},
        {"ctrl+a selects all", LVS_REPORT | LVS_SINGLESEL, {{Qt::Key_A, Qt::ControlModifier}}, {5}, 5},
        {"icon view: down goes a row of cells down", LVS_ICON, {{Qt::Key_Down, {}}}, {8}, 8},
        {"icon view: right goes to the next cell", LVS_ICON, {{Qt::Key_Right, {}}}, {6}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 300 pixels across hold three icon cells of 95 pixels (32-pixel icons, spacing 75).
        ListFixture f(c.view, 40, RECT{0, 0, 300, 200});
        f.list.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Shift extends from the mark and not from the focus, so the mark is set along with the
        // selection.
        f.list.SetSelectionMark(5);
        f.list.SetFocus();
        // Notifications that come with gaining the focus must have arrived before the record is
        // emptied, or they would mix with those of the keys.
        PumpPending();
        f.parent->Take();
        for (const Press& p : c.keys) PressKey(f.hwnd(), p.key, p.modifiers);
        EXPECT_EQ(f.Selected(), c.selected);
        EXPECT_EQ(f.list.GetNextItem(-1, LVNI_FOCUSED), c.focused);
        // Each key went to the parent first.
        const Notes notes = f.parent->Take();
        // Item changes are recorded between the key notes, so only names that begin with
        // LVN_KEYDOWN are counted. One per press is expected, also for keys that change nothing,
        // such as up at the top.
        EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                                [](const std::string& n) { return n.rfind("LVN_KEYDOWN", 0) == 0; }),
                  std::ptrdiff_t(c.keys.size()));
    }
    // Page keys move by the rows in view and keep the focused row in view.
    ListFixture f(LVS_REPORT, 40, RECT{0, 0, 300, 200});
    f.list.SetFocus();
    PressKey(f.hwnd(), Qt::Key_Home);
    PressKey(f.hwnd(), Qt::Key_PageDown);
    // Read from the list because the row height depends on the font. With nine rows, for example,
    // page down from item 0 focuses item 9, rows 1 to 9 are in view and the top index is 1; End
    // then brings rows 31 to 39 and a top index of 31.
    const int page = f.list.GetCountPerPage();
    // With hardly any rows in view the page checks below would say little.
    ASSERT_GT(page, 2);
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_FOCUSED), page);
    EXPECT_EQ(f.list.GetTopIndex(), 1);
    PressKey(f.hwnd(), Qt::Key_End);
    EXPECT_EQ(f.list.GetTopIndex(), 40 - page);
}

// Letters typed in quick succession form one prefix. The search begins after the focused item,
// which is "apple" at the start of each case.
TEST(ListView, TypingSelectsTheItemThatStartsSo) {
    ListFixture f(LVS_REPORT);
    const char* labels[] = {"apple", "banana", "Blueberry", "cherry", "beet"};
    for (int i = 0; i < 5; ++i) f.list.InsertItem(i, labels[i]);
    f.list.SetFocus();
    PumpPending();
    struct Case {
        // "bbb" steps from banana (1) to Blueberry (2) to beet (4), whereas "bl" narrows the
        // search and stops at 2.
        const char* typed;
        int selected;
    } cases[] = {
        {"b", 1},    // the first "b" after the focus
        {"bl", 2},   // a longer prefix, without regard to case
        {"bbb", 4},  // a repeated letter steps through the items that start with it
        {"c", 3},
        {"x", 0},    // nothing starts so: the selection stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts selection and focus back on item 0, so a case does not depend on where the one
        // before it ended. It is also why "x", which matches nothing, expects 0.
        PressKey(f.hwnd(), Qt::Key_Home);
        // A pause ends the previous search.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        TypeText(f.hwnd(), QString::fromUtf8(c.typed));
        EXPECT_EQ(f.Selected(), std::vector<int>{c.selected});
    }
}

// ---- mouse ----------------------------------------------------------------------------------

TEST(ListView, ClicksSelectAndTellTheParent) {
    struct Case {
        const char* name;
        // Takes the whole fixture and not just the list, since the actions need CentreOf() and the
        // header's window.
        std::function<void(ListFixture&)> act;
        std::vector<int> selected;
        Notes clicks;  // NM_* and LVN_BEGINDRAG / LVN_COLUMNCLICK only
    } cases[] = {
        {"click selects the item alone",
         [](ListFixture& f) { const POINT p = f.CentreOf(3); ClickAt(f.hwnd(), p.x, p.y); }, {3},
         {"NM_CLICK 3"}},
        {"ctrl+click adds and removes",
         [](ListFixture& f) {
             // Item 1 is selected at the start. The first click adds 3, giving 1 and 3; the second
             // finds 1 selected and removes it, leaving 3.
             const POINT p = f.CentreOf(3), q = f.CentreOf(1);
             ClickAt(f.hwnd(), p.x, p.y, Qt::ControlModifier);
             ClickAt(f.hwnd(), q.x, q.y, Qt::ControlModifier);
         },
         {3}, {"NM_CLICK 3", "NM_CLICK 1"}},
        {"shift+click selects a range from the mark",
         [](ListFixture& f) { const POINT p = f.CentreOf(4); ClickAt(f.hwnd(), p.x, p.y, Qt::ShiftModifier); },
         {1, 2, 3, 4}, {"NM_CLICK 4"}},
        {"a click beside the items clears the selection",
         [](ListFixture& f) { ClickAt(f.hwnd(), 150, 190); }, {}, {"NM_CLICK -1"}},
        {"right click selects and tells",
         [](ListFixture& f) {
             const POINT p = f.CentreOf(2);
             ClickAt(f.hwnd(), p.x, p.y, Qt::NoModifier, Qt::RightButton);
         },
         {2}, {"NM_RCLICK 2"}},
        {"double click", [](ListFixture& f) { const POINT p = f.CentreOf(2); DoubleClickAt(f.hwnd(), p.x, p.y); },
         {2}, {"NM_CLICK 2", "NM_DBLCLK 2"}},
        {"dragging an item begins a drag",
         [](ListFixture& f) {
             // The pointer has to travel some distance before a press counts as a drag; 30 by 40
             // pixels is meant to be well beyond that. No NM_CLICK is expected from the same
             // press.
             const POINT p = f.CentreOf(2);
             DragFromTo(f.hwnd(), p, POINT{p.x + 30, p.y + 40});
         },
         {2}, {"LVN_BEGINDRAG 2"}},
        {"a click on a column's header", [](ListFixture& f) { ClickAt(f.list.GetHeader(), 150, 5); }, {1},
         {"LVN_COLUMNCLICK column 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(LVS_REPORT, 6);
        f.list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The range of the shift+click case starts here: from the mark at 1 to the clicked item 4.
        f.list.SetSelectionMark(1);
        f.parent->Take();
        c.act(f);
        EXPECT_EQ(f.Selected(), c.selected);
        Notes clicks;
        // Keeps the click, drag and column notes in their order. Focus changes and item state
        // changes also come with a click, but they are not what this table compares.
        for (const std::string& n : f.parent->Take())
            if (n.rfind("NM_", 0) == 0 && n != "NM_SETFOCUS" && n != "NM_KILLFOCUS") clicks.push_back(n);
            else if (n.rfind("LVN_BEGINDRAG", 0) == 0 || n.rfind("LVN_COLUMNCLICK", 0) == 0) clicks.push_back(n);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(ListView, DraggingAHeaderDividerSizesTheColumn) {
    ListFixture f(LVS_REPORT, 3);
    // The coordinates are those of the header's own window. The divider between the columns lies
    // at x 120, the width of column 0, and moving it by 50 makes that column 170 wide.
    DragFromTo(f.list.GetHeader(), POINT{120, 8}, POINT{170, 8});
    EXPECT_EQ(f.list.GetColumnWidth(0), 170);
    EXPECT_EQ(f.list.GetColumnWidth(1), 80);
    // The columns follow: column 1 now starts at 170.
    RECT cell{};
    // LVIR_BOUNDS covers the item across its columns, so its width is the sum of both: 170 + 80 =
    // 250.
    ASSERT_TRUE(f.list.GetItemRect(0, &cell, LVIR_BOUNDS));
    EXPECT_EQ(cell.right - cell.left, 250);
    // Fitting to the contents: the header's text or the widest item, and at least the rest of
    // the client area for the last column.
    f.list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    EXPECT_LT(f.list.GetColumnWidth(0), 100);
    EXPECT_GT(f.list.GetColumnWidth(0), f.list.GetStringWidth("item 0"));
    // For the last column this value also fills the client area. If column 0 came out at 60
    // pixels, column 1 would get 240. Three rows need no vertical bar, so the full 300 pixels are
    // available.
    f.list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(f.list.GetColumnWidth(0) + f.list.GetColumnWidth(1), 300);
}

// ---- label editing --------------------------------------------------------------------------

TEST(ListView, EditingALabel) {
    struct Case {
        const char* name;
        DWORD style;
        bool refuseBegin;
        bool acceptEnd;
        // Ends the edit by real key input. It is null where no edit may open, and the loop uses
        // that as the expectation itself.
        std::function<void(ListFixture&)> finish;
        std::string label;
        Notes notes;
    } cases[] = {
        {"F2, typing and Enter: the parent takes the name", LVS_EDITLABELS, false, true,
         [](ListFixture& f) {
             TypeText(f.list.GetEditControl()->m_hWnd, "pear");
             PressKey(f.list.GetEditControl()->m_hWnd, Qt::Key_Return);
         },
         "pear", {"LVN_BEGINLABELEDIT 2 item 2", "LVN_ENDLABELEDIT 2 pear"}},
        {"the parent refuses the new name", LVS_EDITLABELS, false, false,
         [](ListFixture& f) {
             TypeText(f.list.GetEditControl()->m_hWnd, "pear");
             PressKey(f.list.GetEditControl()->m_hWnd, Qt::Key_Return);
         },
         "item 2", {"LVN_BEGINLABELEDIT 2 item 2", "LVN_ENDLABELEDIT 2 pear"}},
        {"Escape cancels", LVS_EDITLABELS, false, true,
         [](ListFixture& f) {
             TypeText(f.list.GetEditControl()->m_hWnd, "pear");
             PressKey(f.list.GetEditControl()->m_hWnd, Qt::Key_Escape);
         },
         "item 2", {"LVN_BEGINLABELEDIT 2 item 2", "LVN_ENDLABELEDIT 2 (cancelled)"}},
        {"the parent refuses to begin", LVS_EDITLABELS, true, true, nullptr, "item 2",
         {"LVN_BEGINLABELEDIT 2 item 2"}},
        {"without LVS_EDITLABELS nothing happens", 0, false, true, nullptr, "item 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(LVS_REPORT | c.style, 4);
        // F2 edits the focused item, so item 2 is the one whose label and notes are checked.
        f.list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        f.list.SetFocus();
        PumpPending();
        f.parent->answer = [&](NMHDR* h, LRESULT* r) {
            // The two answers have opposite senses: a nonzero result to LVN_BEGINLABELEDIT refuses
            // the edit, while a nonzero result to LVN_ENDLABELEDIT accepts the new text.
            if (h->code == LVN_BEGINLABELEDIT) {
                // The edit is there for the parent to fill.
                EXPECT_NE(f.list.GetEditControl(), nullptr);
                *r = c.refuseBegin;
            }
            if (h->code == LVN_ENDLABELEDIT) *r = c.acceptEnd;
            return true;
        };
        f.parent->Take();
        PressKey(f.hwnd(), Qt::Key_F2);
        // Remembered now because the edit control is gone once finish has run.
        const bool editing = f.list.GetEditControl() != nullptr;
        EXPECT_EQ(editing, c.finish != nullptr);
        if (editing) {
            EXPECT_EQ(f.list.GetEditControl()->GetWindowText(), "item 2");
            // Typing replaces the selected old name.
            c.finish(f);
            // Ending the edit, by Enter or by Escape, must remove the control and return the
            // keyboard to the list; otherwise the next key would go nowhere useful.
            EXPECT_EQ(f.list.GetEditControl(), nullptr);
            EXPECT_EQ(::GetFocus(), f.hwnd());
        }
        // Checked in all cases. After Escape the label is still "item 2" although the parent would
        // have accepted, since there is no new text to take.
        EXPECT_EQ(std::string(f.list.GetItemText(2, 0)), c.label);
        Notes edits;
        for (const std::string& n : f.parent->Take())
            if (n.find("LABELEDIT") != std::string::npos) edits.push_back(n);
        EXPECT_EQ(edits, c.notes);
    }
}

// ---- drawing --------------------------------------------------------------------------------

TEST(ListView, CustomDrawStagesReachTheParentForItemsInView) {
    // Far more items than fit the window, so drawing items out of view would show up in the count
    // below.
    ListFixture f(LVS_REPORT, 200);
    const int perPage = f.list.GetCountPerPage();
    std::vector<std::string> stages;
    const COLORREF columnBack = RGB(0xF0, 0xC0, 0x10);
    // Each answer decides which stages follow: the one before painting asks for the item stages,
    // and an item's answer can ask for its columns. What the parent does not ask for is not sent.
    f.parent->answer = [&](NMHDR* h, LRESULT* r) {
        if (h->code != NM_CUSTOMDRAW) return false;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        const DWORD stage = cd->nmcd.dwDrawStage;
        const int item = int(cd->nmcd.dwItemSpec);
        // Without CDRF_NOTIFYITEMDRAW no item stage would come, and without CDRF_NOTIFYPOSTPAINT
        // the closing "post" would be missing from the record.
        if (stage == CDDS_PREPAINT) {
            stages.push_back("pre");
            *r = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        } else if (stage == CDDS_ITEMPREPAINT) {
            stages.push_back(StrFormat("item %d", item));
            // Item 1 is left to the parent, item 2 asks for its columns.
            *r = item == 1 ? CDRF_SKIPDEFAULT : item == 2 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
        } else if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            stages.push_back(StrFormat("item %d column %d", item, cd->iSubItem));
            // The list reads the colour back from this structure after the call and paints the
            // column's text background with it.
            cd->clrTextBk = columnBack;
            *r = CDRF_DODEFAULT;
        } else if (stage == CDDS_POSTPAINT) {
            stages.push_back("post");
        }
        return true;
    };
    const QImage image = RepaintedImage(f.list);
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), "pre");
    EXPECT_EQ(stages.back(), "post");
    // Skips "pre" and takes the next five entries. Item 0 and item 1 leave one each, item 2 leaves
    // its own and one for each of its two columns.
    const std::vector<std::string> firstItems(stages.begin() + 1, stages.begin() + 6);
    EXPECT_EQ(firstItems, (std::vector<std::string>{"item 0", "item 1", "item 2", "item 2 column 0",
                                                     "item 2 column 1"}));
    // Only the rows in view (and a partly shown last one) are drawn.
    const auto items = std::count_if(stages.begin(), stages.end(), [](const std::string& s) {
        return s.rfind("item", 0) == 0 && s.find("column") == std::string::npos;
    });
    EXPECT_GE(items, perPage);
    EXPECT_LE(items, perPage + 1);
    // Item 1 was not drawn by the list: its label is background; item 2's columns took the
    // parent's text background.
    RECT r1{}, r2{};
    // The pixels sampled below lie near the right end of the labels. Column 0 is left-aligned and
    // 120 pixels wide, so the short texts do not reach there and only background is read.
    f.list.GetItemRect(1, &r1, LVIR_LABEL);
    f.list.GetItemRect(2, &r2, LVIR_LABEL);
    EXPECT_EQ(PixelAt(image, r1.right - 4, r1.top + 2), RgbOf(::GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(PixelAt(image, r2.right - 4, r2.top + 2), RgbOf(columnBack));
}

TEST(ListView, SelectedItemsShowTheHighlightWhileFocused) {
    struct Case {
        const char* name;
        DWORD style;
        bool focus;
        // The system colour indices are not negative, so -1 is free to stand for an unmarked
        // label.
        int colour;  // system colour of the selected label's background, -1 for the window's
    } cases[] = {
        {"focused", 0, true, COLOR_HIGHLIGHT},
        {"without the focus the selection hides", 0, false, -1},
        {"unless it is always shown", LVS_SHOWSELALWAYS, false, COLOR_BTNFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(LVS_ICON | c.style, 3);
        f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        if (c.focus) f.list.SetFocus();
        // Lets the focus change take effect before the picture is taken, because the colour of a
        // selected label depends on it.
        PumpPending();
        const QImage image = RepaintedImage(f.list);
        RECT label{};
        ASSERT_TRUE(f.list.GetItemRect(1, &label, LVIR_LABEL));
        const COLORREF expected = ::GetSysColor(c.colour < 0 ? COLOR_WINDOW : c.colour);
        // One pixel inside the corner of the label belongs to its background and not to the text.
        EXPECT_EQ(PixelAt(image, label.left + 1, label.top + 1), RgbOf(expected));
    }
}

// Rows painted again, whole without the window being erased (a hot item, a selection) or in
// part (what a pop-up over them uncovers), look exactly as they did: each text is drawn once on
// its background, not over itself, also where the labels' background is the list's own, as the
// thumbnail list's detail view sets it.
TEST(ListView, ItemsRepaintedWholeOrInPartLookTheSame) {
    struct Case {
        const char* name;
        DWORD style;
        COLORREF background;  // CLR_DEFAULT: the list's default colours
    } cases[] = {
        {"report", LVS_REPORT, CLR_DEFAULT},
        {"report on the labels' own background", LVS_REPORT, 0xF0F0F0},
        {"icons", LVS_ICON, CLR_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(c.style, 4);
        // Gives the second, right-aligned column something to draw too, so that text drawn twice
        // there would also change pixels.
        for (int i = 0; i < 4; ++i) f.list.SetItemText(i, 1, StrFormat("%d KB", 10 * i).c_str());
        if (c.background != CLR_DEFAULT) {
            f.list.SetBkColor(c.background);
            // Both colours are set to the same value, which is the case in which a label's
            // background cannot be told from the list's.
            f.list.SetTextBkColor(c.background);
        }
        // One selected row among plain ones, so both ways of drawing a row are repainted and
        // compared.
        f.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        std::vector<RepaintedPart> parts;
        for (int i = 0; i < 4; ++i) {
            RECT row{};
            ASSERT_TRUE(f.list.GetItemRect(i, &row, LVIR_BOUNDS));
            AddRowRepaints(parts, row);
        }
        // The bound is exact: smoothed text drawn over itself gets darker at its edges, so even a
        // single changed pixel counts as a failure.
        EXPECT_EQ(PixelsChangedByRepainting(f.hwnd(), parts), 0);
    }
}

// ---- geometry and scrolling -----------------------------------------------------------------

TEST(ListView, IconCellsAndHitTests) {
    ListFixture f(LVS_ICON | LVS_AUTOARRANGE, 7, RECT{0, 0, 400, 300});
    CImageList thumbs;
    // The picture is 100 pixels square, and the icon rectangle adds 2 pixels on each side, hence
    // the 104 expected below.
    ASSERT_TRUE(thumbs.Create(100, 100, ILC_COLOR32, 0, 10));
    f.list.SetImageList(&thumbs, LVSIL_NORMAL);
    RECT icon0{}, icon1{}, icon3{}, label0{};
    ASSERT_TRUE(f.list.GetItemRect(0, &icon0, LVIR_ICON));
    ASSERT_TRUE(f.list.GetItemRect(1, &icon1, LVIR_ICON));
    ASSERT_TRUE(f.list.GetItemRect(3, &icon3, LVIR_ICON));
    ASSERT_TRUE(f.list.GetItemRect(0, &label0, LVIR_LABEL));
    // The icon's rectangle holds the picture with a margin; the label lies right below it.
    EXPECT_EQ(icon0.right - icon0.left, 104);
    EXPECT_EQ(icon0.bottom - icon0.top, 104);
    EXPECT_EQ(label0.top, icon0.bottom);
    // Three cells of 120 pixels fit in 400: item 3 starts the second row.
    EXPECT_EQ(icon1.left - icon0.left, 120);
    EXPECT_EQ(icon1.top, icon0.top);
    EXPECT_EQ(icon3.left, icon0.left);
    EXPECT_GT(icon3.top, label0.bottom);
    // The points are built from the measured rectangles, so they hold whatever the font's height.
    // The third lies at the height of the last row, which has only item 6 at its left, and the
    // fourth is above the client area.
    struct Case {
        POINT p;
        int item;
        UINT flags;
    } cases[] = {
        {{icon1.left + 10, icon1.top + 10}, 1, LVHT_ONITEMICON},
        {{(label0.left + label0.right) / 2, label0.top + 3}, 0, LVHT_ONITEMLABEL},
        {{icon0.left - 5 + 120 * 2, 290}, -1, LVHT_NOWHERE},
        {{10, -5}, -1, LVHT_ABOVE},
    };
    for (const Case& c : cases) {
        // Cleared for each point, so flags left from the point before cannot pass for an answer.
        UINT flags = 0;
        EXPECT_EQ(f.list.HitTest(c.p, &flags), c.item) << c.p.x << "," << c.p.y;
        EXPECT_EQ(flags, c.flags) << c.p.x << "," << c.p.y;
    }
    // Items put by hand stay there until the list is arranged, which sorts them back into cells.
    f.list.ModifyStyle(LVS_AUTOARRANGE, 0);
    // The third row holds item 6 only: its second cell is free.
    POINT free{}, at{};
    // Seven items in rows of three leave item 6 alone in the third row. One cell of 120 pixels to
    // its right is therefore empty, and item 0 can be put there without covering another.
    ASSERT_TRUE(f.list.GetItemPosition(6, &free));
    free.x += 120;
    ASSERT_TRUE(f.list.SetItemPosition(0, free));
    ASSERT_TRUE(f.list.GetItemPosition(0, &at));
    EXPECT_EQ(at.x, free.x);
    EXPECT_EQ(at.y, free.y);
    EXPECT_EQ(f.list.HitTest(POINT{free.x + 20, free.y + 20}), 0);
    // The cell item 0 came from stays empty: moving one item does not make the others close up.
    EXPECT_EQ(f.list.HitTest(POINT{icon0.left + 20, icon0.top + 20}), -1);
    // Arranging goes by index and not by the place on screen, so item 0 returns to the first cell
    // although it lay behind item 6.
    ASSERT_TRUE(f.list.Arrange(LVA_DEFAULT));
    ASSERT_TRUE(f.list.GetItemPosition(0, &at));
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(f.list.HitTest(POINT{icon0.left + 20, icon0.top + 20}), 0);
}

TEST(ListView, ScrollingFromOutsideAndTheListsOwnBars) {
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(CListCtrl&)> act;
        // The first row expected in view. The negative numbers stand for results that depend on
        // the rows per page: -1 is the last page, -2 one page down, -3 item 20 as the bottom row.
        int top;
    } cases[] = {
        {"LVM_SCROLL takes whole rows, rounded up", LVS_REPORT,
         [](CListCtrl& l) {
             RECT r{};
             l.GetItemRect(0, &r, LVIR_BOUNDS);
             // Two row heights and one pixel more: the extra pixel is rounded up to a full row, so
             // the top index becomes 3 and not 2.
             l.Scroll(SIZE{0, 2 * (r.bottom - r.top) + 1});
         },
         3},
        {"a thumb position", LVS_REPORT,
         [](CListCtrl& l) { l.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7)); }, 7},
        {"page down", LVS_REPORT,
         [](CListCtrl& l) { l.SendMessage(WM_VSCROLL, SB_PAGEDOWN); }, -2},
        {"no further than the last page", LVS_REPORT,
         [](CListCtrl& l) { l.SendMessage(WM_VSCROLL, SB_BOTTOM); }, -1},
        {"ensure visible scrolls the least", LVS_REPORT,
         [](CListCtrl& l) { l.EnsureVisible(20, FALSE); }, -3},
        {"with its own bars off it is still scrolled from outside", LVS_REPORT | LVS_NOSCROLL,
         [](CListCtrl& l) { l.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7)); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(c.style, 40);
        const int page = f.list.GetCountPerPage();
        c.act(f.list);
        // With nine rows per page, for example, -1 gives 31, -2 gives 9 and -3 gives 12, where
        // rows 12 to 20 are in view and item 20 is the last of them.
        const int expected = c.top == -1 ? 40 - page : c.top == -2 ? page : c.top == -3 ? 20 - page + 1 : c.top;
        EXPECT_EQ(f.list.GetTopIndex(), expected);
        const bool bars = !(c.style & LVS_NOSCROLL);
        // Forty rows do not fit, so the bar must be there unless LVS_NOSCROLL forbids it. The
        // scroll case with that style still has to reach row 7.
        EXPECT_EQ((f.list.GetStyle() & WS_VSCROLL) != 0, bars);
        if (bars) {
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
            ASSERT_TRUE(f.list.GetScrollInfo(SB_VERT, &info));
            // The range is inclusive and counts rows, so forty items end at 39. The greatest
            // position a bar can reach is then 39 - page + 1, the same 40 - page as the last page
            // above.
            EXPECT_EQ(info.nMax, 39);
            EXPECT_EQ(int(info.nPage), page);
            EXPECT_EQ(info.nPos, expected);
        }
    }
    // The icon view scrolls in pixels.
    ListFixture icons(LVS_ICON, 40);
    // An amount unlikely to match a row of cells, so rounding to rows as in the report view would
    // be noticed.
    icons.list.Scroll(SIZE{0, 37});
    POINT origin{};
    icons.list.GetOrigin(&origin);
    EXPECT_EQ(origin.y, 37);
}

// ---- a worker fills the list ------------------------------------------------------------------

TEST(ListView, AWorkerFillsTheListThroughSentMessages) {
    ListFixture f(LVS_REPORT);
    // Written by the worker and read by this thread without a lock, so it has to be atomic.
    std::atomic<bool> done{false};
    // SendMessage to a window of another thread waits until that thread has handled the message.
    // The text and the item on the worker's stack therefore stay valid for the whole insertion,
    // and the items arrive in order.
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            const std::string text = StrFormat("file %03d", i);
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            // The field is not const because the same structure is used to fetch texts; an
            // insertion only reads it.
            item.pszText = const_cast<LPSTR>(text.c_str());
            item.lParam = i;
            ::SendMessage(f.hwnd(), LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
        done = true;
    });
    // This thread has to handle messages while the worker runs; joining straight away would leave
    // both waiting for each other. EXPECT is used because an ASSERT would return before the join,
    // and destroying a thread that is still joinable ends the program.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, std::chrono::seconds(20)));
    worker.join();
    ASSERT_EQ(f.list.GetItemCount(), 200);
    // Samples items 0, 37, 74, 111, 148 and 185, enough to see that texts and indices still belong
    // together.
    for (int i = 0; i < 200; i += 37) EXPECT_EQ(std::string(f.list.GetItemText(i, 0)), StrFormat("file %03d", i));
}

}  // namespace
}  // namespace kovanta::test
