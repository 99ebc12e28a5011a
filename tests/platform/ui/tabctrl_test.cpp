// The tab control: its items and selection as tables, tab rectangles and the display area,
// clicks and keys through Qt's events with TCN_SELCHANGING and TCN_SELCHANGE, owner drawing, the
// image hook and its painting.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/tabctrl.h"
#include "tests/platform/ui/listsparent.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
using Texts = std::vector<std::string>;
// Notes from the parent start with this id, as in "11:SELCHANGE".
constexpr UINT kId = 11;

// A tab control 300 x 120 with the tabs "One", "Two" and "Three" (values 10, 11, 12).
struct Strip {
    // Declared before the tabs, so it is destroyed after them and outlives the control that
    // reports to it.
    ListsParent parent;
    CTabCtrl tabs;
    explicit Strip(DWORD style = 0) {
        // Gives the notification codes the names under which they appear in the parent's notes.
        parent.names = {{TCN_SELCHANGING, "SELCHANGING"}, {TCN_SELCHANGE, "SELCHANGE"}, {TCN_KEYDOWN, "KEYDOWN"}};
        tabs.Create(WS_VISIBLE | style, RECT{0, 0, 300, 120}, &parent, kId);
        int i = 0;
        for (const char* text : {"One", "Two", "Three"}) {
            // -1 means no image. The value 10 + i differs from the index, so a test can tell the
            // two apart.
            tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, i, text, -1, 10 + i);
            ++i;
        }
    }
    // Reads the texts back through GetItem, so the tables compare what the control holds and not
    // what was put in.
    Texts TextsOf() const {
        Texts texts;
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            // A zeroed buffer for each tab, so a failed read would show up as an empty text and
            // not as the previous tab's.
            char text[16] = {};
            TCITEM item{TCIF_TEXT, 0, 0, text, int(sizeof text), 0, 0};
            tabs.GetItem(i, &item);
            texts.emplace_back(text);
        }
        return texts;
    }
};

// One row of the message table. Each action returns its answer as an LRESULT, so calls that answer
// with an index and calls that answer with a BOOL fit in the same table.
struct MessageCase {
    const char* name;
    std::function<LRESULT(CTabCtrl&)> act;
    LRESULT result;
    Texts after;
    int selAfter;
};

TEST(TabCtrl, ItemMessagesAndTheSelection) {
    // The selection follows the tab, not the index: putting "Zero" in front moves it from 0 to 1,
    // still on "One". Deleting the selected tab gives -1 and does not pass the selection to a
    // neighbour. A refused index, 3 with three tabs, changes nothing.
    const MessageCase cases[] = {
        {"the first tab is selected", [](CTabCtrl& t) { return LRESULT(t.GetCurSel()); }, 0,
         {"One", "Two", "Three"}, 0},
        {"selecting answers the previous tab", [](CTabCtrl& t) { return LRESULT(t.SetCurSel(2)); }, 0,
         {"One", "Two", "Three"}, 2},
        {"selecting beyond the end fails", [](CTabCtrl& t) { return LRESULT(t.SetCurSel(3)); }, -1,
         {"One", "Two", "Three"}, 0},
        {"a tab put in front moves the selection", [](CTabCtrl& t) { return LRESULT(t.InsertItem(0, "Zero")); },
         0, {"Zero", "One", "Two", "Three"}, 1},
        {"a tab put beyond the end is appended", [](CTabCtrl& t) { return LRESULT(t.InsertItem(9, "Four")); },
         3, {"One", "Two", "Three", "Four"}, 0},
        {"deleting the selected tab leaves none selected", [](CTabCtrl& t) { return LRESULT(t.DeleteItem(0)); },
         TRUE, {"Two", "Three"}, -1},
        {"deleting a tab in front moves the selection",
         [](CTabCtrl& t) {
             // With "Three" selected at 2, deleting "Two" leaves it selected at 1.
             t.SetCurSel(2);
             return LRESULT(t.DeleteItem(1));
         },
         TRUE, {"One", "Three"}, 1},
        {"deleting beyond the end fails", [](CTabCtrl& t) { return LRESULT(t.DeleteItem(3)); }, FALSE,
         {"One", "Two", "Three"}, 0},
        {"deleting all", [](CTabCtrl& t) { return LRESULT(t.DeleteAllItems()); }, TRUE, {}, -1},
        {"a new text", [](CTabCtrl& t) {
             // When setting, the text is read up to its terminating zero, so the buffer length of
             // 0 does not matter. The cast is needed because the same struct also receives text in
             // GetItem and therefore holds a non-const pointer.
             TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPSTR>("2"), 0, 0, 0};
             return LRESULT(t.SetItem(1, &item));
         },
         TRUE, {"One", "2", "Three"}, 0},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new strip for each row, so all of them start from three tabs with the first one
        // selected.
        Strip s;
        EXPECT_EQ(c.act(s.tabs), c.result);
        EXPECT_EQ(s.TextsOf(), c.after);
        EXPECT_EQ(s.tabs.GetCurSel(), c.selAfter);
        // Changes by message tell the parent nothing.
        EXPECT_EQ(s.parent.notes, Log{});
    }
}

