// The header control: items and their rectangles, hit tests and layout as tables, resizing by
// dragging a divider through Qt's events, clicks, and its painting; the items' order by message
// and by dragging an item.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/ui/header.h"
#include "tests/platform/ui/listsparent.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
// The control's id, seen again as the "9:" in front of the notes that the tests expect in the
// parent's log.
constexpr UINT kId = 9;

// A header 300 x 24 with the columns "Name" (50), "Size" (80, right-aligned) and "Date" (30).
struct Columns {
    // Declared before the header, so it is destroyed after it: members go in reverse order, and
    // the header never outlives the parent it was created with.
    ListsParent parent;
    CHeaderCtrl header;
    explicit Columns(DWORD style = 0) {
        // Pairs each notification code with the name it has in the log. A test that expects
        // another notification needs its code added here.
        parent.names = {{HDN_ITEMCHANGING, "ITEMCHANGING"}, {HDN_ITEMCHANGED, "ITEMCHANGED"},
                        {HDN_ITEMCLICK, "ITEMCLICK"},       {HDN_DIVIDERDBLCLICK, "DIVIDERDBLCLICK"},
                        {HDN_BEGINTRACK, "BEGINTRACK"},     {HDN_ENDTRACK, "ENDTRACK"},
                        {HDN_TRACK, "TRACK"},               {HDN_BEGINDRAG, "BEGINDRAG"},
                        {HDN_ENDDRAG, "ENDDRAG"}};
        header.Create(WS_VISIBLE | style, RECT{0, 0, 300, 24}, &parent, kId);
        Add("Name", 50, HDF_LEFT);
        Add("Size", 80, HDF_RIGHT);
        Add("Date", 30, HDF_CENTER);
    }
    int Add(const char* text, int width, int format) {
        // Zeroed first, so the fields that the mask does not name hold nothing by chance.
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
        item.pszText = const_cast<LPSTR>(text);
        item.cxy = width;
        item.fmt = format | HDF_STRING;
        // Read before the insertion, the count is the new item's index: "Name" gets 100, "Size"
        // 101 and "Date" 102. Later checks tell the items apart by these values.
        item.lParam = 100 + header.GetItemCount();
        return header.InsertItem(header.GetItemCount(), &item);
    }
    // The items' indexes from left to right: {2, 0, 1} means that Date stands first, then Name,
    // then Size.
    std::vector<int> Order() {
        std::vector<int> order(std::size_t(header.GetItemCount()));
        EXPECT_TRUE(header.GetOrderArray(order.data()));
        return order;
    }
    // Each item's (left, right) by index.
    std::vector<std::pair<int, int>> Spans() {
        // Sorted by index and not by position, so after a reordering the spans need not ascend:
        // the order {2, 0, 1} gives {30, 80}, {80, 160}, {0, 30}.
        std::vector<std::pair<int, int>> spans;
        for (int i = 0; i < header.GetItemCount(); ++i) {
            RECT r{};
            EXPECT_TRUE(header.GetItemRect(i, &r));
            spans.emplace_back(r.left, r.right);
        }
        return spans;
    }
    // Asks the item itself for its width, independently of the rectangles that Spans() reads.
    int Width(int index) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        header.GetItem(index, &item);
        return item.cxy;
    }
};

