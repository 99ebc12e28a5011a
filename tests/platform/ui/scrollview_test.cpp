/*
 * These tests put a scroll view in a 100 x 80 child window, give it a document size, page and
 * line, and then scroll it by message or by call. The results are read back from the style bits,
 * the scroll info, the scroll position and the pixels shown. A fixture builds the window pair anew
 * for each test or table row, since bars, position and enabled state all live in the window. One
 * test works on a plain window instead, to check the scroll functions without a view's own
 * calculations.
 */
#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/scrollview.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

// Draws a 10 x 10 green square at (200, 200) of the document.
class SquareView : public CScrollView {
public:
    void OnDraw(CDC* dc) override {
        RECT client;
        GetClientRect(&client);
        // The client rectangle moved by the scroll position is the visible part in document
        // coordinates. At (195, 190) the white fill starts there, and the square lands 5 pixels
        // right of and 10 below the client corner.
        const CPoint pos = GetScrollPosition();
        ::OffsetRect(&client, pos.x, pos.y);
        dc->FillSolidRect(&client, RGB(255, 255, 255));
        dc->FillSolidRect(200, 200, 10, 10, RGB(0, 160, 0));
    }
};

struct ScrollFixture {
    Log log;
    // Takes the address of the log, so the log has to be declared before it.
    LogWnd top{&log, "top", {0}};
    SquareView* view = new SquareView;  // views delete themselves with their windows
    ScrollFixture(SIZE total, SIZE page = CScrollView::sizeDefault,
                  SIZE line = CScrollView::sizeDefault) {
        EXPECT_TRUE(top.Make(nullptr, 0, RECT{0, 0, 300, 300}));
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_VISIBLE, RECT{0, 0, 100, 80}, &top, 1));
        // Comes after both windows exist, because the bars are worked out against the view's
        // actual 100 x 80 size.
        view->SetScrollSizes(MM_TEXT, total, page, line);
    }
    SCROLLINFO Info(int bar) const {
        SCROLLINFO info{};
        view->GetScrollInfo(bar, &info);
        return info;
    }
};

TEST(ScrollView, BarsAppearWhereTheTotalDoesNotFit) {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int barH = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        SIZE total;
        bool horizontal, vertical;
    } cases[] = {
        {{50, 50}, false, false},
        {{100, 80}, false, false},
        {{300, 50}, true, false},
        {{50, 300}, false, true},
        {{300, 300}, true, true},
        {{100, 300}, true, true},  // the vertical bar takes the width the total needed
        {{300, 70}, true, true},   // and the horizontal one the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total.cx << " x " << c.total.cy);
        ScrollFixture f(c.total);
        // The masked style is a bit value, not 1, so it is turned into a bool before the
        // comparison.
        EXPECT_EQ(bool(f.view->GetStyle() & WS_HSCROLL), c.horizontal);
        EXPECT_EQ(bool(f.view->GetStyle() & WS_VSCROLL), c.vertical);
        RECT client;
        f.view->GetClientRect(&client);
        EXPECT_EQ(client.right, 100 - (c.vertical ? bar : 0));
        EXPECT_EQ(client.bottom, 80 - (c.horizontal ? barH : 0));
        if (c.vertical) {
            const SCROLLINFO v = f.Info(SB_VERT);
            // The range is inclusive: a total of 300 gives positions 0 to 299.
            EXPECT_EQ(v.nMax, c.total.cy - 1);
            // The page is the visible height left after the horizontal bar, so the thumb shows how
            // much of the document is in view.
            EXPECT_EQ(int(v.nPage), client.bottom);
        }
    }
}

TEST(ScrollView, ScrollCodesMoveWithinTheLimits) {
    ScrollFixture f(SIZE{1000, 1000}, SIZE{100, 100}, SIZE{10, 10});
    RECT client;
    f.view->GetClientRect(&client);
    // The furthest position puts the document's end at the client's bottom edge. It depends on the
    // horizontal bar's height, so it is computed from the client area and not written as 920.
    const int last = 1000 - client.bottom;
    struct Case {
        const char* name;
        UINT code;
        UINT pos;
        int start;
        int expected;
    } cases[] = {
        {"line down", SB_LINEDOWN, 0, 0, 10},
        {"page down", SB_PAGEDOWN, 0, 0, 100},
        {"line up at the top stays", SB_LINEUP, 0, 0, 0},
        {"page up stops at the top", SB_PAGEUP, 0, 50, 0},
        {"bottom", SB_BOTTOM, 0, 0, last},
        {"line down at the bottom stays", SB_LINEDOWN, 0, last, last},
        {"top", SB_TOP, 0, 300, 0},
        {"thumb", SB_THUMBTRACK, 250, 0, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.view->ScrollToPosition(POINT{0, c.start});
        // Ends the test if the start position was not taken, since the expected value would then
        // mean nothing.
        ASSERT_EQ(f.view->GetScrollPosition().y, c.start);
        // The code travels in the low word and the thumb position in the high word; only the thumb
        // row gives a position other than 0.
        f.view->SendMessage(WM_VSCROLL, MAKEWPARAM(WORD(c.code), WORD(c.pos)));
        EXPECT_EQ(f.view->GetScrollPosition().y, c.expected);
        EXPECT_EQ(f.view->GetScrollPosition().x, 0);
    }
    // OnScroll's combined code moves both axes.
    f.view->ScrollToPosition(POINT{0, 0});
    // The low byte is the horizontal code and the high byte the vertical one: one line of 10
    // across, one page of 100 down.
    EXPECT_TRUE(f.view->OnScroll(MAKEWORD(SB_LINEDOWN, SB_PAGEDOWN), 0));
    EXPECT_EQ(f.view->GetScrollPosition().x, 10);
    EXPECT_EQ(f.view->GetScrollPosition().y, 100);
    // 0xFF matches no scroll code, so the horizontal axis is left out. The last argument FALSE
    // asks whether a scroll would move, and the answer is still TRUE.
    EXPECT_TRUE(f.view->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, FALSE));
    EXPECT_EQ(f.view->GetScrollPosition().y, 100);  // asked only, not moved
}

