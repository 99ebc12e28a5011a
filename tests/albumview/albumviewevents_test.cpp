// The album view driven by real input under the offscreen platform: right clicks and the pop-up
// they open on a fixture album, the band's auto-scroll with the pointer held at an edge while
// the timer ticks, the redraw and relayout that follow an undo, and the drop bars of a page
// dragged with the mouse.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "album/imageitem.h"
#include "albumview/viewgeometry.h"
#include "data/ids/kovanta.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menu.h"
#include "platform/ui/pptooltip.h"
#include "platform/ui/winapi.h"
#include "tests/albumview/albumviewfixture.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "tools/albumfixture/fixturealbum.h"
#include "uikit/scrollbarcustom.h"

namespace kovanta::test {
namespace {

// A mouse event as the window system delivers it to the view's window, then the queue run.
void Mouse(CWnd& wnd, QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* widget = ui::WindowWidget(wnd.m_hWnd);
    ASSERT_NE(widget, nullptr);
    const QPointF at(p.x, p.y);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    PumpPending();
}

void MoveTo(CWnd& wnd, POINT p, Qt::MouseButtons held) {
    Mouse(wnd, QEvent::MouseMove, p, Qt::NoButton, held);
}

// A menu entry's text without its mnemonic mark and shortcut.
std::string Plain(const QString& text) {
    std::string plain = text.section('\t', 0, 0).toStdString();
    plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
    return plain;
}

// What the pop-up showed: each entry's text and whether it could be chosen.
using Entries = std::map<std::string, bool>;

// Once a pop-up menu is up, records its entries into `seen` and closes it; gives up after two
// seconds so that a menu that never opens fails the test instead of hanging it.
void RecordPopUpWhenShown(Entries* seen, bool* shown) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, shown, polls] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if ((!menu || !menu->isVisible()) && ++*polls < 400) return;
        timer->stop();
        timer->deleteLater();
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) (*seen)[Plain(action->text())] = action->isEnabled();
        *shown = true;
        ::EndMenu();
    });
    timer->start();
}

