// Kovanta's main frame made through its document template, as start-up makes it.
#include "viewer/mainframe.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "browser/foldermonitor.h"
#include "browser/shelltreectrl.h"
#include "browser/treeshellcustom.h"
#include "platform/core/paths.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/commandids.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "tests/viewer/frameapp.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/skinmngr.h"
#include "uikit/scrollbarcustom.h"
#include "viewer/kovantaappservices.h"
#include "viewer/panes.h"
#include "viewer/viewersettings.h"
#include "viewer/statustracker.h"
#include "viewer/viewertexts.h"

namespace kovanta::viewer {
namespace {

class MainFrame : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
        app_.OnFileNew();
        frame_ = app_.Frame();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override { g_skinMngr.Release(); }

    // Sizes the window so that the panes share exactly w x h pixels: the client area less the
    // status bar.
    void SizePanes(int w, int h) {
        RECT window, client;
        frame_->GetWindowRect(&window);
        frame_->GetClientRect(&client);
        int extraW = (window.right - window.left) - client.right;
        int extraH = (window.bottom - window.top) - frame_->PaneAreaHeight(client.bottom);
        frame_->MoveWindow(window.left, window.top, w + extraW, h + extraH);
    }
    // A child's rectangle in the frame's client coordinates.
    RECT ChildRect(CWnd* child) {
        RECT r;
        child->GetWindowRect(&r);
        frame_->ScreenToClient(&r);
        return r;
    }
    std::optional<bool> Enabled(UINT id) {
        struct UI : CCmdUI {
            std::optional<bool> enabled;
            void Enable(BOOL on) override {
                CCmdUI::Enable(on);
                enabled = on != FALSE;
            }
        } ui;
        ui.m_nID = id;
        ui.DoUpdate(frame_, TRUE);
        return ui.enabled;
    }

    FrameApp app_;
    CMainFrame* frame_ = nullptr;
};

void ExpectRect(const RECT& r, const RECT& e, const char* what) {
    EXPECT_EQ(r.left, e.left) << what;
    EXPECT_EQ(r.top, e.top) << what;
    EXPECT_EQ(r.right, e.right) << what;
    EXPECT_EQ(r.bottom, e.bottom) << what;
}

TEST_F(MainFrame, PanesAreViewsOfTheAlbumPlacedFromTheLayout) {
    // As on a display change: the default layout for the new size, then the window is sized.
    frame_->ComputeDefaultLayout(800, 600);
    SizePanes(800, 600);
    const PaneLayout& l = frame_->Layout();
    ExpectRect(l.tree, RECT{18, 53, 263, 203}, "tree");
    ExpectRect(l.thumbnails, RECT{270, 53, 782, 203}, "thumbnails");
    ExpectRect(l.albumName, RECT{5, 226, 240, 246}, "album name");
    // The tool bar's real size: four buttons over three, 24 pixels each, 25 and 10 apart.
    SIZE tb = frame_->ToolBarSize();
    EXPECT_EQ(tb.cx, 221);
    EXPECT_EQ(tb.cy, 78);
    ExpectRect(l.toolBar, RECT{18, 269, 18 + tb.cx, 269 + tb.cy}, "tool bar");
    ExpectRect(ChildRect(&frame_->AlbumToolBar()), l.toolBar, "tool bar window");
    ExpectRect(l.info, RECT{18, 383, 238, 577}, "information");
    ExpectRect(l.albumContainer, RECT{269, 239, 782, 577}, "album container");
    ExpectRect(ChildRect(frame_->GetFolderTree()), l.tree, "tree window");
    ExpectRect(ChildRect(frame_->GetThumbContainer()), l.thumbnails, "thumbnail window");
    ExpectRect(ChildRect(frame_->GetInfoView()), l.info, "information window");
    ExpectRect(ChildRect(frame_->GetAlbumContainer()), l.albumContainer, "container window");
    CDocument* doc = frame_->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CAlbumDoc)));
    for (CView* view : {static_cast<CView*>(frame_->GetFolderTree()),
                        static_cast<CView*>(frame_->GetThumbContainer()),
                        static_cast<CView*>(frame_->GetInfoView()),
                        static_cast<CView*>(frame_->GetAlbumView())})
        EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(frame_->GetActiveView(), frame_->GetAlbumView());
    EXPECT_EQ(frame_->GetAlbumView()->GetParent(), frame_->GetAlbumContainer());
    // The status bar lies under the panes.
    RECT bar = ChildRect(&frame_->StatusBar());
    EXPECT_EQ(bar.top, 600);
}

