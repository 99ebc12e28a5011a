// The skinned combo box and its drop-down list driven by real mouse and key events: opening by
// a click or Alt+Up/Down, the pointer only highlighting, choosing by a click or Enter, closing by
// Esc, Alt+Up/Down, Tab or a click elsewhere, stepping with the arrows, where the list opens,
// and the selection-change message of each program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/programkind.h"
#include "uikit/combobox2custom.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

namespace {

using kovanta::test::ClickAt;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::MoveTo;
using kovanta::test::PressKey;
using kovanta::test::PumpTranslated;
using kovanta::test::RecorderWnd;

constexpr UINT kComboId = 77;
// The tests address these by position: "Alpha" is 0, "Epsilon" is 4, and the first string a test
// adds after Make() gets 5. Reordering or extending the list changes the numbers expected below.
const char* const kItems[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};

CRect WindowRect(const CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r;
}

// Fixture holding a recording parent and one combo box. SetUp() makes only the parent, and each
// test calls Make() itself, so that a test can first move the parent or set the program kind.
class ComboTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBuiltSkin());
        ASSERT_TRUE(parent_.Make(400, 300));
        parent_.SetActiveWindow();
    }
    // The program kind is set through a free function and outlives the fixture.
    // SetCurSelTellsTheParentOnlyWhenAsked ends with it on Pictavo, so it is put back here for the
    // tests that follow.
    void TearDown() override { SetProgramKind(ProgramKind::Kovanta); }

    // Creates the combo box, 19 pixels high, and fills its list. Call it once per fixture: a test
    // that might come here twice has to check `combo_.m_hWnd` first.
    void Make(int x = 20, int y = 20, int width = 100) {
        ASSERT_TRUE(combo_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  CRect(x, y, x + width, y + 19), &parent_, kComboId));
        for (const char* item : kItems) combo_.GetListBoxCustom()->AddString(item);
        // Pending messages are run first and the record is emptied afterwards, so that nothing
        // from creation or filling shows up in the counts a test takes.
        kovanta::test::PumpPending();
        parent_.received.clear();
    }
    CListBoxCustom& Popup() { return *combo_.GetListBoxCustom(); }
    CAdvListBox& List() { return *Popup().GetListBox(); }
    std::string Text() const {
        CString text;
        combo_.GetText(text);
        return text.GetString();
    }
    // Counts the selection changes recorded since `received` was last cleared.
    // CustomSelChangeMessage() is asked at the time of the call, so messages recorded under one
    // program kind are not counted after a switch to the other.
    int SelChanges() const {
        int n = 0;
        for (const auto& r : parent_.received)
            n += r.message == CustomSelChangeMessage() && r.wParam == kComboId && r.lParam == 0;
        return n;
    }
    // The middle of item `index` of the open list, in the list's client coordinates.
    POINT ItemPoint(int index) {
        RECT r{};
        List().GetItemRect(index, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The two WM_USER messages are the selection change of the Kovanta kind (+100) and of the
    // Pictavo kind (+135); WM_NEXTDLGCTL shows that Tab moved on. The parent is declared before
    // the combo box and so is destroyed after it.
    RecorderWnd parent_{{WM_USER + 100, WM_USER + 135, WM_NEXTDLGCTL}};
    // 60 is the drop-down height, which the placement tests expect below or above the combo box.
    CComboBox2Custom combo_{60};
};

TEST_F(ComboTest, AClickOpensATopLevelPopupUnderTheComboAndAClickChooses) {
    Make();
    ClickAt(combo_.m_hWnd, 90, 9);  // the arrow button
    ASSERT_TRUE(combo_.IsDroppedDown());
    // A pop-up of its own, over the dialog, not a child of it.
    EXPECT_FALSE(::GetWindowLongPtr(Popup().m_hWnd, GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(parent_.IsChild(&Popup()));
    const CRect combo = WindowRect(combo_);
    // The pop-up is inset by two pixels at either side: a combo box from x = 20 to 120 gives a
    // list from 22 to 118, starting right at the combo's bottom edge.
    EXPECT_EQ(WindowRect(Popup()), CRect(combo.left + 2, combo.bottom, combo.right - 2,
                                         combo.bottom + 60));
    // The focus sits on the inner list, not on the pop-up around it, so the list's own key
    // handling gets Enter, Esc and the arrows.
    EXPECT_EQ(::GetFocus(), List().m_hWnd);

    // Hovering only highlights.
    const POINT beta = ItemPoint(1);
    MoveTo(List().m_hWnd, beta.x, beta.y);
    EXPECT_EQ(List().SendMessage(LB_GETCURSEL), 1);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(SelChanges(), 0);
    EXPECT_TRUE(combo_.IsDroppedDown());

    const POINT delta = ItemPoint(3);
    ClickAt(List().m_hWnd, delta.x, delta.y);
    EXPECT_EQ(Text(), "Delta");
    EXPECT_EQ(combo_.GetCurSel(), 3);
    EXPECT_EQ(SelChanges(), 1);
    EXPECT_FALSE(combo_.IsDroppedDown());
    // The keys go to the combo box again.
    EXPECT_EQ(::GetFocus(), combo_.m_hWnd);
}

TEST_F(ComboTest, TheTextPartOpensAndClosesTheListToo) {
    Make();
    // More items than the list shows, so that it can open at the one the text shows.
    for (const char* more : {"Zeta", "Eta", "Theta"}) Popup().AddString(more);
    combo_.SetCurSel(1, FALSE);
    // Moves the list's highlight to "Epsilon" while the text still shows "Beta". Opening therefore
    // has to bring the highlight back to 1; without this line a list that never synchronised would
    // pass as well.
    List().SendMessage(LB_SETCURSEL, 4);
    ClickAt(combo_.m_hWnd, 2, 2);  // the frame
    ASSERT_TRUE(combo_.IsDroppedDown());
    // The item the text shows opens at the top, highlighted; nothing is chosen yet.
    EXPECT_EQ(List().GetTopIndex(), 1);
    EXPECT_EQ(List().SendMessage(LB_GETCURSEL), 1);
    EXPECT_EQ(combo_.GetCurSel(), 1);
    ClickAt(combo_.m_hWnd, 2, 2);
    EXPECT_FALSE(combo_.IsDroppedDown());
    ClickAt(combo_.GetDlgItem(CComboBox2Custom::kEditId)->m_hWnd, 10, 5);
    EXPECT_TRUE(combo_.IsDroppedDown());
    EXPECT_EQ(SelChanges(), 0);
}

// The steps form one sequence on one combo box: each row starts from the state the row before
// left, and `selChanges` is a running total because the record is not cleared in between. The
// second Down highlights "Gamma", but Esc drops that, so the text stays "Beta" and the total stays
// 1.
TEST_F(ComboTest, KeysOpenChooseAndClose) {
    Make();
    // FALSE keeps this preparation silent, so the running total starts at 0.
    combo_.SetCurSel(0, FALSE);
    combo_.SetFocus();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool open;
        const char* text;
        int selChanges;
    } steps[] = {
        {"Alt+Down opens", Qt::Key_Down, Qt::AltModifier, true, "Alpha", 0},
        {"Down in the list highlights", Qt::Key_Down, Qt::NoModifier, true, "Alpha", 0},
        {"Enter chooses and closes", Qt::Key_Return, Qt::NoModifier, false, "Beta", 1},
        {"Alt+Up opens", Qt::Key_Up, Qt::AltModifier, true, "Beta", 1},
        {"Down again", Qt::Key_Down, Qt::NoModifier, true, "Beta", 1},
        {"Esc closes without a choice", Qt::Key_Escape, Qt::NoModifier, false, "Beta", 1},
        {"Alt+Down opens once more", Qt::Key_Down, Qt::AltModifier, true, "Beta", 1},
        {"Alt+Up in the list closes", Qt::Key_Up, Qt::AltModifier, false, "Beta", 1},
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.name);
        PressKey(c.key, c.modifiers);
        EXPECT_EQ(bool(combo_.IsDroppedDown()), c.open);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(SelChanges(), c.selChanges);
    }
}

TEST_F(ComboTest, TabClosesTheListAndMovesOn) {
    Make();
    combo_.SetFocus();
    PressKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo_.IsDroppedDown());
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(combo_.IsDroppedDown());
    // With lParam 0, a wParam of 0 asks the dialog for the next control and a nonzero one for the
    // previous, so only a forward move is counted.
    int nextControl = 0;
    for (const auto& r : parent_.received)
        nextControl += r.message == WM_NEXTDLGCTL && r.wParam == 0 && r.lParam == 0;
    EXPECT_EQ(nextControl, 1);
    EXPECT_EQ(SelChanges(), 0);
}