class AlbumViewEventsTest : public AlbumViewTest {
protected:
    // The fixture album of the developer tool (two photos and a caption per page; the first
    // page's second photo is missing, the second page's first is no picture), opened as the
    // user opens it.
    void OpenFixtureAlbum(int pages) {
        const std::vector<std::string> photos =
            fixture::WritePhotos(ScratchPath("photos"), 2 * pages, 48, 32);
        ASSERT_FALSE(photos.empty());
        const std::string album = ScratchPath("trip.abm");
        ASSERT_TRUE(fixture::WriteAlbum(album, photos, pages));
        ASSERT_TRUE(doc->OnOpenDocument(album.c_str()));
        ASSERT_EQ(doc->GetPageCount(), pages);
        Open(0, 600, 900);
        PumpPending();
        view->RecheckImageFiles();
        view->RefreshItems();
    }
    // A real right click at `p`; answers the entries of the pop-up it opened.
    Entries RightClick(POINT p, bool* shown) {
        Entries seen;
        *shown = false;
        RecordPopUpWhenShown(&seen, shown);
        Mouse(*view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        Mouse(*view, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        PumpUntil([shown] { return *shown; }, std::chrono::milliseconds(2500));
        return seen;
    }
    void LeftClick(POINT p) {
        Mouse(*view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(*view, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
};

// An album opened straight into Fit Width or Fit Page (the stored zoom) is laid out exactly as
// the same mode chosen from the menu lays it out: the same pages in the same places, the same
// extent.
TEST_F(AlbumViewEventsTest, AnAlbumOpenedIntoAFitModeIsLaidOutAsTheMenusMode) {
    for (const int mode : {kZoomFitWidth, kZoomFitPage}) {
        SCOPED_TRACE(mode);
        host.mode = mode;
        OpenFixtureAlbum(6);
        // The program's loop runs before the user reaches the menu.
        ShownImageAfterPainting(view->m_hWnd);
        PumpPending();
        auto layout = [&] {
            std::vector<RECT> rects;
            for (int i = 0; i < doc->GetPageCount(); ++i) rects.push_back(Page(i)->GetRect());
            return rects;
        };
        const std::vector<RECT> opened = layout();
        const CSize openedExtent = view->GetTotalSize();
        view->SendMessage(WM_COMMAND, ID_ALBUM_ZOOM_FIT_WIDTH + UINT(mode));
        PumpPending();
        const std::vector<RECT> chosen = layout();
        ASSERT_EQ(opened.size(), chosen.size());
        for (std::size_t i = 0; i < opened.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(opened[i].left, chosen[i].left);
            EXPECT_EQ(opened[i].top, chosen[i].top);
            EXPECT_EQ(opened[i].right, chosen[i].right);
            EXPECT_EQ(opened[i].bottom, chosen[i].bottom);
        }
        EXPECT_EQ(openedExtent.cx, view->GetTotalSize().cx);
        EXPECT_EQ(openedExtent.cy, view->GetTotalSize().cy);
        top.DestroyWindow();
        doc = std::make_unique<CAlbumDoc>();
        doc->m_bAutoDelete = FALSE;
    }
}

// ---- editing a caption ---------------------------------------------------------------------

// The Text dialog as the user answers it: it runs its own loop (the view paints meanwhile), then
// gives the caption a new text in red.
class TypedCaption : public IAlbumDialogs {
public:
    class Editor : public ICellTextEditor {
    public:
        explicit Editor(std::string text) : text_(std::move(text)) {}
        BOOL Run(CellTextEdit& edit, CView* parent) override {
            if (parent) ShownImageAfterPainting(parent->m_hWnd);
            edit.text = text_;
            edit.color = RGB(220, 0, 0);
            return TRUE;
        }

    private:
        std::string text_;
    };
    std::unique_ptr<IPageChooser> MakePageChooser() override { return nullptr; }
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override {
        return std::make_unique<Editor>(text);
    }
    std::string text;
};

// A caption edited through the Text dialog (a double click on it) shows its new text at once,
// in every zoom mode: what the view shows is what it shows after a full repaint.
TEST_F(AlbumViewEventsTest, ACaptionEditedByADoubleClickShowsItsNewTextAtOnceAtEveryZoom) {
    TypedCaption dialogs;
    IAlbumDialogs* previous = SetAlbumDialogs(&dialogs);
    Open(1);
    CImageItem* caption = Page(0)->GetCell(2);
    ASSERT_NE(caption, nullptr);
    for (int mode = 0; mode < kZoomModeCount; ++mode) {
        SCOPED_TRACE(mode);
        view->SetZoomMode(mode);
        PumpPending();
        view->ScrollToPosition(POINT{0, std::max(0, int(caption->GetRect().top) - 20)});
        PumpPending();
        const POINT at = CellMiddle(0, 2);
        LeftClick(at);
        ShownImageAfterPainting(view->m_hWnd);
        dialogs.text = "Caption at zoom " + std::to_string(mode);
        // The dialog opens on the second press: the release goes to it, not to the view.
        Mouse(*view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(caption->GetText(), dialogs.text);
        const QImage shown = ShownImageAfterPainting(view->m_hWnd);
        view->Invalidate();
        const QImage full = ShownImageAfterPainting(view->m_hWnd);
        ASSERT_FALSE(shown.isNull());
        ASSERT_FALSE(full.isNull());
        RECT r = caption->GetRect();
        const CPoint scroll = view->GetScrollPosition();
        OffsetRect(&r, -scroll.x, -scroll.y);
        int differing = 0, red = 0;
        for (int y = std::max(0, int(r.top)); y < std::min(int(r.bottom), full.height()); ++y) {
            for (int x = std::max(0, int(r.left)); x < std::min(int(r.right), full.width()); ++x) {
                const QRgb now = PixelAt(shown, x, y);
                differing += now != PixelAt(full, x, y);
                red += qRed(now) > 160 && qGreen(now) < 90 && qBlue(now) < 90;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(red, 0);
    }
    SetAlbumDialogs(previous);
}

// The pointer resting on a caption shows the caption's whole text in a tip; moving on over the
// same caption keeps it coming, and a photo's place shows none.
TEST_F(AlbumViewEventsTest, RestingOnACaptionShowsItsWholeTextInATip) {
    Open(1);
    const std::string text =
        "Summer at the lake with the whole family, a caption longer than its cell";
    Page(0)->GetCell(2)->SetText(text);
    top.SetActiveWindow();
    PumpPending();
    // The program's loop: each message is offered to the windows' PreTranslateMessage first.
    const HWND stop = top.m_hWnd;
    const ui::MessageFilter previous = ui::SetThreadMessageFilter(
        [stop](MSG* msg) { return CWnd::WalkPreTranslateTree(stop, msg) != FALSE; });
    auto tip = [&]() -> CPPToolTip* {
        for (const HWND hwnd : ui::TopLevelWindows())
            if (auto* found = dynamic_cast<CPPToolTip*>(CWnd::FromHandlePermanent(hwnd)))
                return found;
        return nullptr;
    };
    const POINT caption = CellMiddle(0, 2);
    for (int step = 0; step < 3; ++step)
        MoveTo(*view, POINT{caption.x + step, caption.y}, Qt::NoButton);
    EXPECT_TRUE(
        PumpUntil([&] { return tip() && tip()->IsTipVisible(); }, std::chrono::milliseconds(3000)));
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->GetShownText(), text);
    // Over a photo's place the tip goes and does not come back.
    const POINT photo = CellMiddle(0, 0);
    for (int step = 0; step < 3; ++step)
        MoveTo(*view, POINT{photo.x + step, photo.y}, Qt::NoButton);
    PumpUntil([] { return false; }, std::chrono::milliseconds(1200));
    EXPECT_FALSE(tip()->IsTipVisible());
    ui::SetThreadMessageFilter(previous);
}

// ---- the pop-up ------------------------------------------------------------------------------

TEST_F(AlbumViewEventsTest, ARightClickCountsTheSelectionBeforeThePopUpAsksItsRules) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    OpenFixtureAlbum(3);
    // Page 3 (index 2): both photos exist; under them a place for a third image holds the
    // page's caption text.
    const POINT caption = CellMiddle(2, 2);
    const POINT photo = CellMiddle(2, 0);
    const POINT otherPhoto = CellMiddle(2, 1);
    const POINT margin = Margin(2);
    const POINT background = GridMiddle(1, 1);  // two columns, three pages: the fourth is empty
    ASSERT_EQ(view->GetColumnCount(), 2);
    ASSERT_EQ(view->HitTestPoint(background.x, background.y), 3);

    // The page-level entries that every cell pop-up carries.
    const Entries imageEntries = {
        {"Add Page...", true},    {"Delete Page", true},  {"Edit Image...", true},
        {"Delete Image", true},   {"Cut Image", true},    {"Copy Image", true},
        {"Paste Image", false},   {"Paper Full", true},   {"Image Full", true},
        {"Rotate CW", true},      {"Print Album...", true}, {"Properties...", false},
    };
    struct Case {
        const char* what;
        std::function<void()> before;  // what the user did before the right click
        POINT at;
        Entries expected;  // a subset of the pop-up's entries
        int focusedCells, selectedCells;
    };
    const Case cases[] = {
        {"an unselected photo while another one is selected",
         [&] { LeftClick(otherPhoto); }, photo, imageEntries, 1, 0},
        {"the selected photo", [&] { LeftClick(photo); }, photo, imageEntries, 1, 0},
        {"the caption under the photos, an image place without a file",
         [&] { LeftClick(photo); }, caption,
         {{"Delete Image", true}, {"Cut Image", true}, {"Copy Image", true},
          {"Edit Image...", false}, {"Paper Full", false}, {"Rotate CW", false},
          {"Paste Image", false}, {"Print Album...", true}},
         1, 0},
        {"a page's margin", [&] { LeftClick(photo); }, margin,
         {{"Add Page...", true}, {"Delete Page", true}, {"Cut Page", true}, {"Copy Page", true},
          {"Paste Page", false}, {"Print Album...", true}},
         0, 0},
        {"the album's background", [&] { LeftClick(margin); }, background,
         {{"Add Page...", true}, {"Paste Page", false}, {"Print Album...", true}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        host.statusUpdates.clear();
        // The status bar is brought up to date before the pop-up opens, with the cursor
        // already on what was clicked.
        int cursorPageAtStatus = -9;
        host.onStatusUpdate = [&] { cursorPageAtStatus = view->GetCursor().GetPageIndex(); };
        bool shown = false;
        const Entries seen = RightClick(c.at, &shown);
        host.onStatusUpdate = nullptr;
        ASSERT_TRUE(shown) << "no pop-up opened";
        for (const auto& [text, enabled] : c.expected) {
            const auto it = seen.find(text);
            ASSERT_NE(it, seen.end()) << "no entry " << text;
            EXPECT_EQ(it->second, enabled) << text;
        }
        EXPECT_EQ(host.statusUpdates, std::vector<BOOL>{TRUE}) << "one forced status update";
        EXPECT_EQ(cursorPageAtStatus, view->HitTestCursor(0, c.at.x, c.at.y).GetPageIndex());
        EXPECT_EQ(view->CountSelectedCells(CItem::ST_FOC), c.focusedCells);
        EXPECT_EQ(view->CountSelectedCells(CItem::ST_SEL), c.selectedCells);
    }
}

// ---- auto-scroll -----------------------------------------------------------------------------

TEST_F(AlbumViewEventsTest, TheBandScrollsFromTheSecondTickAtAnEdgeUntilReleasedOrBackInside) {
    Open(5, 600, 300);  // two pages a row, three rows: the sixth grid cell is empty
    PumpPending();      // the bars' first positions reach the view
    ASSERT_EQ(view->GetColumnCount(), 2);
    const int cell = view->GetItemSize().cy;
    const int bottom = view->GetTotalSize().cy - 300;
    ASSERT_GT(bottom, cell / 20 * 4) << "room to scroll up for a few ticks";
    view->ScrollToPosition(POINT{0, bottom});
    // The view's own 100 ms timer is stopped: the test gives the ticks.
    view->KillTimer(CItemsListView::kAutoScrollTimer);
    auto tick = [this] {
        view->PostMessage(WM_TIMER, CItemsListView::kAutoScrollTimer, 0);
        PumpPending();
        return view->GetScrollPosition().y;
    };
    const int step = int(cell * 0.05);
    ASSERT_GT(step, 0);
    CRect client;
    view->GetClientRect(&client);
    const POINT empty = GridMiddle(1, 2);
    const POINT top{empty.x, 3};  // in the top edge zone
    const POINT inside{empty.x, client.Height() / 2};

    // A press on the empty grid cell and a move past six pixels start a band.
    Mouse(*view, QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    MoveTo(*view, POINT{empty.x, empty.y - 10}, Qt::LeftButton);
    ASSERT_TRUE(view->TestViewFlags(CItemsListView::VF_RECTSEL));
    MoveTo(*view, top, Qt::LeftButton);
    EXPECT_EQ(tick(), bottom) << "the first tick at the edge only arms";
    EXPECT_EQ(tick(), bottom - step) << "the second scrolls by a twentieth of a page";
    EXPECT_EQ(container->GetVertBar()->GetScrollPos(), bottom - step) << "the bar follows";
    EXPECT_EQ(tick(), bottom - 2 * step);
    MoveTo(*view, inside, Qt::LeftButton);
    EXPECT_EQ(tick(), bottom - 2 * step) << "back inside: it stops at once";
    MoveTo(*view, top, Qt::LeftButton);
    EXPECT_EQ(tick(), bottom - 2 * step) << "at the edge again: a full tick before scrolling";
    EXPECT_EQ(tick(), bottom - 3 * step);
    Mouse(*view, QEvent::MouseButtonRelease, top, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view->TestViewFlags(CItemsListView::VF_RECTSEL));
    EXPECT_EQ(tick(), bottom - 3 * step) << "released: no band, no scrolling";
    EXPECT_EQ(tick(), bottom - 3 * step);

    // A band held at the top scrolls to 0 and no further.
    view->ScrollToPosition(POINT{0, 2 * step + 1});
    const POINT band = GridMiddle(1, 2);
    Mouse(*view, QEvent::MouseButtonPress, band, Qt::LeftButton, Qt::LeftButton);
    MoveTo(*view, POINT{band.x, band.y - 10}, Qt::LeftButton);
    MoveTo(*view, top, Qt::LeftButton);
    std::vector<int> positions;
    for (int i = 0; i < 6; ++i) positions.push_back(tick());
    EXPECT_EQ(positions, (std::vector<int>{2 * step + 1, step + 1, 1, 0, 0, 0}));
    Mouse(*view, QEvent::MouseButtonRelease, top, Qt::LeftButton, Qt::NoButton);
}

TEST_F(AlbumViewEventsTest, TheViewsOwnTimerScrollsWhileTheBandRestsAtTheEdge) {
    Open(5, 600, 300);
    PumpPending();
    const int bottom = view->GetTotalSize().cy - 300;
    view->ScrollToPosition(POINT{0, bottom});
    const POINT empty = GridMiddle(1, 2);
    Mouse(*view, QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    MoveTo(*view, POINT{empty.x, empty.y - 10}, Qt::LeftButton);
    MoveTo(*view, POINT{empty.x, 3}, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return view->GetScrollPosition().y < bottom; }));
    Mouse(*view, QEvent::MouseButtonRelease, POINT{empty.x, 3}, Qt::LeftButton, Qt::NoButton);
}

// ---- undo ------------------------------------------------------------------------------------

TEST_F(AlbumViewEventsTest, AnUndoRelaysOutWhenThePageCountChangesAndElseRedrawsAndReselects) {
    host.mode = kZoomFitWidth;
    Open(6, 600, 500);  // one page a row, taller than the pane
    PumpPending();
    const SIZE cell = view->GetItemSize();
    auto pagesOnTheGrid = [&] {
        for (int i = 0; i < doc->GetPageCount(); ++i) {
            const RECT r = Page(i)->GetRect();
            if (r.left != 0 || r.top != i * cell.cy || r.bottom != (i + 1) * cell.cy) return false;
        }
        return true;
    };
    auto invalidated = [&] {
        RECT update{};
        return ::GetUpdateRect(view->m_hWnd, &update, FALSE) && !::IsRectEmpty(&update);
    };
    auto barRange = [&] {
        int low = 0, high = 0;
        container->GetVertBar()->GetScrollRange(&low, &high);
        return high;
    };

    // Deleting a page and taking it back: the count changes both times.
    LeftClick(Margin(4));
    view->OnDeletePage();
    ASSERT_EQ(doc->GetPageCount(), 5);
    RepaintedImage(*view);
    ASSERT_FALSE(invalidated());
    ASSERT_EQ(barRange(), 5 * cell.cy);
    doc->Undo();
    EXPECT_EQ(doc->GetPageCount(), 6);
    EXPECT_EQ(view->GetItemCount(), 6) << "the item list follows";
    EXPECT_TRUE(pagesOnTheGrid()) << "laid out before any paint";
    EXPECT_EQ(view->GetTotalSize().cy, 6 * cell.cy);
    EXPECT_EQ(barRange(), 6 * cell.cy) << "the container's bar follows";
    EXPECT_TRUE(invalidated());
    EXPECT_EQ(view->GetCursor().GetPageIndex(), 4) << "the step's page is selected again";
    EXPECT_TRUE(Page(4)->TestState(CItem::ST_FOC));

    // A cell changed and taken back: the same count, the cell reselected and the focus back.
    RepaintedImage(*view);
    LeftClick(CellMiddle(1, 1));
    doc->ChangeCell(view, 1, 1, ScratchPath("changed.jpg"), TRUE);
    doc->CommitUndo(IDS_UNDO_DELETE_IMAGES, nullptr);
    LeftClick(Margin(5));
    RepaintedImage(*view);
    ASSERT_FALSE(invalidated());
    ::SetFocus(nullptr);
    doc->Undo();
    EXPECT_EQ(Page(1)->GetCell(1)->GetFilePath(), "");
    EXPECT_TRUE(invalidated());
    EXPECT_EQ(view->GetCursor().GetPageIndex(), 1);
    EXPECT_EQ(view->GetCursor().GetImageIndex(), 1);
    EXPECT_TRUE(Page(1)->GetCell(1)->TestState(CItem::ST_FOC));
    EXPECT_FALSE(Page(5)->TestState(CItem::ST_FOC)) << "the page clicked last lost the focus";
    PumpPending();
    EXPECT_EQ(::GetFocus(), container->m_hWnd) << "the view took the focus and handed it on";
}

// The black pixels the view shows where a page drag marks page `page`: beside its paper on
// either side.
int BlackInDropBars(const QImage& shown, const CAlbumView& view, CAlbumPage& page) {
    const RECT bars[] = {page.GetFrameRect(FALSE), page.GetFrameRect(TRUE)};
    const CPoint scroll = view.GetScrollPosition();
    int black = 0;
    for (RECT r : bars) {
        OffsetRect(&r, -scroll.x, -scroll.y);
        for (int y = std::max(0, int(r.top)); y < std::min(int(r.bottom), shown.height()); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(int(r.right), shown.width()); ++x)
                black += (PixelAt(shown, x, y) & 0xFFFFFF) == 0;
    }
    return black;
}

// A page dragged by its margin with the mouse onto a cell shows the drop bar while the drag
// runs; however the drag ends (dropped there, cancelled with Escape, released outside the
// view), no bar is left on any page, at every zoom.
TEST_F(AlbumViewEventsTest, NoDropMarkOutlivesThePageDragThatMadeIt) {
    enum End { kDropped, kEscape, kOutside };
    struct Case {
        int zoom;
        End end;
    };
    std::vector<Case> cases;
    for (int zoom = 0; zoom < kZoomModeCount; ++zoom) cases.push_back({zoom, kDropped});
    cases.push_back({kZoomTwoPages, kEscape});
    cases.push_back({kZoomTwoPages, kOutside});
    cases.push_back({kZoom25, kEscape});
    Open(3);
    QWidget* widget = ui::WindowWidget(view->m_hWnd);
    ASSERT_NE(widget, nullptr);
    RECT client;
    view->GetClientRect(&client);
    const auto visible = [&](POINT p) { return ::PtInRect(&client, p) != FALSE; };
    const auto blackOnPages = [&] {
        const QImage shown = ShownImageAfterPainting(view->m_hWnd);
        int black = 0;
        for (int i = 0; i < doc->GetPageCount(); ++i) black += BlackInDropBars(shown, *view, *Page(i));
        return black;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", end " << c.end);
        view->SetZoomMode(c.zoom);
        view->ScrollToPosition(POINT{0, 0});
        PumpPending();
        ASSERT_EQ(blackOnPages(), 0);
        // The second page dragged onto the first's first cell (the first page onto its own
        // where the zoom shows no more than it).
        const int from = visible(Margin(1)) ? 1 : 0;
        const POINT press = Margin(from);
        RECT cell = Page(0)->GetCell(0)->GetRect();
        const CPoint scroll = view->GetScrollPosition();
        OffsetRect(&cell, -scroll.x, -scroll.y);
        ASSERT_TRUE(::IntersectRect(&cell, &cell, &client));
        const POINT onto{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ASSERT_TRUE(visible(press));
        Mouse(*view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        int markedDuringTheDrag = 0;
        bool dragRan = false;
        // Runs inside the drag, once the next move has started it; gives up after two seconds
        // so that a drag that never starts fails the test instead of hanging it.
        QTimer poll;
        int polls = 0;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!view->TestViewFlags(CItemsListView::VF_DRAGGING) && ++polls < 400) return;
            poll.stop();
            if (!view->TestViewFlags(CItemsListView::VF_DRAGGING)) return;
            dragRan = true;
            MoveTo(*view, POINT{onto.x + 3, onto.y}, Qt::LeftButton);
            MoveTo(*view, onto, Qt::LeftButton);
            markedDuringTheDrag = blackOnPages();
            switch (c.end) {
                case kDropped:
                    Mouse(*view, QEvent::MouseButtonRelease, onto, Qt::LeftButton, Qt::NoButton);
                    break;
                case kEscape: {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(widget, &key);
                    Mouse(*view, QEvent::MouseButtonRelease, onto, Qt::LeftButton, Qt::NoButton);
                    break;
                }
                case kOutside: {
                    // Out past the view's right edge, off the top window.
                    const POINT away{int(client.right) + 200, onto.y};
                    MoveTo(*view, away, Qt::LeftButton);
                    Mouse(*view, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
                    break;
                }
            }
        });
        poll.start();
        MoveTo(*view, POINT{press.x + 10, press.y}, Qt::LeftButton);  // the drag runs in here
        PumpUntil([&] { return !poll.isActive(); }, std::chrono::milliseconds(2500));
        ASSERT_TRUE(dragRan);
        EXPECT_GT(markedDuringTheDrag, 0);
        EXPECT_EQ(blackOnPages(), 0);
        // Nor does a full repaint bring a bar back.
        view->Invalidate();
        EXPECT_EQ(blackOnPages(), 0);
    }
}

}  // namespace
}  // namespace kovanta::test