TEST_F(MainFrame, TheSkinnedFrameIsTheNonClientArea) {
    frame_->ComputeDefaultLayout(800, 600);
    SizePanes(800, 600);
    const CSkinFrameWnd::Metrics m = CSkinFrameWnd::GetMetrics();
    RECT window, client;
    frame_->GetWindowRect(&window);
    frame_->GetClientRect(&client);
    const int statusHeight = client.bottom - frame_->PaneAreaHeight(client.bottom);
    EXPECT_GT(statusHeight, 0);
    // The window is the panes' 800 x 600, the status bar, and the caption, menu bar and frame.
    EXPECT_EQ(window.right - window.left, 800 + 2 * m.frame);
    EXPECT_EQ(window.bottom - window.top,
              600 + statusHeight + m.captionHeight + m.menuHeight + m.frame);
    POINT origin{0, 0};
    frame_->ClientToScreen(&origin);
    EXPECT_EQ(origin.x - window.left, m.frame);
    EXPECT_EQ(origin.y - window.top, m.captionHeight + m.menuHeight);
    // The frame's own hit test: caption, border, client area.
    struct Case {
        int x, y;  // window coordinates
        LRESULT hit;
    } cases[] = {
        {400, m.captionHeight / 2, HTCAPTION},
        {1, 300, HTLEFT},
        {m.frame + 100, m.captionHeight + m.menuHeight + 100, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_->SendMessage(WM_NCHITTEST, 0,
                                      MAKELPARAM(WORD(window.left + c.x), WORD(window.top + c.y))),
                  c.hit)
            << c.x << "," << c.y;
    // The least window size is the layout's minimum track size; maximised it fills the work
    // area.
    MINMAXINFO info{};
    frame_->SendMessage(WM_GETMINMAXINFO, 0, LPARAM(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, frame_->Layout().minTrack.cx);
    EXPECT_EQ(info.ptMinTrackSize.y, frame_->Layout().minTrack.cy);
    RECT work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(info.ptMaxSize.x, work.right - work.left);
    EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
}

TEST_F(MainFrame, StoredPercentagesPlaceTheBarsAndResizingKeepsThem) {
    frame_->ComputeDefaultLayout(1000, 700);
    SizePanes(1000, 700);
    frame_->LayoutPanes(std::array<float, 3>{10.0f, 30.0f, 40.0f});
    EXPECT_EQ(frame_->Layout().tree.right, 268);
    EXPECT_EQ(ChildRect(frame_->GetFolderTree()).right, 268);
    EXPECT_EQ(frame_->Layout().info.right, 287);
    frame_->LayoutPanes(std::nullopt);  // none: nothing changes
    EXPECT_EQ(frame_->Layout().tree.right, 268);
    SizePanes(1200, 800);
    EXPECT_EQ(ChildRect(frame_->GetFolderTree()).right, 268);
    EXPECT_EQ(ChildRect(frame_->GetThumbContainer()).right, 1182);
}

// A drag of bar `bar` by `delta` pixels (x for bars 1 and 2, y for bar 3), with the mouse
// messages a user's drag sends; `during` looks at the frame before the button comes up.
void DragBar(CMainFrame* frame, int bar, int delta, const std::function<void()>& during = {}) {
    const PaneLayout& l = frame->Layout();
    const RECT r = bar == 1 ? l.bar1 : bar == 2 ? l.bar2 : l.bar3;
    POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT to{from.x + (bar == 3 ? 0 : delta), from.y + (bar == 3 ? delta : 0)};
    ASSERT_EQ(frame->BarAt(from), bar);
    frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(from.x), WORD(from.y)));
    frame->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(to.x), WORD(to.y)));
    if (during) during();
    frame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(to.x), WORD(to.y)));
}

// The bar positions: the left edges of bars 1 and 2, the top of bar 3.
std::array<int, 3> Bars(const PaneLayout& l) {
    return {l.bar1.left, l.bar2.left, l.bar3.top};
}

// What the screen shows of the frame once the pending events ran, compared with what it shows
// after every window has painted itself afresh: the pixels that differ, none when nothing stale
// is left on the screen.
int StalePixels(CMainFrame* frame, QImage* shownOut = nullptr) {
    const QImage shown = kovanta::test::ScreenImage(frame->m_hWnd);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const QImage fresh = kovanta::test::ScreenImage(frame->m_hWnd);
    if (shown.isNull() || fresh.isNull()) return -1;
    if (shownOut) *shownOut = shown;
    if (shown.size() != fresh.size()) return -1;
    int stale = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) ++stale;
    return stale;
}

// A client rectangle as the pixels of the frame's window image.
QRect InWindowImage(CMainFrame* frame, const RECT& client) {
    RECT window;
    frame->GetWindowRect(&window);
    POINT origin{0, 0};
    frame->ClientToScreen(&origin);
    return QRect(client.left + origin.x - window.left, client.top + origin.y - window.top,
                 client.right - client.left, client.bottom - client.top);
}