TEST_F(ComboTest, AClickElsewhereClosesTheList) {
    Make();
    ClickAt(combo_.m_hWnd, 90, 9);
    ASSERT_TRUE(combo_.IsDroppedDown());
    // This point is clear of both windows: in the parent's coordinates the combo box covers 20 to
    // 120 by 20 to 39, and the list below it ends at y = 99.
    ClickAt(parent_.m_hWnd, 300, 250);
    EXPECT_FALSE(combo_.IsDroppedDown());
    EXPECT_EQ(SelChanges(), 0);
    // It opens again at the next click.
    ClickAt(combo_.m_hWnd, 90, 9);
    EXPECT_TRUE(combo_.IsDroppedDown());
}

TEST_F(ComboTest, ArrowKeysStepTheSelection) {
    Make();
    // Unlike a choice in the open list, which is reported once, an arrow step is expected to reach
    // the parent as two selection-change messages. A key that cannot move, at either end or with a
    // text that matches no item, sends none and leaves the text alone.
    struct Case {
        const char* name;
        int start;  // -1: a text that matches no item
        Qt::Key key;
        const char* text;
        int selChanges;
    } cases[] = {
        {"Down from the third", 2, Qt::Key_Down, "Delta", 2},
        {"Right from the third", 2, Qt::Key_Right, "Delta", 2},
        {"Up from the third", 2, Qt::Key_Up, "Beta", 2},
        {"Left from the second", 1, Qt::Key_Left, "Alpha", 2},
        {"Down on the last", 4, Qt::Key_Down, "Epsilon", 0},
        {"Up on the first", 0, Qt::Key_Up, "Alpha", 0},
        {"no match", -1, Qt::Key_Down, "Zeta", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.start >= 0) {
            combo_.SetCurSel(c.start, FALSE);
        } else {
            // Written straight into the edit child, bypassing the list, so the text matches none
            // of the five items and there is no position to step from.
            combo_.GetDlgItem(CComboBox2Custom::kEditId)->SetWindowText("Zeta");
        }
        combo_.SetFocus();
        // Cleared after the start selection and the focus change, so that only the key's own
        // messages are counted.
        parent_.received.clear();
        PressKey(c.key);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(SelChanges(), c.selChanges);
        EXPECT_FALSE(combo_.IsDroppedDown());
    }
}

