// The album view in its container under the offscreen platform: zoom and layout, the selection
// state machine driven by clicks, drags, bands and keys, the focus hand-over and the skinned
// bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/albumservices.h"
#include "album/layout.h"
#include "albumview/albumview.h"
#include "albumview/albumviewhost.h"
#include "albumview/viewgeometry.h"
#include "data/ids/kovanta.h"
#include "platform/ui/winapi.h"
#include "tests/albumview/albumviewfixture.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "tests/support/render.h"
#include "uikit/albumcontainer.h"
#include "uikit/base/skinmngr.h"
#include "uikit/scrollbarcustom.h"

namespace kovanta::test {
namespace {

// ---- zoom and layout -------------------------------------------------------------------------

TEST_F(AlbumViewTest, EveryZoomModeDrawsAndHitTestsOnOneGrid) {
    // Cells whose files are missing or unreadable draw their error state; the album still
    // lays out, zooms and draws.
    const std::string broken = ScratchPath("broken.jpg");
    WriteFileBytes(broken, "not a picture");
    Open(5, 600, 700);
    doc->ChangeCell(nullptr, 0, 0, "/nonexistent/missing.jpg", TRUE);
    doc->ChangeCell(nullptr, 1, 1, broken, TRUE);
    for (const int width : {600, 250}) {  // 100 % in the narrow pane is narrower than a page
        container->MoveWindow(0, 0, width, 700);
        for (int mode = 0; mode < kZoomModeCount; ++mode) {
            SCOPED_TRACE(testing::Message() << "width " << width << " mode " << mode);
            view->OnViewZoom(ID_ALBUM_ZOOM_FIT_WIDTH + mode);
            EXPECT_EQ(host.mode, mode) << "stored as the album mode";
            EXPECT_EQ(view->GetZoomMode(), mode);
            EXPECT_FALSE(RepaintedImage(*view).isNull());
            const int columns = view->GetColumnCount();
            EXPECT_GE(columns, mode == kZoomTwoPages ? 2 : 1);
            // Drawing placed each page where the grid the hit tests use finds it.
            for (int i = 0; i < doc->GetPageCount(); ++i) {
                const RECT r = Page(i)->GetRect();
                const POINT middle = Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                EXPECT_EQ(view->GridIndexFromPoint(middle.x, middle.y), i) << "page " << i;
                EXPECT_EQ(r.left, (i % columns) * view->GetItemSize().cx) << "page " << i;
            }
            SIZE extent;
            view->GetItemsExtent(&extent);
            EXPECT_EQ(extent.cx, columns * view->GetItemSize().cx);
        }
    }
}

// Scrolled at any zoom, the view shows every page card, label, cell and caption exactly where
// the unscrolled view shows it, moved by the scroll, and the clicks find the cells there; a bar
// that is not needed shows none of its parts.
TEST_F(AlbumViewTest, AScrolledViewDrawsAndHitsEveryPageWhereTheUnscrolledOneDoes) {
    // The skin gives the bars their arrows and thumbs.
    ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
    struct SkinRelease {
        ~SkinRelease() { g_skinMngr.Release(); }
    } release;
    Open(7, 600, 700);
    for (int i = 0; i < doc->GetPageCount(); ++i) Page(i)->GetCell(2)->SetText("caption");
    int scrolledModes = 0;
    for (const int mode : {kZoom100, kZoom10, kZoomTwoPages, kZoomFitPage, kZoom50, kZoomFitWidth,
                           kZoom25, kZoomTwoPages}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        view->OnViewZoom(ID_ALBUM_ZOOM_FIT_WIDTH + mode);
        PumpPending();
        view->ScrollToPosition(POINT{0, 0});
        const QImage still = RepaintedImage(*view);
        ASSERT_FALSE(still.isNull());
        CRect client;
        view->GetClientRect(&client);
        const CSize total = view->GetTotalSize();
        // Far enough to move every page, near enough to keep much of the first view in sight.
        const POINT wanted{std::min<LONG>(37, std::max<LONG>(0, total.cx - client.Width())),
                           std::min<LONG>(client.Height() / 3,
                                          std::max<LONG>(0, total.cy - client.Height()))};
        view->ScrollToPosition(wanted);
        const CPoint at = view->GetScrollPosition();
        const QImage scrolled = RepaintedImage(*view);
        if (at.x != 0 || at.y != 0) {
            ++scrolledModes;
            // The strips under the container's bars are never shown.
            const int bar = CAlbumContainer::kBarThickness;
            const int width = std::min(scrolled.width(), int(client.right) - bar);
            const int height = std::min(scrolled.height(), int(client.bottom) - bar);
            int compared = 0, differing = 0;
            for (int y = 0; y + at.y < height && y < height; ++y) {
                for (int x = 0; x + at.x < width && x < width; ++x) {
                    ++compared;
                    differing += PixelAt(scrolled, x, y) != PixelAt(still, x + at.x, y + at.y);
                }
            }
            EXPECT_GT(compared, 10000);
            EXPECT_EQ(differing, 0) << "of " << compared << " pixels, scrolled by " << at.x
                                    << ", " << at.y;
            // A click on a cell that shows selects that cell.
            for (int i = 0; i < doc->GetPageCount(); ++i) {
                const POINT middle = CellMiddle(i, 0);
                if (middle.x < 0 || middle.y < 0 || middle.x >= client.right ||
                    middle.y >= client.bottom)
                    continue;
                Click(middle);
                EXPECT_EQ(view->GetCursor().GetPageIndex(), i);
                EXPECT_EQ(view->GetCursor().GetImageIndex(), 0) << "page " << i;
                break;
            }
        }
        // A bar shows its parts while the mode needs it and none of them once it does not.
        for (CScrollBarCustom* bar : {container->GetVertBar(), container->GetHorzBar()}) {
            if (!bar->IsWindowVisible()) continue;
            const QImage shown = ShownImageAfterPainting(bar->m_hWnd);
            ASSERT_FALSE(shown.isNull());
            std::set<QRgb> colours;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) colours.insert(PixelAt(shown, x, y));
            if (bar->IsWindowEnabled())
                EXPECT_GT(colours.size(), 1u) << "an enabled bar shows its arrows and thumb";
            else
                EXPECT_EQ(colours.size(), 1u) << "a disabled bar shows arrows or a thumb";
        }
    }
    EXPECT_GE(scrolledModes, 4);
}

TEST_F(AlbumViewTest, StoredModesAndTheSamplePage) {
    host.mode = 9;  // no such mode
    Open(0);
    EXPECT_EQ(view->GetZoomMode(), kZoomFitPage) << "an unknown stored mode shows Fit Page";
    // An empty album shows the placeholder page in the first cell.
    CAlbumPage* sample = view->GetSamplePage();
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->TestState(CItem::ST_EMPTY));
    EXPECT_EQ(sample->GetCellCount(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(sample->GetCell(c)->TestState(CItem::ST_EMPTY));
    const RECT frame = sample->GetRect();
    EXPECT_EQ(frame.right, view->GetItemSize().cx);
    EXPECT_EQ(frame.bottom, view->GetItemSize().cy);
    // New and Open run the initial update again: still one sample page and one context menu
    // of six pop-ups.
    view->OnInitialUpdate();
    view->OnInitialUpdate();
    EXPECT_NE(view->GetSamplePage(), nullptr);
    EXPECT_EQ(int(view->GetContextMenu().GetMenuItemCount()), 6);
    host.mode = kZoomFitHeight;
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetZoomMode(), kZoomFitHeight) << "the stored fit-height mode is kept";
}

// ---- selection -------------------------------------------------------------------------------

enum class Act { kClick, kCtrlClick, kClickCell, kRightSelect, kSelectAll };
struct Step {
    Act act;
    int page;
    int cell = -1;
};

TEST_F(AlbumViewTest, SelectionStateMachine) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        PageSet selected, focused;
        int count;  // the cursor's selection count
        int focusedCells;
    } cases[] = {
        {"a click on a page focuses it alone", {{Act::kClick, 1}}, 0, 0b10, 1, 0},
        {"a click on a cell focuses the cell", {{Act::kClickCell, 1, 0}}, 0, 0, 1, 1},
        {"the first Ctrl+click also marks the focused page",
         {{Act::kClick, 0}, {Act::kCtrlClick, 2}}, 0b101, 0b100, 2, 0},
        {"Ctrl+click toggles", {{Act::kClick, 0}, {Act::kCtrlClick, 2}, {Act::kCtrlClick, 2}},
         0b001, 0b100, 2, 0},
        {"a plain click clears the marks",
         {{Act::kClick, 0}, {Act::kCtrlClick, 2}, {Act::kClick, 3}}, 0, 0b1000, 1, 0},
        {"a right press keeps the marks of the others",
         {{Act::kClick, 0}, {Act::kCtrlClick, 2}, {Act::kRightSelect, 4}}, 0b101, 0b10000, 3, 0},
        {"Select All Pages", {{Act::kClickCell, 0, 1}, {Act::kSelectAll, 0}}, 0b11111, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(5);
        for (const Step& s : c.steps) {
            switch (s.act) {
                case Act::kClick: Click(Margin(s.page)); break;
                case Act::kCtrlClick: Click(Margin(s.page), MK_CONTROL); break;
                case Act::kClickCell: Click(CellMiddle(s.page, s.cell)); break;
                case Act::kRightSelect: {
                    const POINT p = Margin(s.page);
                    view->SelectAtCursor(MK_RBUTTON, view->HitTestCursor(0, p.x, p.y), FALSE);
                    break;
                }
                case Act::kSelectAll: view->SelectAllPages(); break;
            }
        }
        EXPECT_EQ(Pages(CItem::ST_SEL), c.selected);
        EXPECT_EQ(Pages(CItem::ST_FOC), c.focused);
        EXPECT_EQ(const_cast<CAlbumCursor&>(view->GetCursor()).GetSelCount(0), c.count);
        EXPECT_EQ(view->CountSelectedCells(CItem::ST_FOC), c.focusedCells);
    }
}