// Dragging bars 2 and 3 leaves no stale pixels, during the drag and after it: the area a pane
// left shows the frame again, the area a pane newly covers shows the pane.
TEST_F(MainFrame, DraggedBarsLeaveTheWindowClean) {
    frame_->ComputeDefaultLayout(760, 520);
    SizePanes(760, 520);
    frame_->ShowWindow(SW_SHOW);
    // Bars 2 and 3 away from their bounds, so that each drag below moves them all the way.
    frame_->LayoutPanes(std::array<float, 3>{40.0f, 45.0f, 40.0f});
    constexpr QRgb kPaneWhite = 0xFFFFFF;
    constexpr QRgb kThumbnailGrey = 0xF0F0F0;  // the thumbnail pane's background
    constexpr QRgb kAlbumViewGrey = 0xF0F0F0;  // the album view's background
    constexpr QRgb kInfoPageGrey = 0xF0F0F0;   // the information pane's page
    struct Case {
        const char* name;
        int bar, delta;
        QRgb coveringPane;  // the colour of the pane that takes the room
    } cases[] = {
        {"bar 2 left", 2, -40, kAlbumViewGrey},
        {"bar 2 right", 2, 90, kInfoPageGrey},
        {"bar 3 up", 3, -40, kAlbumViewGrey},
        {"bar 3 down", 3, 30, kThumbnailGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(StalePixels(frame_), 0);  // a clean start
        const PaneLayout before = frame_->Layout();
        // The pane that gave room and the one that took it, in the frame's client area.
        RECT left{}, covered{};
        auto strips = [&](const PaneLayout& now) {
            if (c.bar == 2) {
                const bool leftward = c.delta < 0;
                const RECT& container = leftward ? now.albumContainer : before.albumContainer;
                const int top = container.top + 20, bottom = container.bottom - 20;
                const int infoTop = now.info.top + 20, infoBottom = now.info.bottom - 20;
                left = leftward
                           ? RECT{now.info.right, infoTop, before.info.right, infoBottom}
                           : RECT{before.albumContainer.left, top, now.albumContainer.left, bottom};
                covered = leftward ? RECT{now.albumContainer.left, top, before.albumContainer.left,
                                          bottom}
                                   : RECT{before.info.right, infoTop, now.info.right, infoBottom};
            } else {
                const bool upward = c.delta < 0;
                const int l = now.albumContainer.left + 20, r = now.albumContainer.right - 20;
                left = upward ? RECT{l, now.thumbnails.bottom, r, before.thumbnails.bottom}
                              : RECT{l, before.albumContainer.top, r, now.albumContainer.top};
                covered = upward ? RECT{l, now.albumContainer.top, r, before.albumContainer.top}
                                 : RECT{l, before.thumbnails.bottom, r, now.thumbnails.bottom};
            }
        };
        int duringStale = -1;
        QImage during;
        DragBar(frame_, c.bar, c.delta, [&] {
            strips(frame_->Layout());
            // On a busy display Qt may repaint the strip a pane uncovered before the frame's
            // own paint message comes: all the frame paints then must still reach the screen.
            kovanta::ui::WindowWidget(frame_->m_hWnd)->repaint(InWindowImage(frame_, left));
            duringStale = StalePixels(frame_, &during);
        });
        EXPECT_EQ(duringStale, 0) << "while dragging";
        ASSERT_FALSE(during.isNull());
        const QRect gone = InWindowImage(frame_, left), taken = InWindowImage(frame_, covered);
        ASSERT_FALSE(gone.isEmpty());
        ASSERT_FALSE(taken.isEmpty());
        EXPECT_NE(kovanta::test::PixelAt(during, gone.center().x(), gone.center().y()), kPaneWhite)
            << "the area a pane left shows the frame";
        EXPECT_EQ(kovanta::test::PixelAt(during, taken.center().x(), taken.center().y()),
                  c.coveringPane)
            << "the area a pane covers shows the pane";
        // Back again, looked at only once the button is up.
        DragBar(frame_, c.bar, -c.delta);
        EXPECT_EQ(StalePixels(frame_), 0) << "after release";
        EXPECT_EQ(Bars(frame_->Layout()), Bars(before));
    }
}

// A layout left alone comes back to the pixel: each cycle captures the bars as the frame does
// (on activation and at a drag's end), saves the settings, loads them into a new layout and
// places the frame and its bars from it, as a restart does.
TEST_F(MainFrame, TheLayoutSurvivesRestartsToThePixel) {
    struct Case {
        int w, h;                 // the panes' area
        int drag1, drag2, drag3;  // how far each bar is dragged first
    } cases[] = {
        {760, 500, 5, 5, 5},           // near the default layout, inside the drag bounds
        {700, 520, 37, -23, 41},       // positions between whole percentages
        {781, 507, -400, -400, -400},  // every bar at its floor
        {613, 533, 300, 250, 300},     // every bar at its far bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        frame_->ComputeDefaultLayout(c.w, c.h);
        SizePanes(c.w, c.h);
        const std::pair<int, int> drags[] = {{1, c.drag1}, {2, c.drag2}, {3, c.drag3}};
        for (const auto& [bar, delta] : drags) DragBar(frame_, bar, delta);
        frame_->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
        const std::array<int, 3> dragged = Bars(frame_->Layout());
        RECT client;
        frame_->GetClientRect(&client);
        std::vector<std::array<int, 3>> placed;
        for (int cycle = 0; cycle < 3; ++cycle) {
            g_settings.m_layout.CaptureFrom(frame_);
            frame_->CapturePanePercents();
            ASSERT_TRUE(g_settings.m_layout.Save());
            CWindowLayout loaded;
            ASSERT_TRUE(loaded.Load());
            loaded.ApplyTo(frame_);
            frame_->LayoutPanes(loaded.GetPercents());
            placed.push_back(Bars(frame_->Layout()));
            RECT now;
            frame_->GetClientRect(&now);
            EXPECT_EQ(now.right, client.right);
            EXPECT_EQ(now.bottom, client.bottom);
        }
        // The first restart can only move a bar to the nearest whole percentage of the client
        // area; from then on nothing moves at all.
        EXPECT_NEAR(placed[0][0], dragged[0], client.right / 200 + 1);
        EXPECT_NEAR(placed[0][1], dragged[1], client.right / 200 + 1);
        EXPECT_NEAR(placed[0][2], dragged[2], client.bottom / 200 + 1);
        EXPECT_EQ(placed[1], placed[0]);
        EXPECT_EQ(placed[2], placed[0]);
    }
}

// Closed maximised and started again, the frame starts maximised, and a restore gives back the
// rectangle it had before it was maximised, not the maximised one.
TEST_F(MainFrame, AMaximisedFrameRestoresToItsNormalRectangleAfterARestart) {
    frame_->MoveWindow(70, 80, 800, 600);
    frame_->ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(frame_->IsZoomed());
    g_settings.m_layout.CaptureFrom(frame_);
    EXPECT_EQ(g_settings.m_layout.m_showState, 3u);
    ASSERT_TRUE(g_settings.m_layout.Save());
    // The next start finds its frame normal, wherever it was made.
    frame_->ShowWindow(SW_RESTORE);
    frame_->MoveWindow(10, 10, 500, 400);
    CWindowLayout loaded;
    ASSERT_TRUE(loaded.Load());
    loaded.ApplyTo(frame_);
    EXPECT_TRUE(frame_->IsZoomed());
    frame_->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(frame_->IsZoomed());
    RECT r;
    frame_->GetWindowRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{70, 80, 870, 680}));
}