// The combo box is created once, under Kovanta, and used again under Pictavo. The second pass thus
// also shows that the message is picked when it is sent and not when the control is made.
TEST_F(ComboTest, SetCurSelTellsTheParentOnlyWhenAsked) {
    for (ProgramKind kind : {ProgramKind::Kovanta, ProgramKind::Pictavo}) {
        SetProgramKind(kind);
        const UINT expected = kind == ProgramKind::Kovanta ? WM_USER + 100 : WM_USER + 135;
        EXPECT_EQ(CustomSelChangeMessage(), expected);
        if (!combo_.m_hWnd) Make();
        parent_.received.clear();
        combo_.SetCurSel(2, FALSE);
        EXPECT_EQ(Text(), "Gamma");
        EXPECT_TRUE(parent_.received.empty());
        combo_.SetCurSel(4, TRUE);
        EXPECT_EQ(Text(), "Epsilon");
        ASSERT_EQ(parent_.received.size(), 1u);
        EXPECT_EQ(parent_.received[0].message, expected);
        EXPECT_EQ(parent_.received[0].wParam, WPARAM(kComboId));
    }
}

TEST_F(ComboTest, DropDownHeightAndWidth) {
    Make(20, 20, 100);
    combo_.SetDropDownHeight(10);
    // A height of 10 is raised to 50, and the opened pop-up has to use the raised value too.
    EXPECT_EQ(combo_.GetDropDownHeight(), 50);
    combo_.ToggleDropDown();
    const CRect popup = WindowRect(Popup());
    // 100 less the two-pixel inset at either side.
    EXPECT_EQ(popup.Width(), 96);
    EXPECT_EQ(popup.Height(), 50);
}