TEST_F(AlbumViewTest, APlainClickLeavesTheFileBitsAndCountsSelectionOnly) {
    Open(3);
    // Every cell's file was found at the last check.
    for (int p = 0; p < 3; ++p) Page(p)->SetCellsState(CItem::ST_EXISTS, TRUE);
    const int cells = view->CountSelectedCells(CItem::ST_EXISTS);
    ASSERT_GT(cells, 0);
    Click(Margin(1));
    EXPECT_EQ(view->CountSelectedCells(CItem::ST_EXISTS), cells) << "the click kept them";
    Click(CellMiddle(2, 0));
    EXPECT_EQ(const_cast<CAlbumCursor&>(view->GetCursor()).GetSelCount(0), 1);
    EXPECT_EQ(view->CountSelectedCells(0), 1);
    view->SetFocus();  // the album view is the active pane for the frame's questions
    EXPECT_EQ(view->CountSelectedCells(CItem::ST_SEL), 0);
}

TEST_F(AlbumViewTest, DraggingCarriesTheSelectionOrTheUnselectedItemAlone) {
    struct Case {
        const char* what;
        int dragged;
        PageSet selectedAfter;  // SEL or FOC
    } cases[] = {
        {"a selected page drags the selection", 2, 0b00101},
        {"a page that was not selected drags alone", 4, 0b10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open(5);
        Click(Margin(0));
        Click(Margin(2), MK_CONTROL);
        const POINT from = Margin(c.dragged);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 3, from.y + 2});
        EXPECT_EQ(Pages(CItem::ST_SEL | CItem::ST_FOC), 0b00101u) << "under 6 pixels: no drag";
        Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 6, from.y});
        EXPECT_EQ(Pages(CItem::ST_SEL | CItem::ST_FOC), c.selectedAfter);
        EXPECT_FALSE(view->TestViewFlags(CItemsListView::VF_RECTSEL)) << "a drag, not a band";
    }
}

