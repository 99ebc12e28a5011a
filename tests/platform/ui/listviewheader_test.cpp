// The list view's header child: the window LVM_GETHEADER hands out, its items mirroring the
// columns, where it stands in each view, the header's notifications reaching the list's parent
// and the list following them (real mouse input on the header), a header subclassed by a
// window of its own that draws it and still drives the columns, and the columns' order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/strformat.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/customdraw.h"
#include "platform/ui/edit.h"
#include "platform/ui/header.h"
#include "platform/ui/listctrl.h"
#include "tests/platform/ui/viewstest.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Notes = std::vector<std::string>;

// A 300 by 200 list with columns of 120 and 80, so column 0 covers x 0 to 120 in the header and
// column 1 covers 120 to 200. The mouse tests rely on those positions. The parent is declared
// before the list, so the list is destroyed first, while its parent object still exists.
struct HeaderFixture {
    std::unique_ptr<ViewParent> parent = std::make_unique<ViewParent>();
    CListCtrl list;

    explicit HeaderFixture(DWORD style = LVS_REPORT) {
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 300, 200}, parent.get(), 7));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Size", LVCFMT_RIGHT, 80);
        for (int i = 0; i < 40; ++i) list.InsertItem(i, StrFormat("item %d", i).c_str());
        // Drops what creation and filling reported to the parent, so that a test's next Take()
        // holds the results of its own action.
        parent->Take();
    }
    HWND header() const { return list.GetHeader(); }
    // The header's rectangle in the list's client coordinates.
    RECT HeaderRect() const {
        // GetWindowRect answers in screen coordinates. The null source window below means "from
        // the screen", and the count of 2 makes MapWindowPoints treat the RECT as its two corner
        // points.
        RECT r{};
        ::GetWindowRect(header(), &r);
        ::MapWindowPoints(nullptr, list.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Asks the header window rather than the list, so a list that updated its own columns but not
    // the header's items is caught. A failed query gives "(none)", which matches no expected text.
    // The local buffer is copied into the returned string.
    std::string ItemText(int index) const {
        char text[64] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = int(sizeof text);
        return ::SendMessage(header(), HDM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(&item))
                   ? text
                   : "(none)";
    }
    int ItemWidth(int index) const {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        ::SendMessage(header(), HDM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return item.cxy;
    }
    int ItemFormat(int index) const {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        ::SendMessage(header(), HDM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        // The format also carries bits such as HDF_STRING. Masking them off leaves a value that
        // compares directly with HDF_LEFT, HDF_RIGHT or HDF_CENTER.
        return item.fmt & HDF_JUSTIFYMASK;
    }
};

// The first fixture serves the checks on the window's identity. Each case then changes a fresh
// list through the list's own calls and reads the result back from both the header and the list.
TEST(ListViewHeader, IsAChildWindowWhoseItemsFollowTheColumns) {
    HeaderFixture f;
    const HWND header = f.header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(::GetParent(header), f.list.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(header), 0);
    EXPECT_EQ(f.list.GetHeader(), header);  // the same window every time

    // The three vectors run in parallel, with one entry per header item in index order, so they
    // must have the same length.
    struct Case {
        const char* name;
        std::function<void(CListCtrl&)> act;
        Notes texts;
        std::vector<int> widths;
        std::vector<int> formats;
    } cases[] = {
        {"as inserted", [](CListCtrl&) {}, {"Name", "Size"}, {120, 80}, {HDF_LEFT, HDF_RIGHT}},
        {"a column inserted in front",
         [](CListCtrl& l) { l.InsertColumn(1, "Type", LVCFMT_CENTER, 50); },
         {"Name", "Type", "Size"}, {120, 50, 80}, {HDF_LEFT, HDF_CENTER, HDF_RIGHT}},
        {"a column's text and width set",
         [](CListCtrl& l) {
             LVCOLUMN c{};
             // Format is left out of the mask, so the column must stay right-aligned: the case
             // still expects HDF_RIGHT for item 1.
             c.mask = LVCF_TEXT | LVCF_WIDTH;
             c.pszText = const_cast<LPSTR>("Bytes");
             c.cx = 95;
             l.SetColumn(1, &c);
         },
         {"Name", "Bytes"}, {120, 95}, {HDF_LEFT, HDF_RIGHT}},
        {"a column fitted to its contents",
         [](CListCtrl& l) { l.SetColumnWidth(0, LVSCW_AUTOSIZE); },
         {"Name", "Size"}, {-1, 80}, {HDF_LEFT, HDF_RIGHT}},
        {"a column deleted", [](CListCtrl& l) { l.DeleteColumn(0); }, {"Size"}, {80}, {HDF_RIGHT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFixture g;
        c.act(g.list);
        // Checked before the items are read, since the loop below runs over the expected texts and
        // would not notice surplus items. A failed ASSERT leaves the whole test, so the remaining
        // cases are skipped too.
        ASSERT_EQ(::SendMessage(g.header(), HDM_GETITEMCOUNT, 0, 0), LRESULT(c.texts.size()));
        for (int i = 0; i < int(c.texts.size()); ++i) {
            EXPECT_EQ(g.ItemText(i), c.texts[std::size_t(i)]);
            // -1: whatever the list computed, the header shows the same.
            const int width = c.widths[std::size_t(i)] < 0 ? g.list.GetColumnWidth(i) : c.widths[std::size_t(i)];
            EXPECT_EQ(g.ItemWidth(i), width);
            EXPECT_EQ(g.list.GetColumnWidth(i), width);
            EXPECT_EQ(g.ItemFormat(i), c.formats[std::size_t(i)]);
        }
        // The list's own changes are not passed on as header notifications.
        for (const std::string& n : g.parent->Take()) EXPECT_EQ(n.rfind("HDN_", 0), std::string::npos) << n;
    }
}

TEST(ListViewHeader, StandsAboveTheRowsOfTheReportViewOnly) {
    struct Case {
        const char* name;
        DWORD style;
        bool shown;
    } cases[] = {
        {"report view", LVS_REPORT, true},
        {"report view without a header", LVS_REPORT | LVS_NOCOLUMNHEADER, false},
        {"icon view", LVS_ICON, false},
        {"small icons", LVS_SMALLICON, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFixture f(c.style);
        // IsWindowVisible returns a BOOL that need not be exactly 1, so it is compared with FALSE
        // before it meets the bool.
        EXPECT_EQ(::IsWindowVisible(f.header()) != FALSE, c.shown);
        if (!c.shown) continue;
        const RECT r = f.HeaderRect();
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        // Forty rows may need a vertical scroll bar, which narrows the client area, so the header
        // may end short of 300 by the bar's width.
        EXPECT_GE(r.right, 300 - ::GetSystemMetrics(SM_CXVSCROLL));
        EXPECT_GT(r.bottom, 10);
        // The first row starts right below the header.
        RECT row{};
        ASSERT_TRUE(f.list.GetItemRect(0, &row, LVIR_BOUNDS));
        EXPECT_EQ(row.top, r.bottom);
        // Hit tests below the header find rows, not the header's band.
        UINT flags = 0;
        EXPECT_EQ(f.list.HitTest(POINT{10, int(r.bottom) + 2}, &flags), 0);
    }

    // Switching the view shows and hides it; scrolling sideways moves it with the columns.
    HeaderFixture f(LVS_ICON);
    f.list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    // The forced repaint lets the list settle into its new style before the header's visibility is
    // checked; the switch back to icons below does the same.
    f.list.Invalidate();
    ::UpdateWindow(f.list.m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(f.header()));
    // The columns now total 120 + 400 = 520, wider than the 300 of the window. Without this there
    // would be no room to scroll sideways by 60.
    f.list.SetColumnWidth(1, 400);
    f.list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60), 0);
    EXPECT_EQ(f.HeaderRect().left, -60);
    RECT cell{};
    f.list.GetItemRect(0, &cell, LVIR_BOUNDS);
    EXPECT_EQ(cell.left, -60);
    f.list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    f.list.Invalidate();
    ::UpdateWindow(f.list.m_hWnd);
    EXPECT_FALSE(::IsWindowVisible(f.header()));
}

// Every case installs the parent's answer, performs one mouse action and compares the
// notifications in order. x 150 lies in column 1 and x 120 on the divider after column 0, so
// dragging that divider to 170 widens column 0 from 120 to 170. When every change is refused, the
// HDN_TRACK notes go on but no HDN_ITEMCHANGED follows and the width stays 120.
TEST(ListViewHeader, TheParentSeesTheHeadersNotificationsAndTheListFollows) {
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(HeaderFixture&)> act;
        UINT refuse;  // a notification the parent answers TRUE to; 0 for none
        Notes notes;  // HDN_* and LVN_COLUMNCLICK, in order
        int width0;   // column 0's width afterwards; -1: fitted to the contents
    } cases[] = {
        {"a click on a column", LVS_REPORT,
         [](HeaderFixture& f) { ClickAt(f.header(), 150, 5); }, 0,
         {"HDN_ITEMCLICK 1", "LVN_COLUMNCLICK column 1"}, 120},
        {"no sort header: a click is no click", LVS_REPORT | LVS_NOSORTHEADER,
         [](HeaderFixture& f) { ClickAt(f.header(), 150, 5); }, 0, {}, 120},
        {"dragging a divider", LVS_REPORT,
         [](HeaderFixture& f) { DragFromTo(f.header(), POINT{120, 8}, POINT{170, 8}); }, 0,
         {"HDN_BEGINTRACK 0", "HDN_TRACK 0", "HDN_ITEMCHANGING 0", "HDN_ITEMCHANGED 0", "HDN_TRACK 0",
          "HDN_ITEMCHANGING 0", "HDN_ITEMCHANGED 0", "HDN_ENDTRACK 0"},
         170},
        {"the parent refuses the drag", LVS_REPORT,
         [](HeaderFixture& f) { DragFromTo(f.header(), POINT{120, 8}, POINT{170, 8}); }, HDN_BEGINTRACK,
         {"HDN_BEGINTRACK 0"}, 120},
        {"the parent refuses each change", LVS_REPORT,
         [](HeaderFixture& f) { DragFromTo(f.header(), POINT{120, 8}, POINT{170, 8}); }, HDN_ITEMCHANGING,
         {"HDN_BEGINTRACK 0", "HDN_TRACK 0", "HDN_ITEMCHANGING 0", "HDN_TRACK 0", "HDN_ITEMCHANGING 0",
          "HDN_ENDTRACK 0"},
         120},
        {"a double click on a divider fits the column", LVS_REPORT,
         [](HeaderFixture& f) { DoubleClickAt(f.header(), 120, 8); }, 0,
         {"HDN_BEGINTRACK 0", "HDN_ENDTRACK 0", "HDN_DIVIDERDBLCLICK 0"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFixture f(c.style);
        const UINT refuse = c.refuse;
        // For these notifications an answer of TRUE means refusal. A refuse value of 0 matches no
        // notification code, so those cases run with nothing refused. The code is captured by
        // value and the function does not depend on the case.
        f.parent->answer = [refuse](NMHDR* nm, LRESULT* result) {
            if (nm->code != refuse) return false;
            *result = TRUE;
            return true;
        };
        c.act(f);
        Notes notes;
        // A search with rfind from position 0 can match only at the start of the string, so this
        // is a prefix test. It keeps other notifications, such as those about items or painting,
        // out of the comparison.
        for (const std::string& n : f.parent->Take())
            if (n.rfind("HDN_", 0) == 0 || n.rfind("LVN_COLUMNCLICK", 0) == 0) notes.push_back(n);
        EXPECT_EQ(notes, c.notes);
        if (c.width0 >= 0) {
            EXPECT_EQ(f.list.GetColumnWidth(0), c.width0);
        } else {
            // The fitted width has no fixed number because it depends on the font. It must have
            // shrunk well below the original 120 and still be wider than a two-digit label's text.
            EXPECT_LT(f.list.GetColumnWidth(0), 100);
            EXPECT_GT(f.list.GetColumnWidth(0), f.list.GetStringWidth("item 10"));
        }
        EXPECT_EQ(f.ItemWidth(0), f.list.GetColumnWidth(0));
        // The rows follow the columns: column 1 starts where column 0 ends.
        RECT cell{};
        ASSERT_TRUE(f.list.GetItemRect(0, &cell, LVIR_BOUNDS));
        // Column 1 keeps its 80 in every case, so the row's width shows whether the rows took up
        // column 0's change: after the drag to 170 it must be 250.
        EXPECT_EQ(cell.right - cell.left, f.list.GetColumnWidth(0) + 80);
    }
}

// A header of the program's own look: it paints its whole band in one colour and notes each
// release of the left button, as a skinned header over the list's header window does.
class PaintedHeader : public CHeaderCtrl {
public:
    static constexpr COLORREF kBand = RGB(0x20, 0xA0, 0x60);
    // Set at the first button release and never cleared here; it proves that mouse input passes
    // through this object's window procedure.
    bool released = false;

protected:
    // Painting is handled here completely, while other messages go on to the base class. The
    // button release must be among them, because the header needs it to finish a click or a
    // divider drag.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint also validate the update region. Without them Windows would
            // keep sending WM_PAINT.
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            const HBRUSH brush = ::CreateSolidBrush(kBand);
            ::FillRect(dc, &client, brush);
            ::DeleteObject(brush);
            ::EndPaint(m_hWnd, &ps);
            // Returns without calling the base class, whose own painting would cover the band.
            return 0;
        }
        if (message == WM_LBUTTONUP) released = true;
        return CHeaderCtrl::WindowProc(message, wParam, lParam);
    }
};

TEST(ListViewHeader, ASubclassedHeaderDrawsItselfAndStillDrivesTheColumns) {
    HeaderFixture f;
    // The list has a header window from the start, but GetHeaderCtrl() gives an object only once
    // one has been attached to that window.
    EXPECT_EQ(f.list.GetHeaderCtrl(), nullptr);
    PaintedHeader painted;
    ASSERT_TRUE(painted.SubclassWindow(f.header()));
    EXPECT_EQ(f.list.GetHeaderCtrl(), &painted);

    painted.Invalidate();
    const QImage shown = ShownImageAfterPainting(f.list.m_hWnd);
    ASSERT_FALSE(shown.isNull());
    // Window coordinates are logical and the image is in device pixels, so each sample point is
    // scaled: at a ratio of 2, x 10 is read at pixel 20. The first sample is halfway down the
    // band, the second 30 below it, among the rows.
    const qreal ratio = shown.devicePixelRatio();
    const RECT band = f.HeaderRect();
    EXPECT_EQ(PixelAt(shown, int(10 * ratio), int(band.bottom / 2 * ratio)), RgbOf(PaintedHeader::kBand));
    EXPECT_NE(PixelAt(shown, int(10 * ratio), int((band.bottom + 30) * ratio)), RgbOf(PaintedHeader::kBand));

    DragFromTo(f.header(), POINT{120, 8}, POINT{150, 8});
    EXPECT_TRUE(painted.released);
    EXPECT_EQ(f.list.GetColumnWidth(0), 150);
    // Discards the drag's notes, so the search below can find only what the click causes. With
    // column 0 now 150 wide, column 1 covers 150 to 230 and x 200 falls inside it.
    f.parent->Take();
    ClickAt(f.header(), 200, 5);
    const Notes notes = f.parent->Take();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "LVN_COLUMNCLICK column 1"), notes.end());
    // The object is declared after the fixture and so is destroyed before it, while the header
    // window still exists. Detaching first keeps the window from calling into a destroyed object.
    painted.UnsubclassWindow();
}

// ---- the columns' order ---------------------------------------------------------------------

// Name 120, Size 80 and Date 60.
struct OrderFixture : HeaderFixture {
    // The base fixture has already built the first two columns. The third brings the total to 260,
    // which still fits the 300 wide list, and the notes this causes are dropped again.
    explicit OrderFixture(DWORD exStyle = LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT) {
        list.InsertColumn(2, "Date", LVCFMT_LEFT, 60);
        list.SetExtendedStyle(exStyle);
        parent->Take();
    }
    // Entry i of the result is the index of the column shown at position i, counted from the left.
    // The slots start at -9, which is no column, so one that was not filled in shows up as a
    // mismatch.
    std::vector<int> ListOrder() {
        const int count = int(::SendMessage(header(), HDM_GETITEMCOUNT, 0, 0));
        std::vector<int> order(std::size_t(count), -9);
        EXPECT_TRUE(list.GetColumnOrderArray(order.data()));
        return order;
    }
    // The same array read from the header window, so that tests can check that the list and its
    // header agree.
    std::vector<int> HeaderOrder() {
        const int count = int(::SendMessage(header(), HDM_GETITEMCOUNT, 0, 0));
        std::vector<int> order(std::size_t(count), -9);
        EXPECT_TRUE(::SendMessage(header(), HDM_GETORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order.data())));
        return order;
    }
    // Where each column's cells of item 0 stand, as custom draw hands them out.
    std::vector<std::pair<int, int>> DrawnCells() {
        // Indexed by column, not by position: with the order {2, 0, 1} the entry of column 2 holds
        // the leftmost cell.
        std::vector<std::pair<int, int>> cells;
        parent->answer = [&](NMHDR* h, LRESULT* r) {
            if (h->code != NM_CUSTOMDRAW) return false;
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
            const DWORD stage = cd->nmcd.dwDrawStage;
            // Custom draw goes a level deeper only when asked: the answer to the first stage
            // requests item notifications, and the answer to an item's stage requests one for each
            // of its cells.
            if (stage == CDDS_PREPAINT) *r = CDRF_NOTIFYITEMDRAW;
            else if (stage == CDDS_ITEMPREPAINT) *r = CDRF_NOTIFYSUBITEMDRAW;
            else *r = CDRF_DODEFAULT;
            if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->nmcd.dwItemSpec == 0) {
                // Cells may arrive in any column order, so the vector grows to fit the index at
                // hand: column 2 arriving first makes it three long, and the others fill their
                // slots later.
                if (cells.size() <= std::size_t(cd->iSubItem)) cells.resize(std::size_t(cd->iSubItem) + 1);
                cells[std::size_t(cd->iSubItem)] = {int(cd->nmcd.rc.left), int(cd->nmcd.rc.right)};
            }
            return true;
        };
        RepaintedImage(list);
        // The function above refers to this call's local vector, so it must be removed before
        // returning. Any answer a test had installed earlier is gone as well.
        parent->answer = nullptr;
        return cells;
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST(ListViewColumnOrder, OrderArraysAreCheckedAndReachTheHeader) {
    struct Case {
        const char* name;
        std::vector<int> order;
        int count;
        bool taken;
    } cases[] = {
        {"a new order", {2, 0, 1}, 3, true},
        {"too few", {1, 0}, 2, false},
        {"too many", {2, 0, 1, 3}, 4, false},
        {"a column twice", {1, 1, 0}, 3, false},
        {"a column out of range", {0, 1, 5}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderFixture f;
        std::vector<int> given = c.order;
        EXPECT_EQ(f.list.SetColumnOrderArray(c.count, given.data()), BOOL(c.taken));
        // A refused array must leave the original order untouched in both places, with no part of
        // it applied.
        const std::vector<int> expected = c.taken ? c.order : std::vector<int>{0, 1, 2};
        EXPECT_EQ(f.ListOrder(), expected);
        EXPECT_EQ(f.HeaderOrder(), expected);
    }
    OrderFixture f;
    std::vector<int> out(2, -9);
    // A count that differs from the three columns is refused when reading too.
    EXPECT_FALSE(f.list.GetColumnOrderArray(out.data(), 2));
    EXPECT_FALSE(f.list.SetColumnOrderArray(3, nullptr));

    // One column's position by LVCF_ORDER; one out of range is refused with the rest.
    LVCOLUMN column{};
    column.mask = LVCF_ORDER;
    // Moving column 2 to position 0 pushes the other two one place to the right, so {0, 1, 2}
    // becomes {2, 0, 1}.
    column.iOrder = 0;
    ASSERT_TRUE(f.list.SetColumn(2, &column));
    EXPECT_EQ(f.ListOrder(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(f.HeaderOrder(), (std::vector<int>{2, 0, 1}));
    column.mask = LVCF_ORDER | LVCF_WIDTH;
    // Three columns allow positions 0 to 2. The width of 5 sent along must not be applied either,
    // so column 1 keeps its 80.
    column.iOrder = 3;
    column.cx = 5;
    EXPECT_FALSE(f.list.SetColumn(1, &column));
    EXPECT_EQ(f.list.GetColumnWidth(1), 80);
    column.mask = LVCF_ORDER;
    // Preset to a value that is no position, so the check fails if GetColumn does not write the
    // field. In {2, 0, 1} column 0 stands at position 1.
    column.iOrder = -1;
    ASSERT_TRUE(f.list.GetColumn(0, &column));
    EXPECT_EQ(column.iOrder, 1);
}

TEST(ListViewColumnOrder, CellsHitTestsAndLabelsFollowTheOrder) {
    OrderFixture f;
    std::vector<int> order{2, 0, 1};
    ASSERT_TRUE(f.list.SetColumnOrderArray(3, order.data()));
    // Date [0, 60), Name [60, 180), Size [180, 260).
    EXPECT_EQ(f.DrawnCells(), (Cells{{60, 180}, {180, 260}, {0, 60}}));
    RECT r{};
    ASSERT_TRUE(f.list.GetItemRect(0, &r, LVIR_BOUNDS));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 260);
    ASSERT_TRUE(f.list.GetItemRect(0, &r, LVIR_LABEL));
    // The label begins some way inside the Name column, whose left edge is at 60, and ends with
    // the column at 180.
    EXPECT_GT(r.left, 60);
    EXPECT_EQ(r.right, 180);
    RECT headerItem{};
    // The message takes an item's index, not its position. Item 1 is Size, which comes after Date
    // and Name: 60 + 120 = 180.
    ASSERT_TRUE(::SendMessage(f.header(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&headerItem)));
    EXPECT_EQ(headerItem.left, 180);

    const int y = f.HeaderRect().bottom + 3;  // in item 0's row
    struct Hit {
        int x;
        // The points lie on either side of the boundaries at 60 and 180, and just inside the row's
        // end at 260.
        int subItem;
    } hits[] = {{5, 2}, {59, 2}, {61, 0}, {150, 0}, {185, 1}, {259, 1}};
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.x);
        // Item and subitem start at -1, so a hit test that writes nothing cannot pass as column 0.
        LVHITTESTINFO info{{h.x, y}, 0, -1, -1};
        EXPECT_EQ(f.list.SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(info.iSubItem, h.subItem);
    }

    // The label editor stands over the label, in the Name column.
    f.list.ModifyStyle(0, LVS_EDITLABELS);
    CEdit* edit = f.list.EditLabel(0);
    ASSERT_NE(edit, nullptr);
    RECT box{};
    edit->GetWindowRect(&box);
    ::MapWindowPoints(nullptr, f.list.m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    // The font and the space before the text shift the editor's exact edge, so a range of 30 from
    // the column's left edge is accepted.
    EXPECT_GE(box.left, 60);
    EXPECT_LE(box.left, 90);
    // An index of -1 cancels the edit, so no editor is left open when the fixture goes away.
    f.list.SendMessage(LVM_EDITLABEL, WPARAM(-1), 0);
}

TEST(ListViewColumnOrder, DraggingAHeaderItemMovesTheColumn) {
    struct Case {
        const char* name;
        DWORD exStyle;
        UINT refuse;
        std::vector<int> order;
        Notes notes;
    } cases[] = {
        {"Size before Name", LVS_EX_HEADERDRAGDROP, 0, {1, 0, 2},
         {"HDN_BEGINDRAG 1 to 1", "HDN_ENDDRAG 1 to 0"}},
        {"the parent refuses the drag", LVS_EX_HEADERDRAGDROP, HDN_BEGINDRAG, {0, 1, 2},
         {"HDN_BEGINDRAG 1 to 1"}},
        {"the parent refuses the drop", LVS_EX_HEADERDRAGDROP, HDN_ENDDRAG, {0, 1, 2},
         {"HDN_BEGINDRAG 1 to 1", "HDN_ENDDRAG 1 to 0"}},
        {"without LVS_EX_HEADERDRAGDROP", 0, 0, {0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderFixture f(c.exStyle);
        const UINT refuse = c.refuse;
        f.parent->answer = [refuse](NMHDR* nm, LRESULT* result) {
            if (nm->code != refuse) return false;
            *result = TRUE;
            return true;
        };
        // The press at x 150 is in Size, which covers 120 to 200, and the release at x 5 is near
        // the left edge of Name, so Size should land at position 0. Without the drag style the
        // same movement yields no header notification at all, not even a click.
        DragFromTo(f.header(), POINT{150, 8}, POINT{5, 8});
        Notes notes;
        for (const std::string& n : f.parent->Take())
            if (n.rfind("HDN_", 0) == 0 || n.rfind("LVN_COLUMNCLICK", 0) == 0) notes.push_back(n);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(f.ListOrder(), c.order);
        EXPECT_EQ(f.HeaderOrder(), c.order);
        // However the drag ends, refused or not, the header must have given the mouse capture
        // back.
        EXPECT_EQ(::GetCapture(), nullptr);
    }

    // Switched on later, the header takes it up.
    OrderFixture f(0);
    f.list.SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    DragFromTo(f.header(), POINT{150, 8}, POINT{5, 8});
    EXPECT_EQ(f.ListOrder(), (std::vector<int>{1, 0, 2}));
    // Size takes 0 to 80, Name the next 120 up to 200, and Date the last 60.
    EXPECT_EQ(f.DrawnCells(), (Cells{{80, 200}, {0, 80}, {200, 260}}));
}

TEST(ListViewColumnOrder, InsertingAndDeletingKeepTheOrder) {
    struct Case {
        const char* name;
        std::function<void(CListCtrl&)> change;
        // The expected order uses the indices after the change. Inserting at 1 turns {2, 0, 1}
        // into {3, 0, 2}, and the new column goes to position 1, its own index: {3, 1, 0, 2}.
        // Deleting column 0 leaves {2, 1}, which closes up to {1, 0}.
        std::vector<int> order;
    } cases[] = {
        // From {2, 0, 1}: the columns at or after a new one move up by one.
        {"inserted without a position", [](CListCtrl& l) { l.InsertColumn(1, "Type", LVCFMT_LEFT, 40); },
         {3, 1, 0, 2}},
        {"inserted with a position",
         [](CListCtrl& l) {
             LVCOLUMN c{};
             c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_ORDER;
             c.pszText = const_cast<LPSTR>("Type");
             c.cx = 40;
             c.iOrder = 0;
             // Index 3 is past the existing columns, so none is renumbered; position 0 puts the
             // new one in front of {2, 0, 1}.
             l.InsertColumn(3, &c);
         },
         {3, 2, 0, 1}},
        {"the first column deleted", [](CListCtrl& l) { l.DeleteColumn(0); }, {1, 0}},
        {"the leftmost column deleted", [](CListCtrl& l) { l.DeleteColumn(2); }, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderFixture f;
        std::vector<int> order{2, 0, 1};
        ASSERT_TRUE(f.list.SetColumnOrderArray(3, order.data()));
        c.change(f.list);
        EXPECT_EQ(f.ListOrder(), c.order);
        EXPECT_EQ(f.HeaderOrder(), c.order);
        // The cells tile the row from the left in that order.
        const Cells cells = f.DrawnCells();
        // Guards the indexing below, which uses column numbers from the expected order.
        ASSERT_EQ(cells.size(), c.order.size());
        int x = 0;
        // Each cell must start where the one before it ended. For {3, 1, 0, 2} the left edges are
        // 0, 60, 100 and 220, from the widths 60, 40 and 120.
        for (const int column : c.order) {
            EXPECT_EQ(cells[std::size_t(column)].first, x);
            x = cells[std::size_t(column)].second;
        }
    }
}

}  // namespace
}  // namespace kovanta::test
