// The colour picker driven by real events: its sixteen named colours, the nearest colour set by
// the program, the arrow keys stepping within the palette in force (the grey and sepia tones
// too), choosing from the open list, the face's focused look, and the list opening at the face's
// colour.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/syscolor.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/fontcustom.h"
#include "uikit/colorcombobox.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

namespace {

using kovanta::test::ClickAt;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::MoveTo;
using kovanta::test::PixelAt;
using kovanta::test::PressKey;
using kovanta::test::RecorderWnd;
using kovanta::test::RgbOf;

constexpr UINT kPickerId = 55;

// The parent is declared before the picker so that it outlives it. The picker is made by Make and
// not in SetUp because it takes the palette in force at its creation, and a test may first change
// the tone.
class ColorComboTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBuiltSkin());
        LoadTextDefaults();
        ASSERT_TRUE(parent_.Make(400, 300));
        parent_.SetActiveWindow();
    }
    // The tone and the grey swatches are process-wide, so they are set back to 0 here, or later
    // tests would get another palette.
    void TearDown() override {
        g_textTone = 0;
        for (int i = 0; i < kToneSwatchCount; ++i) g_greySwatches[i] = 0;
    }
    void Make() {
        ASSERT_TRUE(picker_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(20, 20, 140, 39), &parent_, kPickerId));
        // Messages caused by creation are handled and then dropped, so the tests count only what
        // they cause themselves.
        kovanta::test::PumpPending();
        parent_.received.clear();
    }
    CColorListBox& List() { return *picker_.GetListBoxCustom()->GetListBox(); }
    int FaceIndex() { return picker_.GetFace().GetColorIndex(); }
    int SelChanges() const {
        int n = 0;
        for (const auto& r : parent_.received)
            n += r.message == CustomSelChangeMessage() && r.wParam == kPickerId;
        return n;
    }

    RecorderWnd parent_{{WM_USER + 100, WM_USER + 135}};
    CColorComboBox picker_;
};

TEST_F(ColorComboTest, SixteenNamedColoursStartingAtBlack) {
    Make();
    ASSERT_EQ(List().GetCount(), 16);
    EXPECT_EQ(List().GetPalette().Label(0), "Black");
    EXPECT_EQ(List().GetPalette().Label(15), "White");
    EXPECT_EQ(FaceIndex(), 0);
    EXPECT_EQ(picker_.GetFaceColor(), 0x000000u);
    EXPECT_GT(List().GetSwatchWidth(), 0);
    // The face shows a black swatch framed in black on white, the name beside it.
    const QImage face = kovanta::test::RepaintedImage(picker_.GetFace());
    EXPECT_EQ(PixelAt(face, 1, 1), RgbOf(0));
    EXPECT_EQ(PixelAt(face, 3, 6), RgbOf(0));
    EXPECT_EQ(PixelAt(face, face.width() - 2, 1), RgbOf(0xFFFFFF));
}

TEST_F(ColorComboTest, SetColorPicksTheNearestWithoutTellingTheParent) {
    Make();
    // COLORREF keeps red in the low byte, so this is a dark red one step off the palette's
    // 0x000080; reading the colour back gives the palette entry, not the value that was set.
    picker_.SetColor(0x000081);
    EXPECT_EQ(picker_.GetColor(), 0x000080u);
    EXPECT_EQ(FaceIndex(), 1);
    EXPECT_EQ(List().GetPalette().Label(FaceIndex()), "Dark Red");
    EXPECT_EQ(SelChanges(), 0);
}