TEST(ScrollView, TheWheelScrollsThreeLinesANotch) {
    ScrollFixture f(SIZE{1000, 1000}, SIZE{100, 100}, SIZE{10, 10});
    // The wheel distance is a signed value in the high word, hence the casts. One notch towards
    // the user is negative and scrolls down by 3 lines of 10.
    f.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(-WHEEL_DELTA))));
    EXPECT_EQ(f.view->GetScrollPosition().y, 30);
    f.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(WHEEL_DELTA))));
    EXPECT_EQ(f.view->GetScrollPosition().y, 0);
}

TEST(ScrollView, DrawingUsesDocumentCoordinates) {
    ScrollFixture f(SIZE{1000, 1000}, SIZE{100, 100}, SIZE{10, 10});
    f.view->ScrollToPosition(POINT{195, 190});
    // Paints everything outstanding first; otherwise the update rectangle read later would cover
    // more than the strip that the scroll uncovers.
    PumpPending();
    const QImage shown = ShownImage(f.view->m_hWnd);
    EXPECT_EQ(shown.pixelColor(5 + 2, 10 + 2), QColor(0, 160, 0));  // (200, 200) of the document
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(255, 255, 255));
    // A line down moves the picture and repaints only the uncovered strip.
    f.view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    RECT update;
    // Has to be read before the next pump, which paints and so empties the update region.
    ASSERT_TRUE(::GetUpdateRect(f.view->m_hWnd, &update, FALSE));
    RECT client;
    f.view->GetClientRect(&client);
    EXPECT_EQ(update.top, client.bottom - 10);
    // Nothing has been painted since the scroll, so green here proves that the old pixels were
    // moved. At y = 200 the square starts at client row 0.
    EXPECT_EQ(kovanta::ui::BackingImage(f.view->m_hWnd)->pixelColor(7, 2), QColor(0, 160, 0));
    PumpPending();
    const QImage after = ShownImage(f.view->m_hWnd);
    EXPECT_EQ(after.pixelColor(7, 2), QColor(0, 160, 0));
    EXPECT_EQ(after.pixelColor(7, 14), QColor(255, 255, 255));
}

TEST(ScrollBars, PositionsStayInTheRangeAndHidingGivesTheRoomBack) {
    Log log;
    LogWnd wnd(&log, "w", {WM_SIZE});
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 100, 100}));
    // Drops what creating the window may have logged, so that the count below covers only the size
    // change from the bar.
    log.clear();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 40, 500, 0};
    EXPECT_EQ(::SetScrollInfo(wnd.m_hWnd, SB_VERT, &info, TRUE), 60);  // 99 - 40 + 1
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(log.size(), 1u);  // the client area became narrower
    // Returns the previous position, 60, while the new one is raised from -5 to the range's
    // minimum.
    EXPECT_EQ(::SetScrollPos(wnd.m_hWnd, SB_VERT, -5, TRUE), 60);
    EXPECT_EQ(::GetScrollPos(wnd.m_hWnd, SB_VERT), 0);
    // With only the page bit set, the 500 still standing in nPos is ignored.
    info.fMask = SIF_PAGE;
    info.nPage = 100;  // the page covers the range: no bar
    ::SetScrollInfo(wnd.m_hWnd, SB_VERT, &info, TRUE);
    EXPECT_FALSE(wnd.GetStyle() & WS_VSCROLL);
    RECT client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.right, 100);
    info.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;  // kept, disabled
    ::SetScrollInfo(wnd.m_hWnd, SB_VERT, &info, TRUE);
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
}

}  // namespace
}  // namespace kovanta::test

namespace kovanta::test {
namespace {

// A view whose own bars are switched off for the user (another window shows the scroll state)
// keeps its ranges and still scrolls by call.
TEST(ScrollView, SwitchedOffBarsKeepTheirStateAndScrollByCall) {
    ScrollFixture f(SIZE{300, 300});
    EXPECT_TRUE(f.view->EnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH));
    // The return value tells whether a state changed, so repeating the same call answers FALSE.
    EXPECT_FALSE(f.view->EnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH));  // nothing changed
    for (QScrollBar* bar : ui::WindowWidget(f.view->m_hWnd)->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isEnabled());
    // A range that needs the bar again does not switch it back on.
    f.view->SetScrollSizes(MM_TEXT, SIZE{400, 400});
    for (QScrollBar* bar : ui::WindowWidget(f.view->m_hWnd)->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isEnabled());
    // The new total still reaches the scroll info while the bars are off: 400 - 1.
    EXPECT_EQ(f.Info(SB_VERT).nMax, 399);
    f.view->ScrollToPosition(POINT{0, 50});
    EXPECT_EQ(f.view->GetScrollPosition().y, 50);
    EXPECT_TRUE(f.view->EnableScrollBar(SB_VERT, ESB_ENABLE_BOTH));
    // Counting proves that enabling the vertical bar left the horizontal one switched off.
    int enabled = 0;
    for (QScrollBar* bar : ui::WindowWidget(f.view->m_hWnd)->findChildren<QScrollBar*>())
        enabled += bar->isEnabled() ? 1 : 0;
    EXPECT_EQ(enabled, 1);
    EXPECT_FALSE(::EnableScrollBar(f.view->m_hWnd, 7, ESB_DISABLE_BOTH));  // no such bar
}

}  // namespace
}  // namespace kovanta::test