// The panes' window regions: the thumbnail pane is rounded on its right side only, the album
// container at its four corners, so the frame shows there.
TEST_F(MainFrame, ThePanesAreRoundedWhereTheFrameShows) {
    frame_->ComputeDefaultLayout(760, 520);
    SizePanes(760, 520);
    struct Case {
        CWnd* pane;
        bool roundedLeft;
    } cases[] = {{frame_->GetThumbContainer(), false}, {frame_->GetAlbumContainer(), true}};
    for (const Case& c : cases) {
        RECT r;
        c.pane->GetWindowRect(&r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const QRegion mask = kovanta::ui::WindowWidget(c.pane->m_hWnd)->mask();
        ASSERT_FALSE(mask.isEmpty());
        EXPECT_TRUE(mask.contains(QPoint(w / 2, h / 2)));
        EXPECT_FALSE(mask.contains(QPoint(w - 1, 0)));
        EXPECT_FALSE(mask.contains(QPoint(w - 1, h - 1)));
        EXPECT_TRUE(mask.contains(QPoint(w - 1, h / 2)));
        EXPECT_EQ(!mask.contains(QPoint(0, 0)), c.roundedLeft);
        EXPECT_EQ(!mask.contains(QPoint(0, h - 1)), c.roundedLeft);
    }
    // The regions follow a drag.
    DragBar(frame_, 2, -40);
    RECT r;
    frame_->GetAlbumContainer()->GetWindowRect(&r);
    const QRegion mask = kovanta::ui::WindowWidget(frame_->GetAlbumContainer()->m_hWnd)->mask();
    EXPECT_FALSE(mask.contains(QPoint(r.right - r.left - 1, 0)));
    EXPECT_TRUE(mask.contains(QPoint(r.right - r.left - 1, (r.bottom - r.top) / 2)));
}

TEST_F(MainFrame, CommandsFollowThePanesThatExist) {
    struct Case {
        UINT id;
        std::optional<bool> enabled;
    } cases[] = {
        {ID_EDIT_IMAGE, false},       // the frame's rule: nothing is selected to edit
        {ID_FILE_SAVE, false},        // the album is empty
        {ID_EDIT_PASTE, false},
        {kZoomFirst + 3, true},       // the album view zooms
        {ID_VIEW_REFRESH, std::nullopt},  // handled, with no update rule: left enabled
        {ID_SELECT_ALL_IN_PANE, std::nullopt},
        {ID_FILE_NEW, std::nullopt},    // the application's: no update handler, left enabled
    };
    for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.enabled) << c.id;
}

TEST_F(MainFrame, TopButtonsSitLeftOfTheViewSwitchAndFollowTheirCommands) {
    frame_->ComputeDefaultLayout(800, 600);
    SizePanes(800, 600);
    CButtonCustomExToolBar* refresh = frame_->RefreshButton();
    CButtonCustomExToolBar* edit = frame_->EditImageButton();
    ASSERT_NE(refresh, nullptr);
    ASSERT_NE(edit, nullptr);
    struct Case {
        CButtonCustomExToolBar* button;
        int id;
        RECT place;
        const char* element;
        const char* tooltip;
    } cases[] = {
        {refresh, 1002, RECT{725, 7, 749, 31}, "IDB_MAIN_FRAME_TOP_BUTTON", "Refresh"},
        // 14 pixels left of the refresh button once the frame has laid it out.
        {edit, 1062, RECT{687, 7, 711, 31}, "IDB_EDIT_IMAGE", "Edit Image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.button->GetDlgCtrlID(), c.id);
        EXPECT_EQ(c.button->GetParent(), frame_);
        ExpectRect(ChildRect(c.button), c.place, "button");
        EXPECT_STREQ(c.button->GetElement().GetString(), c.element);
        EXPECT_EQ(c.button->GetFaceWidth(), 24);
        EXPECT_TRUE(c.button->HasTooltip());
        EXPECT_EQ(c.button->GetTooltip().GetToolCount(), 1);
    }
    // Their tooltips: the refresh text and the second line of the Edit Image command's text.
    EXPECT_EQ(RefreshButtonTooltip(), cases[0].tooltip);
    EXPECT_EQ(EditImageButtonTooltip(), cases[1].tooltip);
    ExpectRect(frame_->Layout().refreshButton, RECT{725, 7, 749, 31}, "refresh layout");
    // Refresh reloads the thumbnail pane and the album and stays enabled; no thumbnail is
    // selected, so the idle pass disables Edit Image.
    EXPECT_TRUE(refresh->IsWindowEnabled());
    frame_->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(refresh->IsWindowEnabled());
    EXPECT_FALSE(edit->IsWindowEnabled());
}

TEST_F(MainFrame, AlbumToolBarButtonsFollowTheAlbum) {
    CToolBarCustom& bar = frame_->AlbumToolBar();
    ASSERT_EQ(bar.GetButtonCount(), 7);
    // New, Open and Add Page always; Save and Print need an album with pages; Undo and Redo
    // need something in the album's undo lists.
    const bool enabled[] = {true, true, false, true, false, false, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bool(bar.GetButton(i)->IsWindowEnabled()), enabled[i]) << i;
    // The menu's Add Page has the frame's handler, so it is not disabled either.
    EXPECT_NE(Enabled(ID_LAYOUT_ADD_PAGE), std::optional<bool>(false));
}

// The album tool bar's Print button prints the album: a click with the mouse opens the print
// dialog for the album's pages.
TEST_F(MainFrame, ThePrintButtonPrintsTheAlbum) {
    auto* doc = dynamic_cast<CAlbumDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->InsertPageAt(0, new CAlbumPage(doc));
    doc->UpdateAllViews(nullptr, 0);
    frame_->UpdateAlbumToolbar();
    CWnd* print = frame_->AlbumToolBar().GetButton(4);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->IsWindowEnabled());
    QWidget* widget = ui::WindowWidget(print->m_hWnd);
    ASSERT_NE(widget, nullptr);
    bool asked = false;
    test::WhenModal([&](QDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &click);
        test::PumpPending();
    }
    test::PumpUntil([&] { return asked; });
    EXPECT_TRUE(asked);
}