TEST_F(ColorComboTest, ArrowKeysStepWithinThePalette) {
    for (int tone : {0, 1, 2}) {
        SCOPED_TRACE(tone);
        // The tone tables stay all black: the steps go by position, not by colour.
        g_textTone = tone;
        if (picker_.m_hWnd) picker_.DestroyWindow();
        CColorComboBox fresh;  // the palette is the one in force when the picker is made
        ASSERT_TRUE(fresh.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 20, 140, 39),
                                 &parent_, kPickerId));
        // Sixteen colours without a tone, eleven entries in either tone, so the last index is 15
        // or 10.
        const int last = tone == 0 ? 15 : 10;
        // Down and Right go forward, Up and Left back. At either end the key changes nothing and
        // the parent hears nothing: there is no wrap from the last entry to 0. Stepping onto the
        // last entry, from 14 to 15, still counts as a change.
        struct Case {
            int start;
            Qt::Key key;
            int expected;
            int selChanges;
        } cases[] = {
            {0, Qt::Key_Down, 1, 1}, {1, Qt::Key_Right, 2, 1}, {5, Qt::Key_Up, 4, 1},
            {5, Qt::Key_Left, 4, 1}, {last, Qt::Key_Down, last, 0}, {0, Qt::Key_Up, 0, 0},
            {last - 1, Qt::Key_Down, last, 1},
        };
        for (const Case& c : cases) {
            // Setting the list's selection also moves the face, which the next line makes sure of;
            // whatever that or the focus tells the parent is cleared before the key is pressed.
            fresh.GetListBoxCustom()->GetListBox()->SetCurSel(c.start, TRUE);
            ASSERT_EQ(fresh.GetFace().GetColorIndex(), c.start);
            fresh.SetFocus();
            parent_.received.clear();
            PressKey(c.key);
            EXPECT_EQ(fresh.GetFace().GetColorIndex(), c.expected) << c.start;
            EXPECT_EQ(fresh.GetListBoxCustom()->GetCurSel(), c.expected) << c.start;
            int n = 0;
            for (const auto& r : parent_.received) n += r.message == CustomSelChangeMessage();
            EXPECT_EQ(n, c.selChanges) << c.start;
        }
        fresh.DestroyWindow();
    }
}

TEST_F(ColorComboTest, TheGreyToneListsElevenPercentages) {
    g_textTone = 1;
    Make();
    ASSERT_EQ(List().GetCount(), 11);
    for (int i = 0; i < 11; ++i) {
        // The labels fall by ten: index 3 is "70 %" and index 10 is "0 %". They do not depend on
        // the swatch colours, which are all 0 here.
        EXPECT_EQ(List().GetPalette().Label(i), std::to_string(100 - 10 * i) + " %");
        EXPECT_EQ(List().GetColorAt(i), 0u);
    }
    // An index just past the end gives -1 as a colour instead of reading outside the palette.
    EXPECT_EQ(List().GetColorAt(11), COLORREF(-1));
}

TEST_F(ColorComboTest, OpeningShowsTheFaceColourAtTheTopAndAClickChooses) {
    Make();
    picker_.SetColor(0x808080);  // Medium Grey, index 8
    ClickAt(picker_.m_hWnd, 110, 9);
    ASSERT_TRUE(picker_.IsDroppedDown());
    EXPECT_EQ(List().GetTopIndex(), 8);
    EXPECT_EQ(List().SendMessage(LB_GETCURSEL), 8);
    // Hovering highlights only; a click chooses, tells the parent once and closes.
    RECT second{};
    // The row is measured after opening, because the list has scrolled: with row 8 at the top, row
    // 9 is the second one shown.
    List().GetItemRect(9, &second);
    MoveTo(List().m_hWnd, 10, second.top + 2);
    EXPECT_EQ(FaceIndex(), 8);
    EXPECT_EQ(SelChanges(), 0);
    ClickAt(List().m_hWnd, 10, second.top + 2);
    EXPECT_EQ(FaceIndex(), 9);
    EXPECT_EQ(picker_.GetColor(), 0x0000FFu);
    EXPECT_EQ(SelChanges(), 1);
    EXPECT_FALSE(picker_.IsDroppedDown());
    // Esc and a click elsewhere close it without a choice.
    picker_.SetFocus();
    PressKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(picker_.IsDroppedDown());
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(picker_.IsDroppedDown());
    ClickAt(picker_.m_hWnd, 110, 9);
    ASSERT_TRUE(picker_.IsDroppedDown());
    ClickAt(parent_.m_hWnd, 300, 250);
    EXPECT_FALSE(picker_.IsDroppedDown());
    // Both ways of closing leave index 9 and the count at 1 from the earlier click, since nothing
    // clears the record in between.
    EXPECT_EQ(FaceIndex(), 9);
    EXPECT_EQ(SelChanges(), 1);
}