// A list whose items all fit opens just high enough for them: it ends under the last item,
// where the frame closes it, also when the drop-down height was set after the combo box was
// made. A list with more items than fit fills its pop-up.
TEST_F(ComboTest, TheListEndsUnderItsLastItem) {
    Make(20, 20, 100);
    combo_.SetDropDownHeight(200);
    combo_.ToggleDropDown();
    ASSERT_TRUE(combo_.IsDroppedDown());
    const int items = Popup().ItemsHeight();
    ASSERT_GT(items, 0);
    CRect list = WindowRect(List());
    Popup().ScreenToClient(&list);
    // The 200 asked for is only an upper limit here: the pop-up shrinks to the items plus one row
    // for the frame line that closes it.
    EXPECT_EQ(WindowRect(Popup()).Height(), items + 1);
    EXPECT_EQ(list.bottom, items);
    const QImage shown = kovanta::test::RepaintedImage(Popup());
    // Client row `items` is the first one below the list, since rows count from 0; ten pixels in
    // from the list's left edge keeps the sample off the side frame.
    const QRgb frame = shown.pixel(list.left + 10, items);
    // QRgb keeps red in the higher byte and COLORREF in the lowest, so the colour is rebuilt
    // channel by channel before comparing.
    EXPECT_EQ(RGB(qRed(frame), qGreen(frame), qBlue(frame)), kDropDownFrameColor);
    combo_.ToggleDropDown();

    // Ten pixels too few for all items, so the list has to scroll. The exact height expected below
    // also needs `items - 10` to stay above the minimum that SetDropDownHeight() enforces.
    combo_.SetDropDownHeight(items - 10);
    combo_.ToggleDropDown();
    EXPECT_EQ(WindowRect(Popup()).Height(), items - 10);
    list = WindowRect(List());
    Popup().ScreenToClient(&list);
    EXPECT_GE(list.bottom, items - 10);
}

TEST_F(ComboTest, NearTheWorkAreasBottomTheListOpensUpward) {
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // The parent's lower edge lies on the work area's. A combo box at y = 70 and 19 high ends at
    // 89 of 100, and the 11 pixels left cannot hold a list of 60.
    parent_.MoveWindow(work.left + 10, work.bottom - 100, 300, 100);
    Make(20, 70, 100);  // the combo's bottom is 11 pixels above the work area's
    combo_.ToggleDropDown();
    ASSERT_TRUE(combo_.IsDroppedDown());
    const CRect combo = WindowRect(combo_);
    EXPECT_EQ(WindowRect(Popup()), CRect(combo.left + 2, combo.top - 60, combo.right - 2,
                                         combo.top));
    // Higher up it opens downward again.
    combo_.ToggleDropDown();
    parent_.MoveWindow(work.left + 10, work.top + 10, 300, 100);
    combo_.ToggleDropDown();
    EXPECT_EQ(WindowRect(Popup()).top, WindowRect(combo_).bottom);
}

// "alpha" is added last, as item 5. A search that ignored case would stop at "Alpha" and return 0
// for it, and would find "ALPHA" as well.
TEST_F(ComboTest, FindStringExactCountsCase) {
    Make();
    combo_.GetListBoxCustom()->AddString("alpha");
    EXPECT_EQ(combo_.FindStringExact(-1, "Alpha"), 0);
    EXPECT_EQ(combo_.FindStringExact(-1, "alpha"), 5);
    EXPECT_EQ(combo_.FindStringExact(0, "Alpha"), 0);  // wraps round to the start
    EXPECT_EQ(combo_.FindStringExact(-1, "ALPHA"), -1);
}