TEST(Header, ItemsAndTheirRectangles) {
    Columns c;
    EXPECT_EQ(c.header.GetItemCount(), 3);
    RECT r{};
    ASSERT_TRUE(c.header.GetItemRect(1, &r));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 130);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 24);
    // Three items have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(c.header.GetItemRect(3, &r));

    // Every field comes back; a short buffer gets the text cut at a character.
    HDITEM item{};
    // "Size" needs five bytes with its terminator. Four leave room for three characters and the
    // terminator, hence "Siz" below.
    char text[4] = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(c.header.GetItem(1, &item));
    EXPECT_STREQ(text, "Siz");
    EXPECT_EQ(item.cxy, 80);
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(item.lParam, 101);
    // Without a reordering an item's position equals its index.
    EXPECT_EQ(item.iOrder, 1);
    EXPECT_FALSE(c.header.GetItem(-1, &item));
    // A cut never splits a character.
    HDITEM accented{};
    accented.mask = HDI_TEXT;
    accented.pszText = const_cast<LPSTR>("h\xC3\xA9");
    c.header.SetItem(2, &accented);
    // The text is three bytes, "h" and a two-byte UTF-8 character. A size of 3 leaves two bytes
    // beside the terminator, which would end in the middle of the second character, so only "h"
    // comes back.
    item.cchTextMax = 3;
    ASSERT_TRUE(c.header.GetItem(2, &item));
    EXPECT_STREQ(text, "h");

    // A new width moves the items right of it; inserting in the middle and deleting too.
    item.mask = HDI_WIDTH;
    // The mask now names the width alone, so the text and order left in the struct by the reads
    // above are not applied.
    item.cxy = 20;
    ASSERT_TRUE(c.header.SetItem(0, &item));
    c.header.GetItemRect(2, &r);
    // Name now ends at 20 and Size, still 80 wide, at 100, where Date begins.
    EXPECT_EQ(r.left, 100);
    HDITEM added{};
    added.mask = HDI_WIDTH;
    added.cxy = 5;
    // The new item takes index 1 and spans 20 to 25. Size moves up to index 2 and Date to index 3.
    EXPECT_EQ(c.header.InsertItem(1, &added), 1);
    EXPECT_EQ(c.header.InsertItem(99, &added), 4);  // beyond the end: appended
    c.header.GetItemRect(2, &r);
    EXPECT_EQ(r.left, 25);
    EXPECT_TRUE(c.header.DeleteItem(1));
    EXPECT_FALSE(c.header.DeleteItem(9));
    EXPECT_EQ(c.header.GetItemCount(), 4);
    // Changes by message tell the parent nothing.
    EXPECT_EQ(c.parent.notes, Log{});
}

// One point and what the hit test must say about it; item is -1 where the point is on no item.
struct HitCase {
    int x;
    int item;
    UINT flags;
};

TEST(Header, HitTestsFindItemsAndDividers) {
    Columns c;
    // The edges are at 50, 130 and 160. A divider can be caught a few pixels to either side and
    // belongs to the item on its left, so 52 still answers item 0 although it lies inside Size.
    // 200 is past the last item but within the 300-pixel header, while 310 is outside it.
    const HitCase cases[] = {
        {10, 0, HHT_ONHEADER},   {47, 0, HHT_ONDIVIDER},  {52, 0, HHT_ONDIVIDER},
        {60, 1, HHT_ONHEADER},   {128, 1, HHT_ONDIVIDER}, {140, 2, HHT_ONHEADER},
        {200, -1, HHT_NOWHERE},  {-3, -1, HHT_TOLEFT},    {310, -1, HHT_TORIGHT},
    };
    for (const HitCase& h : cases) {
        SCOPED_TRACE(h.x);
        // Starts with flags 0 and item 7, which no case expects, so a hit test that left either
        // field unwritten would fail.
        HDHITTESTINFO info{{h.x, 5}, 0, 7};
        EXPECT_EQ(c.header.HitTest(&info), h.item);
        EXPECT_EQ(info.iItem, h.item);
        EXPECT_EQ(info.flags, h.flags);
    }
}

TEST(Header, LayoutTakesTheTopOfTheRectangle) {
    // The same rectangle is laid out for a visible and a hidden header; only the height taken from
    // it may differ.
    for (const DWORD style : {DWORD(0), DWORD(HDS_HIDDEN)}) {
        SCOPED_TRACE(style);
        Columns c(style);
        RECT area{10, 20, 210, 120};
        // All zero, so the window, position and width checked below can only have come from the
        // layout call.
        WINDOWPOS pos{};
        HDLAYOUT layout{&area, &pos};
        ASSERT_TRUE(c.header.Layout(&layout));
        EXPECT_EQ(pos.hwnd, c.header.m_hWnd);
        EXPECT_EQ(pos.x, 10);
        EXPECT_EQ(pos.y, 20);
        EXPECT_EQ(pos.cx, 200);
        if (style & HDS_HIDDEN)
            EXPECT_EQ(pos.cy, 0);
        else
            EXPECT_GT(pos.cy, 10);
        // What the header takes at the top is taken off the area: its top moves down by the
        // header's height and its bottom stays. A hidden header takes 0, so the top stays at 20.
        EXPECT_EQ(area.top, 20 + pos.cy);
        EXPECT_EQ(area.bottom, 120);
    }
}