TEST_F(AlbumViewTest, ABandStartsAtSixPixelsAndSelectsThePagesItTouches) {
    Open(5);  // two columns, the sixth grid cell empty
    ASSERT_EQ(view->GetColumnCount(), 2);
    const POINT empty = GridMiddle(1, 2);
    struct Move {
        int dx, dy;
        bool band;
    } moves[] = {{5, 0, false}, {0, -5, false}, {4, -5, false}, {6, 0, true}, {-6, 3, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.dx << "," << m.dy);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, empty);
        Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{empty.x + m.dx, empty.y + m.dy});
        EXPECT_EQ(bool(view->TestViewFlags(CItemsListView::VF_RECTSEL)), m.band);
        Send(WM_LBUTTONUP, 0, POINT{empty.x + m.dx, empty.y + m.dy});
        EXPECT_FALSE(view->TestViewFlags(CItemsListView::VF_RECTSEL)) << "released";
    }
    // A press outside every page: the band starts even over a page, switches to page mode and
    // selects exactly the pages it touches.
    Click(CellMiddle(0, 0));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, empty);
    Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{empty.x, empty.y - 10});  // the band starts
    EXPECT_EQ(Pages(CItem::ST_SEL), 0u);
    const POINT above = GridMiddle(1, 1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{above.x + 10, above.y});
    EXPECT_EQ(Pages(CItem::ST_SEL), 0b01000u) << "only the page above in the same column";
    EXPECT_EQ(view->CountSelectedCells(CItem::ST_FOC), 0) << "the focused cell was cleared";
    EXPECT_TRUE(view->TestViewFlags(CItemsListView::VF_PAGES));
    Send(WM_MOUSEMOVE, MK_LBUTTON, GridMiddle(0, 1));
    EXPECT_EQ(Pages(CItem::ST_SEL), 0b11100u) << "both columns of row 1 and the page below";
    Send(WM_LBUTTONUP, 0, GridMiddle(0, 1));
    EXPECT_EQ(Pages(CItem::ST_SEL), 0b11100u) << "the release keeps the band's selection";
    EXPECT_TRUE(view->GetRubberBand().IsRectEmpty());
}

// ---- keys and focus --------------------------------------------------------------------------