TEST_F(ComboTest, TheFocusedFaceShowsTheCaptionColours) {
    Make();
    combo_.SetCurSel(1, FALSE);
    CWnd* edit = combo_.GetDlgItem(CComboBox2Custom::kEditId);
    // Repaints the edit child and samples near its top right corner, away from the short text at
    // the left, so the pixel shows background and not a letter.
    const auto background = [&] {
        const QImage image = kovanta::test::RepaintedImage(*edit);
        return kovanta::test::PixelAt(image, image.width() - 2, 2);
    };
    const QRgb normal = background();
    EXPECT_EQ(normal, kovanta::test::RgbOf(0xFFFFFF));
    combo_.SetFocus();
    EXPECT_EQ(background(), kovanta::test::RgbOf(::GetSysColor(COLOR_ACTIVECAPTION)));
    parent_.SetFocus();
    EXPECT_EQ(background(), normal);
}

TEST_F(ComboTest, ADisabledComboShowsGreyTextUnlessGivenItsOwnAndClosesItsList) {
    Make();
    combo_.SetCurSel(1, FALSE);
    combo_.ToggleDropDown();
    ASSERT_TRUE(combo_.IsDroppedDown());
    CWnd* edit = combo_.GetDlgItem(CComboBox2Custom::kEditId);
    // The darkest pixel of the text part is its text colour.
    const auto darkest = [&] {
        const QImage image = kovanta::test::RepaintedImage(*edit);
        // Starts at white, so any darker pixel replaces it. Smoothed letter edges are lighter than
        // the strokes and lose the comparison; the mask drops alpha so that black compares equal
        // to 0.
        QRgb dark = 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < qGray(dark)) dark = image.pixel(x, y) & 0xFFFFFF;
        return dark;
    };
    EXPECT_EQ(darkest(), 0u);
    combo_.EnableWindow(FALSE);
    EXPECT_FALSE(combo_.IsDroppedDown());
    EXPECT_EQ(darkest(), kovanta::test::RgbOf(::GetSysColor(COLOR_GRAYTEXT)));
    combo_.EnableWindow(TRUE);
    EXPECT_EQ(darkest(), 0u);
    // A colour given while disabled is the disabled look its owner chose.
    combo_.EnableWindow(FALSE);
    combo_.SetTextColor(RGB(200, 200, 200));
    EXPECT_EQ(darkest(), kovanta::test::RgbOf(RGB(200, 200, 200)));
    // Taking the focus and giving it up again must not replace the colour set above with the grey
    // or the normal one.
    combo_.SetFocus();
    parent_.SetFocus();
    EXPECT_EQ(darkest(), kovanta::test::RgbOf(RGB(200, 200, 200)));
}

// ---- the drop-down list on its own ----

class ListBoxCustomTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBuiltSkin());
        ASSERT_TRUE(owner_.Make(300, 300));
        ASSERT_TRUE(popup_.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP, 10, 10, 120, 80,
                                    owner_.m_hWnd, nullptr));
        ASSERT_TRUE(popup_.Create());
    }
    CRect ListRect() {
        CRect r;
        popup_.GetListBox()->GetWindowRect(&r);
        popup_.ScreenToClient(&r);
        return r;
    }
    // Counts recorded notifications with this code: WM_COMMAND carries KIT_NOTIFY_ID in the low
    // word of wParam and the code in the high word.
    int Notes(WORD code) const {
        int n = 0;
        for (const auto& r : owner_.received)
            n += r.message == WM_COMMAND && r.wParam == MAKEWPARAM(KIT_NOTIFY_ID, code);
        return n;
    }

    RecorderWnd owner_{{WM_COMMAND}};
    CListBoxCustom popup_;
};