TEST_F(MainFrame, UndoAndRedoButtonsFollowTheUndoLists) {
    auto* doc = dynamic_cast<CAlbumDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    CToolBarCustom& bar = frame_->AlbumToolBar();
    int index = 0;
    doc->InsertPage(nullptr, index, new CAlbumPage(doc));
    doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool undo, redo;
    } steps[] = {
        {"a recorded change", [] {}, true, false},
        {"undone", [doc] { doc->Undo(); }, false, true},
        {"redone", [doc] { doc->Redo(); }, true, false},
    };
    for (const Step& s : steps) {
        s.act();
        frame_->SendMessage(kUndoChangeMessage, 0, 0);
        EXPECT_EQ(bool(bar.GetButton(5)->IsWindowEnabled()), s.undo) << s.what;
        EXPECT_EQ(bool(bar.GetButton(6)->IsWindowEnabled()), s.redo) << s.what;
    }
}

TEST_F(MainFrame, CtrlASelectsAllPagesOnlyWhenTheAlbumHasTheFocus) {
    auto* doc = dynamic_cast<CAlbumDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    for (int i = 0; i < 2; ++i) doc->InsertPageAt(i, new CAlbumPage(doc));
    doc->UpdateAllViews(nullptr, 0);
    auto selected = [doc] {
        return doc->GetPage(0)->TestState(CItem::ST_SEL) && doc->GetPage(1)->TestState(CItem::ST_SEL);
    };
    frame_->GetFolderTree()->SetFocus();
    frame_->SendMessage(WM_COMMAND, ID_SELECT_ALL_IN_PANE, 0);
    EXPECT_FALSE(selected()) << "the folder tree has the focus";
    frame_->GetAlbumView()->SetFocus();  // hands the focus to its container
    frame_->SendMessage(WM_COMMAND, ID_SELECT_ALL_IN_PANE, 0);
    EXPECT_TRUE(selected());
    EXPECT_EQ(frame_->GetActivePaneKind(), 3);
}

// The folder pane scrolled sideways keeps its view while the selection moves or the open folders
// change without changing the rows (files written in them); a branch opened or closed, or a folder
// made, shows the tree again from its left edge, bar and rows alike.
TEST_F(MainFrame, TheFolderTreeStartsAtItsLeftEdgeWhenItsRowsChange) {
    const std::string home = NormalizePath(kovanta::test::Folders().home);
    const std::string wide(60, 'w');
    const std::string deep = home + "/" + wide + "/" + wide + "/" + wide;
    std::filesystem::create_directories(deep + "/inside");
    CTreeShellCustom* pane = frame_->GetFolderTree();
    CShellTreeCtrl* tree = pane->GetTree();
    HTREEITEM node = tree->SelectPath(deep);
    ASSERT_NE(node, nullptr);
    kovanta::test::PumpPending();
    auto* bar = dynamic_cast<CScrollBarCustom*>(pane->GetDlgItem(3));
    ASSERT_NE(bar, nullptr);
    const auto labelLeft = [&] {
        RECT r{};
        EXPECT_TRUE(tree->GetItemRect(node, &r, TRUE));
        return int(r.left);
    };
    const int unscrolled = labelLeft();
    ASSERT_EQ(bar->GetScrollPos(), 0);
    int lo = 0, hi = 0;
    bar->GetScrollRange(&lo, &hi);
    ASSERT_GT(hi, 100) << "the deep folder's name is wider than the pane";

    // Changes in the watched folders are held back while they come (this program's settings,
    // other programs' files) and handed over by the cases, so that only the cases change the tree.
    const kovanta::test::HeldMessages held([window = tree->m_hWnd](const MSG& msg) {
        return msg.hwnd == window && msg.message == WM_FOLDER_CHANGED;
    });
    const auto key = [&](Qt::Key k) { return [&, k] { kovanta::test::PressKey(tree->m_hWnd, k); }; };
    const auto folderChanged = [&](std::function<void()> change) {
        return [&, change] {
            change();
            tree->SendMessage(WM_FOLDER_CHANGED, 0, 0);
        };
    };
    // Each step with the node it leaves selected and whether the branch (opened to show the
    // folder) is open after it.
    const HTREEITEM parent = tree->GetParentItem(node);
    const struct {
        const char* what;
        std::function<void()> act;
        HTREEITEM selected;
        bool open;
        bool backToTheLeft;
    } cases[] = {
        {"Up moves the selection", key(Qt::Key_Up), parent, true, false},
        {"Down moves it back", key(Qt::Key_Down), node, true, false},
        {"Left closes the branch", key(Qt::Key_Left), node, false, true},
        {"Right opens it again", key(Qt::Key_Right), node, true, true},
        {"a file written in the open folder",
         folderChanged([&] { kovanta::test::WriteFileBytes(deep + "/new.jpg", "bytes"); }), node, true,
         false},
        {"a folder made in the open folder",
         folderChanged([&] { std::filesystem::create_directory(deep + "/made"); }), node, true, true},
    };
    // The tree shows the shared scratch folder, where other programs' folders come and go: a step
    // that keeps the rows is taken again (a few times) when they changed under it.
    const auto shownRows = [&] {
        std::vector<std::string> rows;
        for (HTREEITEM row = tree->GetRootItem(); row; row = tree->GetNextVisibleItem(row))
            rows.push_back(tree->GetItemText(row).StdString());
        return rows;
    };
    tree->SetFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int attempt = 0; attempt < 5; ++attempt) {
            bar->SetScrollPos(60, TRUE);
            kovanta::test::PumpPending();
            ASSERT_EQ(labelLeft(), unscrolled - 60) << "the bar scrolls the tree";
            const std::vector<std::string> before = shownRows();
            c.act();
            kovanta::test::PumpPending();
            if (c.backToTheLeft || shownRows() == before) break;
        }
        EXPECT_EQ(tree->GetSelectedItem(), c.selected);
        EXPECT_EQ((tree->GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.open);
        const int expected = c.backToTheLeft ? 0 : 60;
        EXPECT_EQ(bar->GetScrollPos(), expected);
        EXPECT_EQ(labelLeft(), unscrolled - expected);
    }
}