TEST_F(ColorComboTest, TheOpenListDrawsSwatchesAndHighlightsTheFaceColour) {
    Make();
    picker_.SetDropDownHeight(160);
    picker_.SetColor(0x000080);  // Dark Red, index 1
    picker_.ToggleDropDown();
    ASSERT_TRUE(picker_.IsDroppedDown());
    const QImage list = kovanta::test::RepaintedImage(List());
    const int swatch = List().GetSwatchWidth();
    // The colour is sampled 4 pixels in from the row's left edge, so a narrower swatch would make
    // that check read the background.
    ASSERT_GT(swatch, 4);
    for (int i : {1, 2, 3}) {
        RECT r{};
        ASSERT_NE(List().GetItemRect(i, &r), LB_ERR);
        SCOPED_TRACE(i);
        const bool selected = i == 1;
        // The swatch's frame, its colour inside, and the row's background beside the label.
        EXPECT_EQ(PixelAt(list, r.left + 2, r.top + 2), RgbOf(selected ? 0xFFFFFF : 0));
        EXPECT_EQ(PixelAt(list, r.left + 4, (r.top + r.bottom) / 2),
                  RgbOf(List().GetColorAt(i)));
        EXPECT_EQ(PixelAt(list, r.right - 2, r.top + 1),
                  RgbOf(selected ? ::GetSysColor(COLOR_ACTIVECAPTION) : 0xFFFFFF));
    }
}

TEST_F(ColorComboTest, TheFocusedFaceHasTheCaptionBackgroundAndAWhiteFrame) {
    Make();
    picker_.SetColor(0xFF0000);  // Blue
    struct Case {
        bool focused;
        COLORREF background, frame;
    } cases[] = {
        {true, ::GetSysColor(COLOR_ACTIVECAPTION), 0xFFFFFF},
        {false, 0xFFFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        if (c.focused)
            picker_.SetFocus();
        else
            parent_.SetFocus();
        const QImage face = kovanta::test::RepaintedImage(picker_.GetFace());
        EXPECT_EQ(PixelAt(face, face.width() - 2, 1), RgbOf(c.background)) << c.focused;
        EXPECT_EQ(PixelAt(face, 1, 1), RgbOf(c.frame)) << c.focused;
        // The swatch keeps its colour either way; focus changes only the frame and the background.
        EXPECT_EQ(PixelAt(face, 3, 6), RgbOf(0xFF0000)) << c.focused;
    }
}

TEST_F(ColorComboTest, TheBarsPageIsTheRowsShownWhereverTheListOpens) {
    Make();
    CScrollBarCustom* bar = picker_.GetListBoxCustom()->GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(bar, nullptr);
    // The page is read while the list is open, and the list is closed again so that the next call
    // opens it afresh at its own colour. The top index is read after closing, so it must outlast
    // that.
    const auto pageOpenedAt = [&](COLORREF color) {
        picker_.SetColor(color);
        picker_.ToggleDropDown();
        EXPECT_TRUE(picker_.IsDroppedDown());
        const int page = bar->GetPageSize();
        picker_.ToggleDropDown();
        return page;
    };
    const int atTop = pageOpenedAt(0x000000);  // Black, the first row
    EXPECT_GT(atTop, 1);
    // Fewer rows than the sixteen colours are shown, so the bar has something to scroll and the
    // page is a real count.
    EXPECT_LT(atTop, 16);
    // Dark Blue opens at the top with eleven rows under it: as many rows show.
    EXPECT_EQ(List().GetTopIndex(), 0);
    EXPECT_EQ(pageOpenedAt(0x800000), atTop);
    EXPECT_EQ(List().GetTopIndex(), 4);
}

}  // namespace