TEST_F(ListBoxCustomTest, TheScrollBarShowsOnlyWhenItemsDoNotFit) {
    CScrollBarCustom* bar = popup_.GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(popup_.GetScrollBarCtrl(SB_HORZ), nullptr);
    popup_.ResetContent();
    // The pop-up is 120 wide and keeps one pixel of frame at either side, so without a scroll bar
    // the list runs from 1 to 119. With the bar it gives up 16 at the right and ends at 103.
    EXPECT_EQ(ListRect().left, 1);
    EXPECT_EQ(ListRect().right, 119);
    int low = -1, high = -1;
    bar->GetScrollRange(&low, &high);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(bar->GetPageSize(), 0);

    for (int i = 0; i < 20; ++i) popup_.AddString(("Item " + std::to_string(i)).c_str());
    EXPECT_EQ(ListRect().right, 119 - 16);
    bar->GetScrollRange(&low, &high);
    // The upper end of the range is the item count itself, not the last index, and the page is the
    // number of whole rows that fit.
    EXPECT_EQ(high, 20);
    const int itemHeight = popup_.GetListBox()->GetItemHeight(0);
    CRect listClient;
    popup_.GetListBox()->GetClientRect(&listClient);
    EXPECT_EQ(bar->GetPageSize(), listClient.Height() / itemHeight);
    CRect barRect;
    bar->GetWindowRect(&barRect);
    EXPECT_EQ(barRect.Width(), 16);

    while (popup_.GetListBox()->GetCount() > 2) popup_.DeleteString(0);
    EXPECT_EQ(ListRect().right, 119);
}

TEST_F(ListBoxCustomTest, NotificationsGoToTheNotifyWindowOnly) {
    for (const char* item : {"Alpha", "Beta", "Gamma"}) popup_.AddString(item);
    popup_.ShowWindow(SW_SHOW);
    kovanta::test::PumpPending();
    CAdvListBox* list = popup_.GetListBox();
    RECT first{};
    list->GetItemRect(0, &first);
    // Without a notify window the list tracks the pointer and tells nobody.
    MoveTo(list->m_hWnd, 5, first.bottom + 2);
    EXPECT_EQ(list->SendMessage(LB_GETCURSEL), 1);
    ClickAt(list->m_hWnd, 5, first.bottom + 2);
    EXPECT_EQ(Notes(KIT_NOTIFY_CHOSEN), 0);

    popup_.SetNotifyWnd(&owner_);
    owner_.received.clear();
    struct Case {
        const char* name;
        std::function<void()> act;
        WORD code;
    } cases[] = {
        {"a click on an item", [&] { ClickAt(list->m_hWnd, 5, 2); }, KIT_NOTIFY_CHOSEN},
        {"SetCurSel with notification", [&] { list->SetCurSel(1, TRUE); }, KIT_NOTIFY_SELECTED},
        {"Enter", [&] { list->SendMessage(WM_KEYDOWN, VK_RETURN, 1); }, KIT_NOTIFY_CHOSEN},
        {"Esc", [&] { list->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1); }, KIT_NOTIFY_CLOSE},
        {"Alt+Down", [&] { list->SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1); }, KIT_NOTIFY_CLOSE},
        {"Tab", [&] { list->SendMessage(WM_KEYDOWN, VK_TAB, 1); }, KIT_NOTIFY_TAB},
    };
    // Every action must send exactly one WM_COMMAND: the size check catches a second notification
    // with another code, which Notes() alone would miss.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner_.received.clear();
        c.act();
        EXPECT_EQ(owner_.received.size(), 1u);
        EXPECT_EQ(Notes(c.code), 1);
    }
    // Enter takes the chosen item from the list's selection.
    list->SendMessage(LB_SETCURSEL, 2);
    list->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(list->GetCurSel(), 2);
    // A click below the last item sends nothing.
    owner_.received.clear();
    // Three items of equal height end here, so this is the first row that belongs to no item.
    const int below = list->GetCount() * list->GetItemHeight(0);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, below));
    EXPECT_TRUE(owner_.received.empty());
}

TEST_F(ListBoxCustomTest, LosingActivationHidesThePopupAndTellsTheOwner) {
    popup_.SetNotifyWnd(&owner_);
    popup_.ShowWindow(SW_SHOW);
    popup_.SetActiveWindow();
    // The pop-up must really be active at this point, otherwise the click below would take no
    // activation away and the test would prove nothing.
    ASSERT_EQ(::GetActiveWindow(), popup_.m_hWnd);
    owner_.received.clear();
    // The click lands on the owner well away from the 120 by 80 pop-up, so activation passes to
    // the owner and the pop-up has to hide itself and report it once.
    ClickAt(owner_.m_hWnd, 250, 250);
    EXPECT_FALSE(popup_.IsWindowVisible());
    EXPECT_EQ(Notes(KIT_NOTIFY_DEACTIVATED), 1);
}

}  // namespace