// Kovanta's accelerators typed into the album view, each with its command disabled and then
// enabled by the state its update handler reads: a disabled command does not run.
TEST_F(MainFrame, AcceleratorsRunTheirCommandsOnlyWhileEnabled) {
    auto* doc = dynamic_cast<CAlbumDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    CAlbumView* album = frame_->GetAlbumView();
    ASSERT_NE(album, nullptr);
    ASSERT_NE(frame_->m_hAccelTable, nullptr);
    ui::SetThreadMessageFilter([this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });
    for (int i = 0; i < 2; ++i) doc->InsertPageAt(i, new CAlbumPage(doc));
    doc->UpdateAllViews(nullptr, 0);
    auto addRecordedPage = [doc] {
        int index = doc->GetPageCount();
        doc->InsertPage(nullptr, index, new CAlbumPage(doc));
        doc->CommitUndo(IDS_UNDO_ADD_PAGE);
    };
    auto pages = [doc] { return doc->GetPageCount(); };
    const struct {
        const char* keys;
        int key;
        UINT command;
        std::function<void()> disable, enable;
    } cases[] = {
        {"Ctrl+Z undo", Qt::Key_Z, ID_EDIT_UNDO, [] {}, addRecordedPage},
        {"Ctrl+Y redo", Qt::Key_Y, ID_EDIT_REDO, [doc] { doc->Redo(); }, [doc] { doc->Undo(); }},
        {"Ctrl+X cut", Qt::Key_X, ID_EDIT_CUT, [] {},
         [this] { frame_->SendMessage(WM_COMMAND, ID_SELECT_ALL_IN_PANE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        for (bool enabled : {false, true}) {
            SCOPED_TRACE(enabled);
            album->SetFocus();
            (enabled ? c.enable : c.disable)();
            frame_->SendMessage(kUndoChangeMessage, 0, 0);
            ASSERT_EQ(Enabled(c.command), std::optional<bool>(enabled));
            const int before = pages();
            test::PressKey(album->m_hWnd, c.key, Qt::ControlModifier);
            test::PumpPending();
            EXPECT_EQ(pages() != before, enabled);
        }
    }
    ui::SetThreadMessageFilter(nullptr);
}

// A new album takes the settings' log folder as the folder of its dumps, and the settings
// name the open album's dump files there.
TEST_F(MainFrame, ANewAlbumTakesTheLogFolderAndTheDumpsAreNamedAfterIt) {
    CKovantaAppServices services;
    IAlbumAppServices* before = kovanta::SetAlbumAppServices(&services);
    g_settings.m_logPath = "/var/log/kovanta";
    app_.OnFileNew();
    auto* doc = dynamic_cast<CAlbumDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDumpFolder(), "/var/log/kovanta");
    doc->SetTitle("Summer 2026");
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "/var/log/kovanta/Summer 2026.xml"},
                 {1, "/var/log/kovanta/Summer 2026[1].xml"},
                 {12, "/var/log/kovanta/Summer 2026[12].xml"}};
    for (const auto& c : cases) EXPECT_EQ(g_settings.GetXmlFileName(c.index).StdString(), c.name);
    kovanta::SetAlbumAppServices(before);
    g_settings.m_logPath = "";
}

