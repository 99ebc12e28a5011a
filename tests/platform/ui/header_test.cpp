// The header control: items and their rectangles, hit tests and layout as tables, resizing by
// dragging a divider through Qt's events, clicks, and its painting.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/ui/header.h"
#include "tests/platform/ui/listsparent.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
constexpr UINT kId = 9;

// A header 300 x 24 with the columns "Name" (50), "Size" (80, right-aligned) and "Date" (30).
struct Columns {
    ListsParent parent;
    CHeaderCtrl header;
    explicit Columns(DWORD style = 0) {
        parent.names = {{HDN_ITEMCHANGING, "ITEMCHANGING"}, {HDN_ITEMCHANGED, "ITEMCHANGED"},
                        {HDN_ITEMCLICK, "ITEMCLICK"},       {HDN_DIVIDERDBLCLICK, "DIVIDERDBLCLICK"},
                        {HDN_BEGINTRACK, "BEGINTRACK"},     {HDN_ENDTRACK, "ENDTRACK"},
                        {HDN_TRACK, "TRACK"}};
        header.Create(WS_VISIBLE | style, RECT{0, 0, 300, 24}, &parent, kId);
        Add("Name", 50, HDF_LEFT);
        Add("Size", 80, HDF_RIGHT);
        Add("Date", 30, HDF_CENTER);
    }
    int Add(const char* text, int width, int format) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
        item.pszText = const_cast<LPSTR>(text);
        item.cxy = width;
        item.fmt = format | HDF_STRING;
        item.lParam = 100 + header.GetItemCount();
        return header.InsertItem(header.GetItemCount(), &item);
    }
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
    EXPECT_FALSE(c.header.GetItemRect(3, &r));

    // Every field comes back; a short buffer gets the text cut at a character.
    HDITEM item{};
    char text[4] = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(c.header.GetItem(1, &item));
    EXPECT_STREQ(text, "Siz");
    EXPECT_EQ(item.cxy, 80);
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(item.lParam, 101);
    EXPECT_EQ(item.iOrder, 1);
    EXPECT_FALSE(c.header.GetItem(-1, &item));
    // A cut never splits a character.
    HDITEM accented{};
    accented.mask = HDI_TEXT;
    accented.pszText = const_cast<LPSTR>("h\xC3\xA9");
    c.header.SetItem(2, &accented);
    item.cchTextMax = 3;
    ASSERT_TRUE(c.header.GetItem(2, &item));
    EXPECT_STREQ(text, "h");

    // A new width moves the items right of it; inserting in the middle and deleting too.
    item.mask = HDI_WIDTH;
    item.cxy = 20;
    ASSERT_TRUE(c.header.SetItem(0, &item));
    c.header.GetItemRect(2, &r);
    EXPECT_EQ(r.left, 100);
    HDITEM added{};
    added.mask = HDI_WIDTH;
    added.cxy = 5;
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

struct HitCase {
    int x;
    int item;
    UINT flags;
};

TEST(Header, HitTestsFindItemsAndDividers) {
    Columns c;
    const HitCase cases[] = {
        {10, 0, HHT_ONHEADER},   {47, 0, HHT_ONDIVIDER},  {52, 0, HHT_ONDIVIDER},
        {60, 1, HHT_ONHEADER},   {128, 1, HHT_ONDIVIDER}, {140, 2, HHT_ONHEADER},
        {200, -1, HHT_NOWHERE},  {-3, -1, HHT_TOLEFT},    {310, -1, HHT_TORIGHT},
    };
    for (const HitCase& h : cases) {
        SCOPED_TRACE(h.x);
        HDHITTESTINFO info{{h.x, 5}, 0, 7};
        EXPECT_EQ(c.header.HitTest(&info), h.item);
        EXPECT_EQ(info.iItem, h.item);
        EXPECT_EQ(info.flags, h.flags);
    }
}

TEST(Header, LayoutTakesTheTopOfTheRectangle) {
    for (const DWORD style : {DWORD(0), DWORD(HDS_HIDDEN)}) {
        SCOPED_TRACE(style);
        Columns c(style);
        RECT area{10, 20, 210, 120};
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
        EXPECT_EQ(area.top, 20 + pos.cy);
        EXPECT_EQ(area.bottom, 120);
    }
}

// ---- the mouse ------------------------------------------------------------------------------

void Mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons held = Qt::LeftButton) {
    const QPointF at(x, 10);
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
    PumpPending();
}

void Drag(CHeaderCtrl& header, int from, int to) {
    PumpPending();
    QWidget* w = ui::WindowWidget(header.m_hWnd);
    ASSERT_NE(w, nullptr);
    Mouse(w, QEvent::MouseButtonPress, from);
    Mouse(w, QEvent::MouseMove, to);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

struct DragCase {
    const char* name;
    DWORD style;
    UINT refuse;  // a notification the parent answers TRUE
    int from, to;
    int widthAfter;
    Log notes;
};

TEST(Header, DraggingADividerResizesItsItem) {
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
        Columns c(d.style);
        if (d.refuse) c.parent.notifyAnswers[d.refuse] = TRUE;
        Drag(c.header, d.from, d.to);
        EXPECT_EQ(c.Width(0), d.widthAfter);
        EXPECT_EQ(c.parent.notes, d.notes);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST(Header, ButtonsClickAndDividersDoubleClick) {
    Columns buttons(HDS_BUTTONS);
    Drag(buttons.header, 60, 70);    // pressed and released on "Size"
    Drag(buttons.header, 60, 140);   // released on another item: no click
    QWidget* w = ui::WindowWidget(buttons.header.m_hWnd);
    Mouse(w, QEvent::MouseButtonDblClick, 130);
    Mouse(w, QEvent::MouseButtonRelease, 130, Qt::NoButton);
    EXPECT_EQ(buttons.parent.notes, (Log{"9:ITEMCLICK", "9:DIVIDERDBLCLICK"}));

    Columns plain;
    Drag(plain.header, 60, 70);
    EXPECT_EQ(plain.parent.notes, Log{});
}

// ---- painting -------------------------------------------------------------------------------

// The columns (left, right) of the dark pixels of the image between x0 and x1.
std::pair<int, int> InkColumns(const QImage& image, int x0, int x1) {
    const qreal dpr = image.devicePixelRatio();
    int left = x1, right = x0;
    for (int x = x0; x < x1; ++x) {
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
    const auto size = InkColumns(image, 52, 128);
    EXPECT_LT(name.first, 12);
    EXPECT_GT(size.first, 90);
    EXPECT_GT(size.second, 115);
    // The face colour between the titles.
    EXPECT_EQ(PixelAt(image, int(70 * image.devicePixelRatio()), int(12 * image.devicePixelRatio())),
              RgbOf(::GetSysColor(COLOR_BTNFACE)));

    HDITEM item{};
    item.mask = HDI_FORMAT;
    item.fmt = HDF_OWNERDRAW;
    c.header.SetItem(2, &item);
    c.parent.drawItems = true;
    RepaintedImage(c.header);
    ASSERT_EQ(c.parent.drawn.size(), 1u);
    EXPECT_EQ(c.parent.drawn[0].CtlType, ODT_HEADER);
    EXPECT_EQ(c.parent.drawn[0].itemID, 2u);
    EXPECT_EQ(c.parent.drawn[0].itemData, 102u);
    EXPECT_EQ(c.parent.drawn[0].rcItem.left, 130);
    EXPECT_EQ(c.parent.drawn[0].rcItem.right, 160);
}

}  // namespace
}  // namespace kovanta::test