TEST(TabCtrl, ItemsKeepTheirImageAndValue) {
    Strip s;
    // The text bit is absent, so the tab keeps the text "Three", which the read below relies on.
    TCITEM item{TCIF_IMAGE | TCIF_PARAM, 0, 0, nullptr, 0, 4, 99};
    ASSERT_TRUE(s.tabs.SetItem(2, &item));
    TCITEM out{TCIF_IMAGE | TCIF_PARAM | TCIF_TEXT, 0, 0, nullptr, 0, 0, 0};
    char text[3] = {};
    out.pszText = text;
    // Three bytes hold two characters and the terminating zero.
    out.cchTextMax = sizeof text;
    ASSERT_TRUE(s.tabs.GetItem(2, &out));
    EXPECT_EQ(out.iImage, 4);
    EXPECT_EQ(out.lParam, 99);
    EXPECT_STREQ(text, "Th");  // cut to the buffer
    // Only the fields named in the mask are asked for, so the small text buffer plays no part in
    // this read.
    out.mask = TCIF_PARAM;
    s.tabs.GetItem(0, &out);
    EXPECT_EQ(out.lParam, 10);
    EXPECT_FALSE(s.tabs.GetItem(3, &out));
}

TEST(TabCtrl, FixedWidthTabsAndTheDisplayArea) {
    Strip fixed(TCS_FIXEDWIDTH);
    const SIZE old = fixed.tabs.SetItemSize(SIZE{80, 21});
    // The previous size is returned, and no width had been set before this first call.
    EXPECT_EQ(old.cx, 0);
    RECT r{};
    ASSERT_TRUE(fixed.tabs.GetItemRect(1, &r));
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 21);
    RECT first{};
    fixed.tabs.GetItemRect(0, &first);
    // Neighbouring tabs share an edge, with no gap between them.
    EXPECT_EQ(r.left, first.right);
    EXPECT_FALSE(fixed.tabs.GetItemRect(3, &r));
    const SIZE again = fixed.tabs.SetItemSize(SIZE{60, 30});
    EXPECT_EQ(again.cx, 80);
    EXPECT_EQ(again.cy, 21);

    // The display area lies below the tabs, inside the window; TRUE turns it back.
    RECT area{0, 0, 300, 120};
    fixed.tabs.AdjustRect(FALSE, &area);
    // The rectangle was read while the tabs were 21 high, so only its top is used here, together
    // with the new height of 30.
    EXPECT_GT(area.top, first.top + 30);
    EXPECT_GT(area.left, 0);
    EXPECT_LT(area.right, 300);
    // The reverse step has to undo the first one exactly, so a caller can go from a display area
    // to a window size and back without drift.
    fixed.tabs.AdjustRect(TRUE, &area);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 120);

    // Without the fixed width a tab is as wide as its text needs.
    Strip free;
    // The width of 80 is ignored in this style but the height of 21 still applies, as the checks
    // on both show.
    free.tabs.SetItemSize(SIZE{80, 21});
    RECT one{}, three{};
    free.tabs.GetItemRect(0, &one);
    free.tabs.GetItemRect(2, &three);
    EXPECT_GT(three.right - three.left, one.right - one.left);
    EXPECT_EQ(one.bottom - one.top, 21);

    TCHITTESTINFO hit{{three.left + 3, three.top + 5}, 0};
    EXPECT_EQ(free.tabs.HitTest(&hit), 2);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    // Five pixels right of the last tab, at the same height, so only the horizontal position makes
    // it a miss.
    hit.pt = POINT{three.right + 5, three.top + 5};
    EXPECT_EQ(free.tabs.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

// ---- the mouse and the keys -------------------------------------------------------------------

void Click(CTabCtrl& tabs, int index, int dx = 5) {
    RECT r{};
    tabs.GetItemRect(index, &r);
    PumpPending();
    QWidget* w = ui::WindowWidget(tabs.m_hWnd);
    // A failed assertion leaves only this helper; the calling test goes on to its own checks.
    ASSERT_NE(w, nullptr);
    const QPointF at(index < 0 ? 290 : r.left + dx, index < 0 ? 10 : r.top + 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The buttons argument is the state after the event, so it lists the left button for the press
    // and none for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Events sent this way are handled before the call returns, so the press is finished when the
    // release arrives.
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
    PumpPending();
}

// One click and its outcome. The notes are compared in full and in order, so an extra notification
// fails the row as well.
struct ClickCase {
    const char* name;
    int tab;  // -1: right of the tabs
    bool refuse;
    int selAfter;
    Log notes;
};

TEST(TabCtrl, ClickingATabSelectsItWithTheParentsConsent) {
    const ClickCase cases[] = {
        {"another tab", 1, false, 1, {"11:SELCHANGING", "11:SELCHANGE"}},
        {"the parent refuses", 2, true, 0, {"11:SELCHANGING"}},
        {"the selected tab", 0, false, 0, {}},
        {"beside the tabs", -1, false, 0, {}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Strip s;
        // An answer of TRUE to TCN_SELCHANGING forbids the change; the selection then stays and
        // TCN_SELCHANGE is not sent.
        if (c.refuse) s.parent.notifyAnswers[TCN_SELCHANGING] = TRUE;
        Click(s.tabs, c.tab);
        EXPECT_EQ(s.tabs.GetCurSel(), c.selAfter);
        EXPECT_EQ(s.parent.notes, c.notes);
        if (c.tab >= 0) {
            // A click on a tab takes the focus even if the parent refused the change or the tab
            // was already selected.
            EXPECT_EQ(::GetFocus(), s.tabs.m_hWnd);
        }
    }
}

struct KeyCase {
    const char* name;
    int selBefore;
    Qt::Key key;
    int selAfter;
    Log notes;
};

TEST(TabCtrl, ArrowHomeAndEndKeysSelectTabs) {
    // The key is reported first, then the question, then the change. At either end there is
    // nothing to change, so the parent gets only the key note and is not asked.
    const Log changed{"11:KEYDOWN", "11:SELCHANGING", "11:SELCHANGE"};
    const KeyCase cases[] = {
        {"right", 0, Qt::Key_Right, 1, changed},
        {"left", 2, Qt::Key_Left, 1, changed},
        {"end", 0, Qt::Key_End, 2, changed},
        {"home", 2, Qt::Key_Home, 0, changed},
        {"right at the last tab stays", 2, Qt::Key_Right, 2, {"11:KEYDOWN"}},
        {"left at the first tab stays", 0, Qt::Key_Left, 0, {"11:KEYDOWN"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Strip s;
        // Selecting by call adds no note, so the notes compared below come from the key alone.
        s.tabs.SetCurSel(c.selBefore);
        s.tabs.SetFocus();
        PumpPending();
        QWidget* w = ui::WindowWidget(s.tabs.m_hWnd);
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &key);
        // The release has to add nothing, or the comparison of the notes would fail.
        QKeyEvent up(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
        PumpPending();
        EXPECT_EQ(s.tabs.GetCurSel(), c.selAfter);
        EXPECT_EQ(s.parent.notes, c.notes);
    }
}

// ---- drawing ------------------------------------------------------------------------------------

TEST(TabCtrl, OwnerDrawnTabsGoToTheParentWithTheirStateAndValue) {
    Strip s(TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH);
    s.tabs.SetItemSize(SIZE{60, 30});
    // The middle tab is selected so that the drawing order differs from the index order; with the
    // last tab selected, both would look alike.
    s.tabs.SetCurSel(1);
    s.parent.drawItems = true;
    RepaintedImage(s.tabs);
    ASSERT_EQ(s.parent.drawn.size(), 3u);
    // The selected tab is drawn last, over its neighbours.
    EXPECT_EQ(s.parent.drawn[2].itemID, 1u);
    EXPECT_EQ(s.parent.drawn[2].itemState, ODS_SELECTED);
    // This is the tab's own value, 10 + 1. That it equals the control's id is chance.
    EXPECT_EQ(s.parent.drawn[2].itemData, 11u);
    EXPECT_EQ(s.parent.drawn[0].itemID, 0u);
    EXPECT_EQ(s.parent.drawn[0].itemState, 0u);
    for (const DRAWITEMSTRUCT& d : s.parent.drawn) {
        EXPECT_EQ(d.CtlType, ODT_TAB);
        EXPECT_EQ(d.CtlID, kId);
        EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    }
    RECT r{};
    s.tabs.GetItemRect(0, &r);
    // The parent has to be given a rectangle inside the tab's own left and right edges, so its
    // drawing stays off the neighbours.
    EXPECT_GE(s.parent.drawn[0].rcItem.left, r.left);
    EXPECT_LE(s.parent.drawn[0].rcItem.right, r.right);
}

TEST(TabCtrl, ATabShowsItsPictureOfTheImageList) {
    // Four red pictures of 16 x 16.
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 0));
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 4, 4);
    ASSERT_NE(list, nullptr);
    const HBITMAP bitmap = CreateBitmapFromImage(strip);
    // One bitmap of 64 x 16 is cut into 64 / 16 = 4 pictures, and the answer is the index of the
    // first.
    ASSERT_EQ(ImageList_Add(list, bitmap, nullptr), 0);
    {
        // The inner block ends the strip's life before the image list is destroyed.
        Strip s;
        RECT plain{};
        // Measured before the list is set, as the base for the width comparison.
        s.tabs.GetItemRect(1, &plain);
        EXPECT_EQ(s.tabs.SetImageList(list), nullptr);
        EXPECT_EQ(s.tabs.GetImageList(), list);
        // Picture 3 is the last of the four, so a list that had taken in only one picture would
        // fail here.
        TCITEM item{TCIF_IMAGE, 0, 0, nullptr, 0, 3, 0};
        s.tabs.SetItem(1, &item);
        RECT withImage{};
        s.tabs.GetItemRect(1, &withImage);
        // The tab grows by the picture's 16 pixels and a gap of 3.
        EXPECT_EQ(withImage.right - withImage.left, plain.right - plain.left + 16 + 3);
        const QImage image = RepaintedImage(s.tabs);
        auto redIn = [&](const RECT& r) {
            int red = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
            return red;
        };
        RECT first{};
        s.tabs.GetItemRect(0, &first);
        // All 256 pixels are needed: a picture clipped by the tab's edge or partly drawn over
        // would give fewer.
        EXPECT_EQ(redIn(withImage), 16 * 16) << "the whole picture, inside its tab";
        EXPECT_EQ(redIn(first), 0) << "a tab without an image shows none";
        // The control lets go of the list before the list is destroyed below.
        s.tabs.SetImageList(nullptr);
    }
    ::DeleteObject(bitmap);
    ImageList_Destroy(list);
}

TEST(TabCtrl, TheSelectedTabStandsAboveTheOthers) {
    // Runs with and without the focus, because a focus mark must not disturb the edges checked
    // here.
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused);
        Strip s;
        s.tabs.SetCurSel(1);
        if (focused) s.tabs.SetFocus();
        const QImage image = RepaintedImage(s.tabs);
        ASSERT_FALSE(image.isNull());
        const qreal dpr = image.devicePixelRatio();
        // Tab rectangles are in logical units, while the image may have more pixels per unit, so
        // both coordinates are scaled before reading.
        auto at = [&](int x, int y) { return PixelAt(image, int(x * dpr), int(y * dpr)); };
        RECT one{}, two{};
        s.tabs.GetItemRect(0, &one);
        s.tabs.GetItemRect(1, &two);
        const int oneMiddle = int(one.left + one.right) / 2;
        const int twoMiddle = int(two.left + two.right) / 2;
        // The selected tab's highlight edge runs one unit below its raised top; above a tab
        // that is not selected there is only the face.
        EXPECT_EQ(at(twoMiddle, 1), RgbOf(::GetSysColor(COLOR_3DHILIGHT)));
        EXPECT_EQ(at(oneMiddle, 1), RgbOf(::GetSysColor(COLOR_BTNFACE)));
        // The frame's highlight shows under the first tab; the selected tab covers it.
        const int frameTop = int(one.bottom);
        EXPECT_EQ(at(oneMiddle, frameTop + 1), RgbOf(::GetSysColor(COLOR_3DHILIGHT)));
        // Three units in from the selected tab's left edge, clear of the edge line itself, the
        // face colour shows where the frame's line would otherwise run.
        EXPECT_EQ(at(int(two.left) + 3, frameTop + 1), RgbOf(::GetSysColor(COLOR_BTNFACE)));
    }
}

}  // namespace
}  // namespace kovanta::test