// The two rounded text displays: their ids and places at 800 x 600, after a resize and after
// the bars moved, their colours, and the order they are made in among the other children.
TEST_F(MainFrame, TextBoxesSitAtTheirRectangles) {
    frame_->ComputeDefaultLayout(800, 600);
    SizePanes(800, 600);
    struct Case {
        CEditCustom* box;
        int id;
        RECT at800x600;
        int pane;  // its index for GetPaneFrameRect
    } cases[] = {
        {&frame_->FolderBox(), 1001, RECT{5, 10, 480, 30}, 2},
        {&frame_->AlbumNameBox(), 1008, RECT{5, 226, 240, 246}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.box->m_hWnd, nullptr);
        EXPECT_EQ(frame_->GetDlgItem(c.id), c.box);
        ExpectRect(ChildRect(c.box), c.at800x600, "box");
        RECT screen, pane;
        c.box->GetWindowRect(&screen);
        ASSERT_TRUE(frame_->GetPaneFrameRect(c.pane, &pane));
        ExpectRect(pane, screen, "pane frame rectangle");
        // The edit part writes brown on light grey.
        CAdvEdit& edit = c.box->GetEdit();
        ASSERT_NE(edit.m_hWnd, nullptr);
        EXPECT_EQ(edit.GetBkColor(), COLORREF(0xF0F0F0));
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        c.box->SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(edit.m_hWnd));
        EXPECT_EQ(dc.GetTextColor(), COLORREF(0xCC9966));
        EXPECT_EQ(dc.GetBkColor(), COLORREF(0xF0F0F0));
    }
    RECT none;
    EXPECT_FALSE(frame_->GetPaneFrameRect(9, &none));
    EXPECT_FALSE(frame_->GetPaneFrameRect(-1, &none));
    // The folder box grows with the width; the name box follows bars 2 and 3.
    SizePanes(1000, 700);
    ExpectRect(ChildRect(&frame_->FolderBox()), RECT{5, 10, 600, 30}, "folder box, wider");
    frame_->LayoutPanes(std::array<float, 3>{10.0f, 30.0f, 40.0f});
    const PaneLayout& l = frame_->Layout();
    ExpectRect(ChildRect(&frame_->AlbumNameBox()),
               RECT{5, l.tree.bottom + 23, 287, l.tree.bottom + 43}, "name box after the bars");
    // Made in order: the folder box before the top buttons, the name box right after the
    // thumbnail pane and before the information pane.
    std::vector<HWND> order;
    for (HWND w = ::GetWindow(frame_->m_hWnd, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        order.push_back(w);
    auto at = [&](CWnd* wnd) {
        return std::find(order.begin(), order.end(), wnd->m_hWnd) - order.begin();
    };
    const auto step = at(frame_->GetInfoView()) > at(frame_->GetThumbContainer()) ? 1 : -1;
    EXPECT_EQ(at(&frame_->AlbumNameBox()), at(frame_->GetThumbContainer()) + step);
    EXPECT_EQ(at(frame_->GetInfoView()), at(&frame_->AlbumNameBox()) + step);
    EXPECT_GT((at(frame_->RefreshButton()) - at(&frame_->FolderBox())) * step, 0);
}

TEST_F(MainFrame, TheNameBoxFollowsTheTitleAtIdle) {
    CDocument* doc = frame_->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    CAdvEdit& name = frame_->AlbumNameBox().GetEdit();
    frame_->OnIdleUpdate(0);
    EXPECT_EQ(name.GetWindowText(), doc->GetTitle().GetString());
    // An unchanged title is not written again: the selection made meanwhile stays.
    doc->SetTitle("Summer 2026");
    frame_->OnIdleUpdate(0);
    EXPECT_EQ(name.GetWindowText(), "Summer 2026");
    name.SetSel(0, 6);
    frame_->OnIdleUpdate(1);
    int from, to;
    name.GetSel(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 6);
    doc->SetTitle("Winter");
    frame_->OnIdleUpdate(2);
    EXPECT_EQ(name.GetWindowText(), "Winter");
    name.GetSel(from, to);
    EXPECT_EQ(to, 0);
    // A title holding a control character shows it escaped, and is not written again at the
    // next pass as if the box differed from it.
    doc->SetTitle("Two\nlines");
    frame_->OnIdleUpdate(3);
    EXPECT_EQ(name.GetWindowText(), "Two\\nlines");
    name.SetSel(0, 3);
    frame_->OnIdleUpdate(4);
    name.GetSel(from, to);
    EXPECT_EQ(to, 3);
}

// The box only shows the folder: a control character in its name shows escaped.
TEST_F(MainFrame, FolderTextGoesIntoTheFolderBox) {
    CAdvEdit& folder = frame_->FolderBox().GetEdit();
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"/home/ana/Pictures", "/home/ana/Pictures"},
        {"", ""},
        {"/media/card/DCIM/100 Ç", "/media/card/DCIM/100 Ç"},
        {"/home/ana/two\nlines", "/home/ana/two\\nlines"},
    };
    for (const auto& c : cases) {
        frame_->SetFolderText(c.text);
        EXPECT_EQ(folder.GetWindowText(), c.shown);
    }
}

TEST_F(MainFrame, StatusTextsByIndicator) {
    EXPECT_EQ(CMainFrame::FindIndicator(ID_INDICATOR_PROMPT), 0);
    EXPECT_EQ(CMainFrame::FindIndicator(ID_INDICATOR_DIMENSION), 3);
    EXPECT_EQ(CMainFrame::FindIndicator(12345), -1);
    frame_->SetPaneTextById(ID_INDICATOR_SIZE, "12 KB");
    frame_->SetPaneTextById(12345, "nowhere");
    frame_->ResetPaneTexts();
    EXPECT_STREQ(frame_->StatusBar().GetPaneText(1).GetString(), "12 KB");
    EXPECT_STREQ(frame_->StatusBar().GetPaneText(0).GetString(), "");
}

TEST_F(MainFrame, TheSizeAndSpacePanesHoldTheirWidestTexts) {
    // Texts of three digits in the largest units, in the font the bar draws with.
    CStatusBarCustom& bar = frame_->StatusBar();
    CClientDC dc(&bar);
    ASSERT_NE(bar.GetTextFont(), nullptr);
    CFont* old = dc.SelectObject(bar.GetTextFont());
    const std::string size = FormatByteSize(999.99 * 1024 * 1024);
    const std::string space = FillConversions(LoadStr(IDS_FREE_SPACE).StdString(),
                                              {FormatByteSize(999.99 * 1024 * 1024 * 1024)});
    for (const auto& [indicator, text] :
         {std::pair{ID_INDICATOR_SIZE, size}, std::pair{ID_INDICATOR_SPACE, space}}) {
        SCOPED_TRACE(text);
        RECT pane;
        bar.GetItemRect(CMainFrame::FindIndicator(indicator), &pane);
        EXPECT_GE(pane.right - pane.left, dc.GetTextExtent(text.c_str(), int(text.size())).cx);
    }
    dc.SelectObject(old);
}