// ---- the mouse ------------------------------------------------------------------------------

void Mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons held = Qt::LeftButton) {
    // Height 10 lies inside the 24-pixel header, so just x decides what is hit.
    const QPointF at(x, 10);
    // The held buttons are those still down after the event. A release therefore has to pass
    // Qt::NoButton, while presses and moves use the default.
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // Delivers the event before it returns, so an event on the stack is enough. Pumping afterwards
    // lets work that the handler posted run before the next event or check.
    QCoreApplication::sendEvent(w, &event);
    PumpPending();
}

// A whole gesture: press, a single move and release at the place moved to. With from and to inside
// one item it serves as a click.
void Drag(CHeaderCtrl& header, int from, int to) {
    PumpPending();
    QWidget* w = ui::WindowWidget(header.m_hWnd);
    // A failed ASSERT leaves just this helper; the calling test goes on to its own checks.
    ASSERT_NE(w, nullptr);
    Mouse(w, QEvent::MouseButtonPress, from);
    Mouse(w, QEvent::MouseMove, to);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// One drag from x = from to x = to, with the width Name has afterwards and the exact sequence of
// notifications.
struct DragCase {
    const char* name;
    DWORD style;
    UINT refuse;  // a notification the parent answers TRUE
    int from, to;
    int widthAfter;
    Log notes;
};

TEST(Header, DraggingADividerResizesItsItem) {
    // The width grows by the distance moved, not to the pointer's x: from 48 to 38 is -10, so 50
    // becomes 40 and not 38. From 50 to -40 would give -40 and stops at 0. The change is announced
    // after ENDTRACK, but before it with HDS_FULLDRAG. A refused BEGINTRACK ends the sequence at
    // once; a refused ITEMCHANGING keeps the old width and sends no ITEMCHANGED.
    const DragCase cases[] = {
        {"the width changes on release", 0, 0, 50, 70, 70,
         {"9:BEGINTRACK", "9:TRACK", "9:ENDTRACK", "9:ITEMCHANGING", "9:ITEMCHANGED"}},
        {"caught a little off the edge, the edge follows the pointer", 0, 0, 48, 38, 40,
         {"9:BEGINTRACK", "9:TRACK", "9:ENDTRACK", "9:ITEMCHANGING", "9:ITEMCHANGED"}},
        {"full drag changes it while dragging", HDS_FULLDRAG, 0, 50, 70, 70,
         {"9:BEGINTRACK", "9:TRACK", "9:ITEMCHANGING", "9:ITEMCHANGED", "9:ENDTRACK"}},
        {"no narrower than nothing", 0, 0, 50, -40, 0,
         {"9:BEGINTRACK", "9:TRACK", "9:ENDTRACK", "9:ITEMCHANGING", "9:ITEMCHANGED"}},
        {"the parent refuses the drag", 0, HDN_BEGINTRACK, 50, 70, 50, {"9:BEGINTRACK"}},
        {"the parent refuses the change", 0, HDN_ITEMCHANGING, 50, 70, 50,
         {"9:BEGINTRACK", "9:TRACK", "9:ENDTRACK", "9:ITEMCHANGING"}},
        {"a press on an item is no drag", 0, 0, 20, 70, 50, {}},
    };
    for (const DragCase& d : cases) {
        SCOPED_TRACE(d.name);
        // A fresh header and parent for each case, so widths, answers and the log do not carry
        // over.
        Columns c(d.style);
        if (d.refuse) c.parent.notifyAnswers[d.refuse] = TRUE;
        Drag(c.header, d.from, d.to);
        EXPECT_EQ(c.Width(0), d.widthAfter);
        EXPECT_EQ(c.parent.notes, d.notes);
        // The mouse capture must be gone however the drag ended, also when the parent refused it
        // or none began.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST(Header, ButtonsClickAndDividersDoubleClick) {
    Columns buttons(HDS_BUTTONS);
    Drag(buttons.header, 60, 70);    // pressed and released on "Size"
    Drag(buttons.header, 60, 140);   // released on another item: no click
    QWidget* w = ui::WindowWidget(buttons.header.m_hWnd);
    // 130 is Size's right edge. The double click is sent by itself, without a first click before
    // it, so the log gets one entry from it.
    Mouse(w, QEvent::MouseButtonDblClick, 130);
    Mouse(w, QEvent::MouseButtonRelease, 130, Qt::NoButton);
    // The one ITEMCLICK comes from the first drag; the second left Size before the release and
    // added nothing.
    EXPECT_EQ(buttons.parent.notes, (Log{"9:ITEMCLICK", "9:DIVIDERDBLCLICK"}));

    // The same press and release as above, but without HDS_BUTTONS the header reports no click.
    Columns plain;
    Drag(plain.header, 60, 70);
    EXPECT_EQ(plain.parent.notes, Log{});
}

// ---- painting -------------------------------------------------------------------------------

// The columns (left, right) of the dark pixels of the image between x0 and x1.
std::pair<int, int> InkColumns(const QImage& image, int x0, int x1) {
    // x0, x1 and the result are logical pixels, while the image is read in device pixels, so each
    // coordinate is multiplied by the ratio.
    const qreal dpr = image.devicePixelRatio();
    // The bounds start crossed over. If no dark pixel is found, the result is {x1, x0}, so a
    // missing title fails a test that wants its left edge near the item's left.
    int left = x1, right = x0;
    for (int x = x0; x < x1; ++x) {
        // Leaves out three rows at the top and at the bottom of the 24-pixel header, to keep
        // border lines out of the count.
        for (int y = 3; y < 21; ++y) {
            if (qGray(PixelAt(image, int(x * dpr), int(y * dpr))) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST(Header, TitlesFollowTheirFormatAndOwnerDrawnItemsGoToTheParent) {
    Columns c;
    const QImage image = RepaintedImage(c.header);
    ASSERT_FALSE(image.isNull());
    // "Name" at the left of its item, "Size" at the right of its own, "Date" in the middle.
    const auto name = InkColumns(image, 2, 48);
    // Both ranges stop two pixels short of the item edges at 50 and 130, so a divider is not taken
    // for text.
    const auto size = InkColumns(image, 52, 128);
    EXPECT_LT(name.first, 12);
    // 90 is the middle of Size's span from 50 to 130: a right-aligned title starts beyond it and
    // ends near 130.
    EXPECT_GT(size.first, 90);
    EXPECT_GT(size.second, 115);
    // The face colour between the titles.
    EXPECT_EQ(PixelAt(image, int(70 * image.devicePixelRatio()), int(12 * image.devicePixelRatio())),
              RgbOf(::GetSysColor(COLOR_BTNFACE)));

    HDITEM item{};
    item.mask = HDI_FORMAT;
    // Replaces the whole format, HDF_STRING included, so drawing this item is left to the parent.
    item.fmt = HDF_OWNERDRAW;
    c.header.SetItem(2, &item);
    c.parent.drawItems = true;
    // The image is not needed; the repaint is what makes the header ask the parent to draw.
    RepaintedImage(c.header);
    ASSERT_EQ(c.parent.drawn.size(), 1u);
    EXPECT_EQ(c.parent.drawn[0].CtlType, ODT_HEADER);
    EXPECT_EQ(c.parent.drawn[0].itemID, 2u);
    // Date's lParam, 100 + 2, reaches the parent as the item data.
    EXPECT_EQ(c.parent.drawn[0].itemData, 102u);
    EXPECT_EQ(c.parent.drawn[0].rcItem.left, 130);
    EXPECT_EQ(c.parent.drawn[0].rcItem.right, 160);
}

// ---- the items' order --------------------------------------------------------------------

using Spans = std::vector<std::pair<int, int>>;

// The count is kept apart from the array's length, so that a case can give a count that does not
// match the header's items.
struct OrderCase {
    const char* name;
    std::vector<int> order;
    int count;  // given with the array
    bool taken;
};

TEST(Header, OrderArraysAreTakenOnlyWhenTheyNameEveryItemOnce) {
    const OrderCase cases[] = {
        {"a new order", {2, 0, 1}, 3, true},
        {"the same order", {0, 1, 2}, 3, true},
        {"too few", {2, 0}, 2, false},
        {"a count larger than the items", {2, 0, 1, 3}, 4, false},
        {"a count that does not match the array's", {2, 0, 1}, 2, false},
        {"an item twice", {0, 0, 1}, 3, false},
        {"an item out of range", {0, 1, 3}, 3, false},
        {"a negative index", {-1, 0, 1}, 3, false},
    };
    for (const OrderCase& o : cases) {
        SCOPED_TRACE(o.name);
        Columns c;
        // A copy that can be changed, because the cases are const and the call is given a plain
        // int pointer.
        std::vector<int> given = o.order;
        EXPECT_EQ(c.header.SetOrderArray(o.count, given.data()), BOOL(o.taken));
        // A refused array is refused as a whole: {0, 1, 3} starts with two valid indexes, yet the
        // order stays as it was.
        EXPECT_EQ(c.Order(), o.taken ? o.order : (std::vector<int>{0, 1, 2}));
    }
    Columns c;
    EXPECT_FALSE(c.header.SetOrderArray(3, nullptr));
    // Room for the largest count asked for below, filled with a value that is no index. Finding -7
    // everywhere afterwards shows that a refused call writes nothing.
    std::vector<int> out(4, -7);
    EXPECT_FALSE(c.header.GetOrderArray(out.data(), 2));
    EXPECT_FALSE(c.header.GetOrderArray(out.data(), 4));
    EXPECT_EQ(out, std::vector<int>(4, -7));
}

TEST(Header, RectanglesHitTestsAndPositionsFollowTheOrder) {
    Columns c;  // Name 50, Size 80, Date 30
    std::vector<int> order{2, 0, 1};
    ASSERT_TRUE(c.header.SetOrderArray(3, order.data()));
    // Date takes 0 to 30, Name 30 to 80 and Size 80 to 160; the list is by index, so Name comes
    // first.
    EXPECT_EQ(c.Spans(), (Spans{{30, 80}, {80, 160}, {0, 30}}));

    // Each divider goes with the item that now stands on its left: 28 is near the edge at 30 and
    // belongs to Date, 79 is near 80 and belongs to Name.
    const HitCase cases[] = {
        {10, 2, HHT_ONHEADER},  {28, 2, HHT_ONDIVIDER},  {50, 0, HHT_ONHEADER},
        {79, 0, HHT_ONDIVIDER}, {100, 1, HHT_ONHEADER},  {158, 1, HHT_ONDIVIDER},
        {200, -1, HHT_NOWHERE},
    };
    for (const HitCase& h : cases) {
        SCOPED_TRACE(h.x);
        HDHITTESTINFO info{{h.x, 5}, 0, 7};
        EXPECT_EQ(c.header.HitTest(&info), h.item);
        EXPECT_EQ(info.flags, h.flags);
    }

    // Positions to indexes; a position out of range comes back unchanged.
    const std::pair<int, int> toIndex[] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {-1, -1}};
    for (const auto& [position, index] : toIndex) EXPECT_EQ(c.header.OrderToIndex(position), index);

    // HDI_ORDER reads and sets one item's position; a position out of range changes nothing.
    HDITEM item{};
    item.mask = HDI_ORDER;
    ASSERT_TRUE(c.header.GetItem(1, &item));
    EXPECT_EQ(item.iOrder, 2);
    item.mask = HDI_ORDER | HDI_WIDTH;
    item.cxy = 99;
    // With three items the positions are 0 to 2. The bad position makes the call fail before the
    // valid width 99 is applied, so Size keeps 80.
    item.iOrder = 3;
    EXPECT_FALSE(c.header.SetItem(1, &item));
    EXPECT_EQ(c.Width(1), 80);
    item.mask = HDI_ORDER;
    // Size is taken out of {2, 0, 1} and put in front; the other two keep their order, which gives
    // {1, 2, 0}.
    item.iOrder = 0;
    ASSERT_TRUE(c.header.SetItem(1, &item));
    EXPECT_EQ(c.Order(), (std::vector<int>{1, 2, 0}));

    // A divider drag resizes the item it belongs to, where that item stands now.
    Drag(c.header, 80, 90);  // Size's right edge
    EXPECT_EQ(c.Width(1), 90);
    // Name starts at 110 in this order and is only pushed along. Its width must not change,
    // although it is the item with index 0.
    EXPECT_EQ(c.Width(0), 50);
}

// A change made to a header in the order {2, 0, 1}, and the order it must leave.
struct EditCase {
    const char* name;
    std::function<void(CHeaderCtrl&)> change;
    std::vector<int> order;
};

TEST(Header, InsertingAndDeletingKeepTheOrder) {
    auto insert = [](int index, int order) {
        // The values are captured by copy, because the returned function runs after insert() has
        // returned.
        return [index, order](CHeaderCtrl& h) {
            HDITEM item{};
            // A negative order stands for "no position": the HDI_ORDER bit is left out, so the -1
            // in iOrder is not meant to count.
            item.mask = HDI_WIDTH | (order >= 0 ? HDI_ORDER : 0);
            item.cxy = 10;
            item.iOrder = order;
            h.InsertItem(index, &item);
        };
    };
    // Inserting index 1 turns {2, 0, 1} into {3, 0, 2} and puts 1 at position 1: {3, 1, 0, 2}.
    // Position 9 is brought back to the end here, while SetItem refuses one out of range. Deleting
    // index 0 leaves {2, 1}, and the indexes above it drop by one: {1, 0}.
    const EditCase cases[] = {
        // From {2, 0, 1}: the indexes at or after the new one move up by one.
        {"inserted without a position: it stands at its index", insert(1, -1), {3, 1, 0, 2}},
        {"inserted with a position", insert(3, 0), {3, 2, 0, 1}},
        {"a position past the end: at the end", insert(0, 9), {3, 1, 2, 0}},
        {"deleted: the others keep their order", [](CHeaderCtrl& h) { h.DeleteItem(0); }, {1, 0}},
        {"deleted, the leftmost", [](CHeaderCtrl& h) { h.DeleteItem(2); }, {0, 1}},
    };
    for (const EditCase& e : cases) {
        SCOPED_TRACE(e.name);
        Columns c;
        std::vector<int> order{2, 0, 1};
        ASSERT_TRUE(c.header.SetOrderArray(3, order.data()));
        e.change(c.header);
        EXPECT_EQ(c.Order(), e.order);
        // The items still tile the header from the left in that order.
        int x = 0;
        // Each item must start where the one before it ended, so a gap or an overlap left by the
        // change shows up.
        for (const int index : e.order) {
            RECT r{};
            ASSERT_TRUE(c.header.GetItemRect(index, &r));
            EXPECT_EQ(r.left, x);
            x = r.right;
        }
    }
}

// ---- moving an item with the mouse ---------------------------------------------------------

struct MoveCase {
    const char* name;
    DWORD style;
    UINT refuse;
    // Where the pointer is pressed and released, in the header's pixels before the move.
    int from, to;
    std::vector<int> order;
    Log notes;
    int endOrder;  // the position HDN_ENDDRAG offers, -1 when it is not sent
};

TEST(Header, DraggingAnItemMovesIt) {
    // Name [0, 50), Size [50, 130), Date [130, 160): the middles are 25, 90 and 145.
    const MoveCase cases[] = {
        {"past Date's middle: Name goes last", HDS_DRAGDROP, 0, 20, 150, {1, 2, 0}, {"9:BEGINDRAG", "9:ENDDRAG"}, 2},
        {"before Date's middle: Name goes between", HDS_DRAGDROP, 0, 20, 140, {1, 0, 2}, {"9:BEGINDRAG", "9:ENDDRAG"}, 1},
        {"Date to the front", HDS_DRAGDROP, 0, 150, 5, {2, 0, 1}, {"9:BEGINDRAG", "9:ENDDRAG"}, 0},
        {"dropped where it was", HDS_DRAGDROP, 0, 60, 80, {0, 1, 2}, {"9:BEGINDRAG", "9:ENDDRAG"}, 1},
        {"with buttons: a drag is no click", HDS_DRAGDROP | HDS_BUTTONS, 0, 20, 150, {1, 2, 0},
         {"9:BEGINDRAG", "9:ENDDRAG"}, 2},
        {"the parent refuses the drag", HDS_DRAGDROP, HDN_BEGINDRAG, 20, 150, {0, 1, 2}, {"9:BEGINDRAG"}, -1},
        {"the parent refuses the drop", HDS_DRAGDROP, HDN_ENDDRAG, 20, 150, {0, 1, 2},
         {"9:BEGINDRAG", "9:ENDDRAG"}, 2},
        {"no further than the drag distance", HDS_DRAGDROP, 0, 20, 22, {0, 1, 2}, {}, -1},
        {"without HDS_DRAGDROP", 0, 0, 20, 150, {0, 1, 2}, {}, -1},
        {"buttons without HDS_DRAGDROP: a press, no click elsewhere", HDS_BUTTONS, 0, 20, 150, {0, 1, 2}, {}, -1},
    };
    // In these cases the new position is the number of other items whose middle lies left of the
    // pointer: at 150 both 90 and 145 do, so Name goes to 2; at 140 only 90 does, so it goes to 1;
    // Date at 5 has none and goes to 0. Size dropped at 80 has only Name's 25 and stays at 1.
    for (const MoveCase& m : cases) {
        SCOPED_TRACE(m.name);
        Columns c(m.style);
        if (m.refuse) c.parent.notifyAnswers[m.refuse] = TRUE;
        // -1 remains if HDN_ENDDRAG never arrives; the callback writes -2 if it arrives without a
        // position, so the two failures can be told apart.
        int endOrder = -1, endItem = -1;
        c.parent.onNotify = [&](const NMHDR* nm) {
            // The check comes before the cast: the pointer may be read as an NMHEADER only for a
            // code that sends one.
            if (nm->code != HDN_ENDDRAG) return;
            const auto* h = reinterpret_cast<const NMHEADER*>(nm);
            endItem = h->iItem;
            endOrder = h->pitem && (h->pitem->mask & HDI_ORDER) ? h->pitem->iOrder : -2;
        };
        Drag(c.header, m.from, m.to);
        // A refused drop still offers position 2 in HDN_ENDDRAG, but the order must stay as it
        // was.
        EXPECT_EQ(c.Order(), m.order);
        EXPECT_EQ(c.parent.notes, m.notes);
        EXPECT_EQ(endOrder, m.endOrder);
        if (m.endOrder >= 0) {
            // Works out the dragged item from the press: below 50 it is Name, below 130 Size,
            // otherwise Date.
            EXPECT_EQ(endItem, m.from < 130 ? (m.from < 50 ? 0 : 1) : 2);
        }
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

// A drag held at `to`, with the mouse still down.
void Hold(CHeaderCtrl& header, int from, int to) {
    // Drag() without its release, so a test can look at the header, or cancel, in the middle of
    // the drag.
    PumpPending();
    QWidget* w = ui::WindowWidget(header.m_hWnd);
    ASSERT_NE(w, nullptr);
    Mouse(w, QEvent::MouseButtonPress, from);
    // A stop half way, 85 for a drag from 20 to 150, so the drag has begun before the pointer
    // reaches its final place.
    Mouse(w, QEvent::MouseMove, (from + to) / 2);
    Mouse(w, QEvent::MouseMove, to);
}

TEST(Header, EscOrLosingThePointerCancelsADrag) {
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "capture lost");
        Columns c(HDS_DRAGDROP);
        Hold(c.header, 20, 150);
        // Makes sure that a drag is running; without one, the cancelling below would prove
        // nothing.
        ASSERT_EQ(::GetCapture(), c.header.m_hWnd);
        if (byEsc) {
            // The key goes to the widget of the window with the focus, as a typed key would, and
            // not straight to the header.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(ui::WindowWidget(::GetFocus()), &esc);
            PumpPending();
        } else {
            ::ReleaseCapture();
        }
        EXPECT_EQ(::GetCapture(), nullptr);
        // The release that follows drops nothing.
        Mouse(ui::WindowWidget(c.header.m_hWnd), QEvent::MouseButtonRelease, 150, Qt::NoButton);
        EXPECT_EQ(c.Order(), (std::vector<int>{0, 1, 2}));
        // A cancelled drag ends without HDN_ENDDRAG, so the parent hears just of its beginning.
        EXPECT_EQ(c.parent.notes, Log{"9:BEGINDRAG"});
    }
}

TEST(Header, ADragShowsItsGhostAndWhereItWouldLand) {
    Columns c(HDS_DRAGDROP);
    const QRgb highlight = RgbOf(::GetSysColor(COLOR_HIGHLIGHT));
    const QRgb frame = RgbOf(::GetSysColor(COLOR_BTNSHADOW));
    // Counts the pixels of exactly this colour in one column, over the 20 rows from 2 to 21. More
    // than 15 hits therefore means a line over most of the height, not a stray pixel.
    const auto column = [](const QImage& image, int x, QRgb colour) {
        const qreal dpr = image.devicePixelRatio();
        int hits = 0;
        for (int y = 2; y < 22; ++y) hits += PixelAt(image, int(x * dpr), int(y * dpr)) == colour;
        return hits;
    };
    const QImage before = RepaintedImage(c.header);
    ASSERT_FALSE(before.isNull());
    // Taken before the drag, so the highlight found at 160 later must come from the drag.
    EXPECT_EQ(column(before, 160, highlight), 0);

    // Name held past Date's middle: the mark stands on the header's end of the items (160) in
    // the highlight colour, the ghost's frame at the press's offset (Name's left edge 0 moved by
    // 150 - 20).
    Hold(c.header, 20, 150);
    const QImage during = RepaintedImage(c.header);
    EXPECT_GT(column(during, 160, highlight), 15);
    EXPECT_GT(column(during, 130, frame), 15);  // the ghost's left edge
    // 130 is the divider between Size and Date and 100 lies inside Size: the mark may stand in one
    // place only.
    EXPECT_EQ(column(during, 130, highlight), 0);
    EXPECT_EQ(column(during, 100, highlight), 0);

    Mouse(ui::WindowWidget(c.header.m_hWnd), QEvent::MouseButtonRelease, 150, Qt::NoButton);
    const QImage after = RepaintedImage(c.header);
    EXPECT_EQ(column(after, 160, highlight), 0);
    // The items are now Size 0 to 80, Date 80 to 110 and Name 110 to 160. 130 lies inside Name,
    // away from any divider, so a line left there would be the ghost's.
    EXPECT_LT(column(after, 130, frame), 3);
    // Name now paints last: its title starts right of Date's.
    const auto name = InkColumns(after, 112, 158);
    EXPECT_LT(name.first, 122);

    // A mark at the header's left end shows whole, inside the header.
    Columns front(HDS_DRAGDROP);
    // 5 is left of Name's middle at 25, so the landing place is the very start of the header.
    Hold(front.header, 150, 5);
    const QImage toFront = RepaintedImage(front.header);
    // Column 1 is read because a mark half outside the header could leave it unpainted.
    EXPECT_GT(column(toFront, 1, highlight), 15);
    Mouse(ui::WindowWidget(front.header.m_hWnd), QEvent::MouseButtonRelease, 5, Qt::NoButton);
    EXPECT_EQ(front.Order(), (std::vector<int>{2, 0, 1}));
}

}  // namespace
}  // namespace kovanta::test