TEST_F(AlbumViewTest, KeysReachTheViewThroughTheFocusedContainer) {
    Open(3);
    view->SetFocus();
    EXPECT_EQ(::GetFocus(), container->m_hWnd) << "the view hands the focus on";
    ASSERT_FALSE(host.paneKinds.empty());
    EXPECT_EQ(host.paneKinds.back(), IAlbumViewHost::kAlbumPane);
    EXPECT_TRUE(container->GetVertBar()->IsActive());
    EXPECT_TRUE(container->GetHorzBar()->IsActive());

    Click(CellMiddle(0, 0));
    struct Key {
        UINT key;
        int page, cell;
    } keys[] = {
        {VK_RIGHT, 0, 1},
        {VK_LEFT, 0, 0},
        {VK_TAB, 1, -1},  // the next page, in page mode
        {VK_TAB, 2, -1},
        {VK_TAB, 2, 0},  // the last page: into its first cell
    };
    for (const Key& k : keys) {
        container->SendMessage(WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(view->GetCursor().GetPageIndex(), k.page) << "key " << k.key;
        EXPECT_EQ(view->GetCursor().GetImageIndex(), k.cell) << "key " << k.key;
    }
    EXPECT_EQ(Pages(CItem::ST_FOC), 0b100u);
}

TEST_F(AlbumViewTest, NavigationDoesNothingWithoutPages) {
    Open(0);
    container->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    view->OnNavigate(ID_NAV_PAGE_END);
    EXPECT_EQ(view->GetCursor().GetPageIndex(), -1);
}

// ---- the container's bars --------------------------------------------------------------------

TEST_F(AlbumViewTest, SkinnedBarsFollowAndDriveTheView) {
    struct Case {
        const char* what;
        int mode, pages;
        bool vertical, horizontal;
    } cases[] = {
        {"an album that fits: the vertical bar disabled, no horizontal one", kZoomFitPage, 0,
         false, false},
        {"pages taller than the pane: the view takes the horizontal bar's strip", kZoomFitWidth,
         6, true, false},
        {"pages wider and taller than the pane: both enabled", kZoom100, 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        host.mode = c.mode;
        Open(c.pages, 600, 500);
        CScrollBarCustom* vert = container->GetVertBar();
        CScrollBarCustom* horz = container->GetHorzBar();
        EXPECT_TRUE(vert->IsWindowVisible());
        EXPECT_EQ(bool(horz->IsWindowVisible()), c.horizontal) << "shown only when needed";
        EXPECT_EQ(bool(vert->IsWindowEnabled()), c.vertical);
        EXPECT_EQ(bool(horz->IsWindowEnabled()), c.horizontal);
        // The strip along the bottom of the view, left of the vertical bar: the bar's when it
        // is needed, else the view's own (its light-grey background or a page, never the bar).
        const CRect r0 = container->GetRects().r0;
        const POINT strip{r0.left + 40, r0.bottom - 8};
        const QImage shown = ShownImageAfterPainting(container->m_hWnd);
        ASSERT_FALSE(shown.isNull());
        const qreal ratio = shown.devicePixelRatio();
        const QRgb atStrip = PixelAt(shown, int(strip.x * ratio), int(strip.y * ratio));
        const QImage bar = ShownImageAfterPainting(horz->m_hWnd);
        CRect barRect;
        horz->GetWindowRect(&barRect);
        container->ScreenToClient(&barRect);
        if (c.horizontal) {
            EXPECT_EQ(atStrip, PixelAt(bar, int((strip.x - barRect.left) * ratio),
                                       int((strip.y - barRect.top) * ratio)));
        } else {
            CRect viewRect;
            view->GetWindowRect(&viewRect);
            container->ScreenToClient(&viewRect);
            const QImage own = RepaintedImage(*view);
            const QRgb viewPixel = PixelAt(own, int((strip.x - viewRect.left) * ratio),
                                           int((strip.y - viewRect.top) * ratio));
            EXPECT_EQ(atStrip, viewPixel) << "the view shows there";
            // The probe tells the two apart: the bar would draw another colour there.
            const QImage hidden = RepaintedImage(*horz);
            ASSERT_FALSE(hidden.isNull());
            EXPECT_NE(viewPixel, PixelAt(hidden, int((strip.x - barRect.left) * ratio),
                                         int((strip.y - barRect.top) * ratio)));
        }
        if (!c.vertical) continue;
        // The bar drives the view ...
        vert->SetScrollPos(150, TRUE);
        PumpPending();
        EXPECT_EQ(view->GetScrollPosition().y, 150);
        // ... and a wheel turn on the container moves the view and then the thumb.
        container->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
        const int y = view->GetScrollPosition().y;
        EXPECT_GT(y, 150 + view->GetWheelStep() - 1);
        EXPECT_EQ(vert->GetScrollPos(), y);
    }
}

}  // namespace
}  // namespace kovanta::test