// At every width the frame allows, from its narrowest to a wide window, the size and
// free-space panes keep their widths side by side, and each text drawn in the bar's own font
// stays inside its pane: only the pixels of its own pane change when a text is set.
TEST_F(MainFrame, TheSizeAndSpaceTextsNeverOverlapAtAnyWidth) {
    MINMAXINFO limits{};
    frame_->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const int narrowest = limits.ptMinTrackSize.x;
    ASSERT_GT(narrowest, 0);
    CStatusBarCustom& bar = frame_->StatusBar();
    const int size = CMainFrame::FindIndicator(ID_INDICATOR_SIZE);
    const int space = CMainFrame::FindIndicator(ID_INDICATOR_SPACE);
    ASSERT_EQ(space, size + 1);
    const std::string sizeText = FormatByteSize(163.83 * 1024 * 1024);
    const std::string spaceText = FillConversions(LoadStr(IDS_FREE_SPACE).StdString(),
                                                  {FormatByteSize(69.47 * 1024 * 1024 * 1024)});
    ASSERT_EQ(sizeText, "163.83 Mb");
    ASSERT_EQ(spaceText, "69.47 Gb free");
    for (const int width : {narrowest, narrowest + 37, 800, 1280, 1600}) {
        SCOPED_TRACE(width);
        RECT window;
        frame_->GetWindowRect(&window);
        frame_->MoveWindow(window.left, window.top, width, 700);
        test::PumpPending();
        RECT barRect;
        bar.GetClientRect(&barRect);
        RECT sizePane, spacePane;
        bar.GetItemRect(size, &sizePane);
        bar.GetItemRect(space, &spacePane);
        EXPECT_LE(sizePane.right, spacePane.left);
        EXPECT_LE(spacePane.right, barRect.right);
        // The texts as the bar draws them: from 4 pixels into the pane to 4 past its right
        // edge, where the line between the panes is.
        const auto drawn = [&](const char* sizeShown, const char* spaceShown) {
            frame_->SetPaneTextById(ID_INDICATOR_SIZE, sizeShown);
            frame_->SetPaneTextById(ID_INDICATOR_SPACE, spaceShown);
            frame_->ResetPaneTexts();
            return test::RepaintedImage(bar);
        };
        const QImage none = drawn("", "");
        const struct Case {
            const char* what;
            std::string size, space;
            RECT pane;
        } cases[] = {{"size", sizeText, "", sizePane}, {"space", "", spaceText, spacePane}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QImage shown = drawn(c.size.c_str(), c.space.c_str());
            ASSERT_EQ(shown.size(), none.size());
            QRect changed;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != none.pixel(x, y)) changed |= QRect(x, y, 1, 1);
            ASSERT_FALSE(changed.isEmpty()) << "the text shows";
            EXPECT_GE(changed.left(), c.pane.left + 4);
            EXPECT_LT(changed.right(), c.pane.right + 4) << "the text ends before the line";
        }
    }
}

TEST(FrameRules, CommandsFollowTheirPanes) {
    using P = PaneAnswers;
    auto with = [](auto set) {
        P p;
        set(p);
        return p;
    };
    struct Case {
        const char* name;
        UINT id;
        P panes;
        std::optional<bool> expected;
    } cases[] = {
        {"print needs pages", ID_FILE_PRINT, with([](P& p) { p.albumNotEmpty = true; }), false},
        {"print with pages", ID_FILE_PRINT, with([](P& p) { p.albumHasPages = true; }), true},
        {"save needs an album", ID_FILE_SAVE, P{}, false},
        {"save", ID_FILE_SAVE, with([](P& p) { p.albumNotEmpty = true; }), true},
        {"insert album", ID_FILE_INSERT_ALBUM, with([](P& p) { p.albumNotEmpty = true; }), true},
        {"edit text by rename", ID_EDIT_TEXT_OR_RENAME,
         with([](P& p) { p.thumbCanRename = true; }), true},
        {"edit image from thumbnails", ID_EDIT_IMAGE,
         with([](P& p) { p.thumbCanEditImage = true; }), true},
        {"paste into the tree", ID_EDIT_PASTE, with([](P& p) { p.treeCanPaste = true; }), true},
        {"copy a folder", ID_EDIT_COPY, with([](P& p) { p.treeCanCopy = true; }), true},
        {"cut a selection", ID_EDIT_CUT, with([](P& p) { p.albumHasSelection = true; }), true},
        {"delete thumbnails", ID_THUMB_DELETE, with([](P& p) { p.thumbCanDelete = true; }), true},
        {"delete: the tree cannot paste", ID_THUMB_DELETE,
         with([](P& p) { p.treeCanPaste = true; }), false},
        {"select all thumbnails", ID_SELECT_ALL_THUMBNAILS,
         with([](P& p) { p.thumbHasItems = true; }), true},
        {"zoom", kZoomLast, with([](P& p) { p.albumCanZoom = true; }), true},
        {"not the frame's", ID_FILE_NEW, with([](P& p) { p.albumNotEmpty = true; }), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameEnables(c.id, c.panes), c.expected) << c.name;
}

}  // namespace
}  // namespace kovanta::viewer
