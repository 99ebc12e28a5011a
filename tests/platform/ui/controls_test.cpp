// The standard controls as windows: their actions and notifications (as tables), their
// painting read back from the backing image.
#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "platform/core/strformat.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/icon.h"
#include "platform/ui/static.h"
#include "platform/ui/statusbar.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

// ---- buttons ------------------------------------------------------------------------------

struct ButtonCase {
    // Each row gets a new parent and button. checkBefore is set and the log emptied before act
    // runs, so notes lists just what act caused, in order, as the control's id, a colon and the
    // notification's name.
    const char* name;
    DWORD type;
    int checkBefore;
    std::function<void(CButton&)> act;
    int checkAfter;
    Log notes;
};

// Sends the messages straight to the window, without the queue. The position is in client
// coordinates, and the default (5, 5) lies inside the controls clicked here. The release carries
// no MK_LBUTTON, since the button is already up by then.
void MouseClick(CWnd& w, int x = 5, int y = 5) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST(Button, ClicksRunTheActionOfTheButtonKind) {
    const auto click = [](CButton& b) { b.SendMessage(BM_CLICK); };
    const auto mouse = [](CButton& b) { MouseClick(b); };
    // Both halves are needed: the key going down only presses the button, and the click comes when
    // it goes up.
    const auto space = [](CButton& b) {
        b.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
        b.SendMessage(WM_KEYUP, VK_SPACE, 1);
    };
    // Automatic kinds change their own check: a check box swaps 0 and 1, the three-state box goes
    // from 1 to 2 and from 2 to 0, a radio button only ever goes to 1. Plain kinds report the
    // click and leave the check alone. SetCheck reports nothing, so a parent that sets a check
    // while handling a click does not set off another one.
    const ButtonCase cases[] = {
        {"push button", BS_PUSHBUTTON, 0, click, 0, {"7:BN_CLICKED"}},
        {"push button by mouse", BS_PUSHBUTTON, 0, mouse, 0, {"7:BN_CLICKED"}},
        {"automatic check box checks", BS_AUTOCHECKBOX, 0, mouse, 1, {"7:BN_CLICKED"}},
        {"automatic check box clears", BS_AUTOCHECKBOX, 1, click, 0, {"7:BN_CLICKED"}},
        {"automatic check box by space", BS_AUTOCHECKBOX, 0, space, 1, {"7:BN_CLICKED"}},
        {"plain check box leaves its check to the parent", BS_CHECKBOX, 0, click, 0,
         {"7:BN_CLICKED"}},
        {"three states go round", BS_AUTO3STATE, 1, click, 2, {"7:BN_CLICKED"}},
        {"three states back to clear", BS_AUTO3STATE, 2, click, 0, {"7:BN_CLICKED"}},
        {"automatic radio checks", BS_AUTORADIOBUTTON, 0, mouse, 1, {"7:BN_CLICKED"}},
        {"automatic radio stays checked", BS_AUTORADIOBUTTON, 1, mouse, 1, {"7:BN_CLICKED"}},
        {"plain radio", BS_RADIOBUTTON, 0, click, 0, {"7:BN_CLICKED"}},
        {"release outside is no click", BS_AUTOCHECKBOX, 0,
         [](CButton& b) {
             // The button is 100 wide, so x = 500 is well outside. The press began inside, but the
             // release decides: no toggle and no notification.
             b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             b.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 5));
             b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
         },
         0, {}},
        {"setting the check tells nobody", BS_AUTOCHECKBOX, 0,
         [](CButton& b) { b.SetCheck(BST_CHECKED); }, 1, {}},
        {"a two-state box takes indeterminate as checked", BS_AUTOCHECKBOX, 0,
         [](CButton& b) { b.SetCheck(BST_INDETERMINATE); }, 1, {}},
        {"a push button has no check", BS_PUSHBUTTON, 0,
         [](CButton& b) { b.SetCheck(BST_CHECKED); }, 0, {}},
        {"a group box is never clicked", BS_GROUPBOX, 0, mouse, 0, {}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CButton button;
        ASSERT_TRUE(button.Create("B", WS_VISIBLE | c.type, RECT{10, 10, 110, 40}, &parent, 7));
        button.SetCheck(c.checkBefore);
        // Emptied after the setup, so that only the action under test is compared.
        parent.notes.clear();
        c.act(button);
        EXPECT_EQ(button.GetCheck(), c.checkAfter);
        EXPECT_EQ(parent.notes, c.notes);
        // However the action ended, even with a release outside, the button must not be left
        // looking pressed.
        EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
    }
}

TEST(Button, PressedStateFollowsThePointerWhileTracking) {
    NotifyParent parent;
    CButton button;
    ASSERT_TRUE(button.Create("B", WS_VISIBLE, RECT{0, 0, 50, 20}, &parent, 1));
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(button.GetState() & BST_PUSHED, UINT(BST_PUSHED));
    // With real input it is the capture that brings the mouse moves from beyond the button's edge.
    // The messages here are sent directly and would arrive without it, so it is checked on its
    // own.
    EXPECT_EQ(::GetCapture(), button.m_hWnd);
    // x = 80 is past the right edge at 50. The pressed look goes, but tracking goes on, which is
    // why coming back to x = 10 presses the button again.
    button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 5));
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
    button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 5));
    EXPECT_EQ(button.GetState() & BST_PUSHED, UINT(BST_PUSHED));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    // A capture kept after the release would send later mouse input for other windows to this
    // button.
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(parent.notes, (Log{"1:BN_CLICKED"}));
}

TEST(Button, AutomaticRadioButtonsClearTheirGroupOnly) {
    NotifyParent parent;
    CButton a, b, c, other;
    // A group runs from one control with WS_GROUP up to the next one that has it. So a, b and c
    // belong together, and "other" starts a second group; creation order matters here.
    const DWORD radio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    ASSERT_TRUE(a.Create("a", radio | WS_GROUP, RECT{0, 0, 50, 20}, &parent, 1));
    ASSERT_TRUE(b.Create("b", radio, RECT{0, 20, 50, 40}, &parent, 2));
    ASSERT_TRUE(c.Create("c", radio, RECT{0, 40, 50, 60}, &parent, 3));
    ASSERT_TRUE(other.Create("o", radio | WS_GROUP, RECT{0, 60, 50, 80}, &parent, 4));
    // Both groups start with a checked button. The click on c has to clear a and leave "other"
    // alone.
    a.SetCheck(1);
    other.SetCheck(1);
    MouseClick(c);
    EXPECT_EQ(a.GetCheck(), 0);
    EXPECT_EQ(b.GetCheck(), 0);
    EXPECT_EQ(c.GetCheck(), 1);
    EXPECT_EQ(other.GetCheck(), 1);
    // The checked radio is the group's tab stop.
    EXPECT_TRUE(c.GetStyle() & WS_TABSTOP);
    EXPECT_FALSE(a.GetStyle() & WS_TABSTOP);
    // Clearing a is a side effect and is not reported; the parent hears from the clicked button
    // only.
    EXPECT_EQ(parent.notes, (Log{"3:BN_CLICKED"}));
}

// Any window reads and sets its controls by id: texts, numbers and check states; an id with no
// control changes nothing and reads as empty.
TEST(DialogItems, AnyWindowReachesItsControlsById) {
    NotifyParent parent;
    CEdit edit;
    CButton check;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 0, 80, 20}, &parent, 7));
    ASSERT_TRUE(check.Create("c", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 30, 80, 50}, &parent, 8));
    // Each text is written through the parent and read back as a number. Spaces around the number
    // are accepted, but "12ab" is refused as a whole and not read as 12. A minus sign is refused
    // when an unsigned number is asked for.
    struct Case {
        const char* text;  // put into the edit
        BOOL isSigned;
        UINT value;  // GetDlgItemInt's answer
        BOOL translated;
    } cases[] = {
        {"42", TRUE, 42, TRUE},
        {"  -7 ", TRUE, UINT(-7), TRUE},
        {"-7", FALSE, 0, FALSE},
        {"4294967295", FALSE, 0, FALSE},  // past the range of int
        {"2147483647", TRUE, 2147483647u, TRUE},
        {"12ab", TRUE, 0, FALSE},
        {"", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parent.SetDlgItemText(7, c.text);
        EXPECT_EQ(edit.GetWindowText(), c.text);
        // Starts as the opposite of the expected answer, so the call has to write it to pass.
        BOOL translated = !c.translated;
        // A failed read gives 0, the same as a real zero; only the translated flag tells them
        // apart. Negative numbers come back as their unsigned bit pattern, so the caller casts
        // them to int.
        EXPECT_EQ(parent.GetDlgItemInt(7, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // The same 32 bits are written in two ways: -12 as signed, and 4294967296 - 12 = 4294967284 as
    // unsigned.
    struct Number {
        UINT value;
        BOOL isSigned;
        const char* text;
    } numbers[] = {{UINT(-12), TRUE, "-12"}, {UINT(-12), FALSE, "4294967284"}, {0, TRUE, "0"}};
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        parent.SetDlgItemInt(7, n.value, n.isSigned);
        CString text;
        // The length returned does not count the terminating null.
        EXPECT_EQ(parent.GetDlgItemText(7, text), int(std::string(n.text).size()));
        EXPECT_STREQ(text, n.text);
        // Room for three characters and the null: "-12" fits exactly, "4294967284" is cut to
        // "429", and "0" is copied whole with a result of 1.
        char buffer[4];
        // A short buffer takes what fits and its end.
        EXPECT_EQ(parent.GetDlgItemText(7, buffer, int(sizeof buffer)),
                  int(std::min<size_t>(3, std::string(n.text).size())));
        EXPECT_EQ(std::string(buffer), std::string(n.text).substr(0, 3));
    }
    parent.CheckDlgButton(8, BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // The check is read back in three ways, from the button itself, by id and by message, and they
    // all have to agree.
    EXPECT_EQ(parent.IsDlgButtonChecked(8), UINT(BST_CHECKED));
    EXPECT_EQ(parent.SendDlgItemMessage(8, BM_GETCHECK), LRESULT(BST_CHECKED));
    // Covers the ids 7 to 8 and picks 7. As 7 is the edit, the effect to see is that check box 8
    // is cleared.
    parent.CheckRadioButton(7, 8, 7);
    EXPECT_EQ(parent.IsDlgButtonChecked(8), UINT(BST_UNCHECKED));
    // No control 99.
    parent.SetDlgItemText(99, "x");
    // Filled beforehand, here and in the buffer below, to show that a missing control empties the
    // result and does not leave old text in it.
    CString none = "left";
    EXPECT_EQ(parent.GetDlgItemText(99, none), 0);
    EXPECT_STREQ(none, "");
    char buffer[8] = "left";
    EXPECT_EQ(parent.GetDlgItemText(99, buffer, int(sizeof buffer)), 0);
    EXPECT_STREQ(buffer, "");
    // Starts as TRUE, so that the FALSE checked below must come from the call.
    BOOL translated = TRUE;
    EXPECT_EQ(parent.GetDlgItemInt(99, &translated), 0u);
    EXPECT_FALSE(translated);
    EXPECT_EQ(parent.IsDlgButtonChecked(99), 0u);
    EXPECT_EQ(parent.SendDlgItemMessage(99, WM_GETTEXTLENGTH), 0);
}

TEST(Button, FocusNotificationsNeedTheNotifyStyle) {
    NotifyParent parent;
    CButton plain, notifying;
    ASSERT_TRUE(plain.Create("p", WS_VISIBLE, RECT{0, 0, 50, 20}, &parent, 1));
    ASSERT_TRUE(notifying.Create("n", WS_VISIBLE | BS_NOTIFY, RECT{0, 20, 50, 40}, &parent, 2));
    // The focus goes to plain, to notifying and back to plain. Both buttons gain and lose it, but
    // only the one with BS_NOTIFY reports that.
    plain.SetFocus();
    notifying.SetFocus();
    plain.SetFocus();
    EXPECT_EQ(parent.notes, (Log{"2:BN_SETFOCUS", "2:BN_KILLFOCUS"}));
    // The focus is part of the button's state even without BS_NOTIFY; the style governs just the
    // notifications.
    EXPECT_EQ(plain.GetState() & BST_FOCUS, UINT(BST_FOCUS));
    // Tells a dialog that this is a push button and not the default one.
    EXPECT_EQ(plain.SendMessage(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
}

// An owner-drawn button whose own object draws when the parent does not.
class SelfDrawn : public CButton {
public:
    // Holds copies, because the structure passed in belongs to the draw request and is read here
    // only after painting has ended.
    std::vector<DRAWITEMSTRUCT> drawn;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(*dis); }
};

TEST(Button, OwnerDrawnButtonsAreDrawnWithTheirItemState) {
    struct Case {
        const char* name;
        std::function<void(CButton&)> act;
        UINT state;
    } cases[] = {
        {"plain", [](CButton&) {}, 0},
        {"pressed", [](CButton& b) { b.SetState(TRUE); }, ODS_SELECTED},
        {"focused", [](CButton& b) { b.SetFocus(); }, ODS_FOCUS},
        {"disabled", [](CButton& b) { b.EnableWindow(FALSE); }, ODS_DISABLED},
        {"pressed with focus", [](CButton& b) {
             // The focus is set first, then the space key goes down and is not released, so the
             // button is still pressed when it is painted.
             b.SetFocus();
             b.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
         },
         ODS_SELECTED | ODS_FOCUS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent gets the first chance to draw. If it declines, the request goes to the
        // button's own DrawItem; in either case just one of the two may see it.
        for (bool parentDraws : {true, false}) {
            NotifyParent parent;
            parent.drawItems = parentDraws;
            SelfDrawn button;
            ASSERT_TRUE(button.Create("B", WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 60, 20},
                                      &parent, 9));
            // Gets the first paint out of the way before the logs are emptied; otherwise it could
            // be counted with the one under test.
            button.UpdateWindow();
            parent.drawn.clear();
            button.drawn.clear();
            c.act(button);
            // The action may already have made the button invalid. Invalid areas add up until the
            // next paint, so a single draw request is still expected.
            button.Invalidate();
            button.UpdateWindow();
            const std::vector<DRAWITEMSTRUCT>& drawn = parentDraws ? parent.drawn : button.drawn;
            EXPECT_TRUE((parentDraws ? button.drawn : parent.drawn).empty());
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].CtlType, ODT_BUTTON);
            EXPECT_EQ(drawn[0].CtlID, 9u);
            EXPECT_EQ(drawn[0].itemAction, ODA_DRAWENTIRE);
            // The whole state is compared, not single bits, so an extra flag fails the case as
            // well.
            EXPECT_EQ(drawn[0].itemState, c.state);
            EXPECT_EQ(drawn[0].hwndItem, button.m_hWnd);
            EXPECT_NE(drawn[0].hDC, nullptr);
            EXPECT_EQ(drawn[0].rcItem.right, 60);
            EXPECT_EQ(drawn[0].rcItem.bottom, 20);
        }
    }
}

TEST(Button, CheckMarkAndImagesArePainted) {
    NotifyParent parent;
    CButton box;
    ASSERT_TRUE(box.Create("Check", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 0, 100, 20}, &parent, 1));
    // Comparing two pictures of the same button leaves only what the check changes, whatever the
    // box and the label look like.
    const QImage clear = RepaintedImage(box);
    box.SetCheck(1);
    const QImage checked = RepaintedImage(box);
    // Only the 13-pixel mark at the left changes.
    EXPECT_GT(CountDifferent(clear, checked, QRect(0, 0, 13, 20)), 4);
    // Covers the rest of the width, 14 + 86 = 100, so a label that moved or was redrawn
    // differently would show up.
    EXPECT_EQ(CountDifferent(clear, checked, QRect(14, 0, 86, 20)), 0);

    CButton picture;
    // The window is 40 by 40 and the icon 8 by 8, so each margin is (40 - 8) / 2 = 16.
    ASSERT_TRUE(picture.Create("", WS_VISIBLE | BS_ICON, RECT{0, 30, 40, 70}, &parent, 2));
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const HICON icon = ui::CreateIconFromImage(red);
    // SetIcon returns the icon it replaces: none at first, and the red one when it is taken off
    // below.
    EXPECT_EQ(picture.SetIcon(icon), nullptr);
    EXPECT_EQ(picture.GetIcon(), icon);
    // Centred: (16, 16) to (24, 24).
    EXPECT_EQ(RepaintedImage(picture).pixelColor(20, 20), QColor(Qt::red));
    // The icon comes off before it is destroyed, so the button does not keep a dead handle.
    // Destroying it is the caller's job.
    EXPECT_EQ(picture.SetIcon(nullptr), icon);
    ::DestroyIcon(icon);
}

// ---- statics ------------------------------------------------------------------------------

TEST(Static, AlignmentStylesPlaceTheText) {
    struct Case {
        const char* name;
        DWORD style;
        int from, to;  // the columns the ink must lie in
    } cases[] = {
        {"left", SS_LEFT, 0, 60},
        {"centre", SS_CENTER, 90, 210},
        {"right", SS_RIGHT, 240, 300},
        {"left without wrapping", SS_LEFTNOWORDWRAP, 0, 60},
        {"simple", SS_SIMPLE, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CStatic label;
        // The window is much wider than the word, which keeps the ranges apart: centred ink has to
        // lie within 60 pixels of the middle at 150, right-aligned ink within 60 pixels of the
        // right edge at 300.
        ASSERT_TRUE(label.Create("Wide", WS_VISIBLE | c.style, RECT{0, 0, 300, 40}, &parent));
        const QRect ink = InkBounds(RepaintedImage(label));
        // Without any ink the bounds would say nothing about the position.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), c.from);
        EXPECT_LE(ink.right(), c.to);
        EXPECT_LT(ink.top(), 20);  // top-aligned unless centred as an image
    }
}

TEST(Static, CentreImageCentresOneLineVertically) {
    NotifyParent parent;
    CStatic label;
    ASSERT_TRUE(label.Create("Mid", WS_VISIBLE | SS_CENTERIMAGE, RECT{0, 0, 100, 60}, &parent));
    const QRect ink = InkBounds(RepaintedImage(label));
    // The window is 60 high, so the ink has to keep clear of its top and bottom quarters.
    EXPECT_GT(ink.top(), 15);
    EXPECT_LT(ink.bottom(), 45);
}

TEST(Static, NotifyStyleReportsClicks) {
    // Without SS_NOTIFY the same clicks happen and the parent hears nothing.
    for (DWORD style : {DWORD(0), DWORD(SS_NOTIFY)}) {
        NotifyParent parent;
        CStatic label;
        ASSERT_TRUE(label.Create("x", WS_VISIBLE | style, RECT{0, 0, 50, 20}, &parent, 5));
        MouseClick(label);
        // MouseClick makes a single click only; the double-click message has to be sent by itself.
        label.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(parent.notes, style ? (Log{"5:STN_CLICKED", "5:STN_DBLCLK"}) : Log{});
    }
}

TEST(Static, MnemonicLetterIsUnderlined) {
    const struct {
        const char* name;
        bool button;
        DWORD style;
        const char* marked;
        const char* plain;
        int textLeft;     // where the text starts (right of a check box's mark)
        bool underlined;  // else the "&" is shown
    } cases[] = {
        {"label", false, SS_LEFT, "&Name", "Name", 0, true},
        {"a doubled ampersand shows one", false, SS_LEFT, "&&Name", "Name", 0, false},
        {"label with SS_NOPREFIX", false, SS_LEFT | SS_NOPREFIX, "&Name", "Name", 0, false},
        {"push button", true, BS_PUSHBUTTON, "&Alarm", "Alarm", 0, true},
        {"check box", true, BS_AUTOCHECKBOX, "&Shake", "Shake", 18, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        // Makes a new control for each text and destroys it before returning, so the marked and
        // the plain version have the same place, size and id and differ in their text alone.
        auto render = [&](const char* text) {
            // Held as the base class, so buttons and statics share the painting and measuring
            // below.
            std::unique_ptr<CWnd> control;
            const RECT r{0, 0, 120, 24};
            if (c.button) {
                auto b = std::make_unique<CButton>();
                EXPECT_TRUE(b->Create(text, WS_CHILD | WS_VISIBLE | c.style, r, &parent, 1));
                control = std::move(b);
            } else {
                auto st = std::make_unique<CStatic>();
                EXPECT_TRUE(st->Create(text, WS_CHILD | WS_VISIBLE | c.style, r, &parent, 1));
                control = std::move(st);
            }
            const QImage image = RepaintedImage(*control);
            // Cuts off the columns left of the text, so that a check box's own mark does not count
            // as ink. The bounds are then relative to textLeft, the same for both pictures.
            const QRect ink = InkBounds(image.copy(c.textLeft, 0, image.width() - c.textLeft,
                                                   image.height()));
            control->DestroyWindow();
            return ink;
        };
        const QRect marked = render(c.marked), plain = render(c.plain);
        ASSERT_FALSE(plain.isEmpty());
        if (c.underlined) {
            // The same letters, with a line under the first one.
            EXPECT_GT(marked.bottom(), plain.bottom());
            // The ampersand itself may take no room, so both texts start in the same place. One
            // pixel is allowed because the line need not begin exactly where the letter's ink
            // does.
            EXPECT_NEAR(marked.left(), plain.left(), 1);
        } else {
            // The "&" is drawn as a character.
            EXPECT_GT(marked.width(), plain.width());
            // Equal bottoms show that no line was added below the letters.
            EXPECT_EQ(marked.bottom(), plain.bottom());
        }
    }
}

TEST(Static, PicturesAndParentColours) {
    NotifyParent parent;
    CStatic icon, bitmap;
    // A 4 by 4 icon centred in 32 by 32 covers the pixels 14 to 17, so (15, 15) is blue and (2, 2)
    // is background.
    ASSERT_TRUE(icon.Create("", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, RECT{0, 0, 32, 32}, &parent));
    // Without SS_CENTERIMAGE the bitmap sits in the top left corner, where its 3 by 3 pixels
    // include (1, 1).
    ASSERT_TRUE(bitmap.Create("", WS_VISIBLE | SS_BITMAP, RECT{40, 0, 80, 32}, &parent));
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const HICON h = ui::CreateIconFromImage(blue);
    EXPECT_EQ(icon.SetIcon(h), nullptr);
    EXPECT_EQ(RepaintedImage(icon).pixelColor(15, 15), QColor(Qt::blue));
    EXPECT_NE(RepaintedImage(icon).pixelColor(2, 2), QColor(Qt::blue));
    QImage green(3, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    const HBITMAP b = kovanta::CreateBitmapFromImage(green);
    EXPECT_EQ(bitmap.SetBitmap(b), nullptr);
    EXPECT_EQ(bitmap.GetBitmap(), b);
    EXPECT_EQ(RepaintedImage(bitmap).pixelColor(1, 1), QColor(Qt::green));
    ::DeleteObject(b);
    ::DestroyIcon(h);

    // The parent's brush fills the background.
    CStatic label;
    // Set before the label is painted, as the parent supplies the brush then. The label has no
    // text, so the pixel read can only be background.
    parent.staticBrush = ::CreateSolidBrush(RGB(255, 0, 255));
    ASSERT_TRUE(label.Create("", WS_VISIBLE, RECT{0, 40, 30, 60}, &parent));
    EXPECT_EQ(RepaintedImage(label).pixelColor(3, 3), QColor(255, 0, 255));
}

// ---- edits --------------------------------------------------------------------------------

struct EditCase {
    // Two tests share these rows. ChangesAndTheirNotifications compares the notes;
    // MultiLineEditing does not, so the empty lists in its rows do not mean that nothing was
    // reported.
    const char* name;
    DWORD style;
    const char* before;
    std::function<void(CEdit&)> act;
    const char* after;
    // Byte offsets into the text, not character counts: after "ab" and one two-byte character the
    // caret is at 4.
    int selStart, selEnd;
    Log notes;
};

void Type(CEdit& e, const char* text) {
    // One message for each byte, so a two-byte character would take two. The cast keeps bytes from
    // 0x80 up from becoming huge values where char is signed. Each accepted letter is a change of
    // its own and brings its own EN_UPDATE and EN_CHANGE.
    for (const char* p = text; *p; ++p) e.SendMessage(WM_CHAR, WPARAM(static_cast<unsigned char>(*p)), 1);
}

TEST(Edit, ChangesAndTheirNotifications) {
    const Log changed{"3:EN_UPDATE", "3:EN_CHANGE"};
    // Changes made by the program, through SetWindowText or ReplaceSel, go through even on a
    // read-only edit and are reported like typing. Read-only and number-only edits drop refused
    // typing silently, whereas reaching the limit is reported with EN_MAXTEXT.
    const EditCase cases[] = {
        {"typing", 0, "", [](CEdit& e) { Type(e, "ab"); }, "ab", 2, 2,
         {"3:EN_UPDATE", "3:EN_CHANGE", "3:EN_UPDATE", "3:EN_CHANGE"}},
        {"setting the text tells the parent", 0, "x",
         [](CEdit& e) { e.SetWindowText("new"); }, "new", 0, 0, changed},
        {"setting it on a read-only edit too", ES_READONLY, "x",
         [](CEdit& e) { e.SetWindowText("new"); }, "new", 0, 0, changed},
        {"replacing the selection", 0, "hello",
         [](CEdit& e) {
             // Bytes 1 to 4 are "ell". Putting "EY" in their place gives "hEYo", with the caret
             // behind the new text at 1 + 2 = 3.
             e.SetSel(1, 4);
             e.ReplaceSel("EY");
         },
         "hEYo", 3, 3, changed},
        {"replacing on a read-only edit", ES_READONLY, "ab",
         [](CEdit& e) {
             e.SetSel(2, 2);
             e.ReplaceSel("c");
         },
         "abc", 3, 3, changed},
        {"a read-only edit takes no typing", ES_READONLY, "ab",
         [](CEdit& e) { Type(e, "c"); }, "ab", 0, 0, {}},
        {"number-only refuses letters", ES_NUMBER, "1",
         [](CEdit& e) {
             // Setting the text leaves the caret at 0, so it is moved behind the "1" first. The
             // "x" leaves no trace, so the log holds the pair for the "2" alone.
             e.SetSel(1, 1);
             Type(e, "x2");
         },
         "12", 2, 2, changed},
        {"the limit refuses typing", 0, "abc",
         [](CEdit& e) {
             // The text already fills the limit of 3, so the letter is refused whole: EN_MAXTEXT
             // comes without an update or a change.
             e.SetLimitText(3);
             e.SetSel(3, 3);
             Type(e, "d");
         },
         "abc", 3, 3, {"3:EN_MAXTEXT"}},
        {"the limit cuts a replacement at a character", 0, "ab",
         [](CEdit& e) {
             // The limit counts bytes. Two of the four are taken, which leaves room for one of the
             // two-byte characters; the part that fits is reported as a change before EN_MAXTEXT.
             e.SetLimitText(4);
             e.SetSel(2, 2);
             e.ReplaceSel("\xC3\xBC\xC3\xBC");  // two two-byte characters, one fits
         },
         "ab\xC3\xBC", 4, 4, {"3:EN_UPDATE", "3:EN_CHANGE", "3:EN_MAXTEXT"}},
        {"backspace takes a whole character", 0, "a\xC3\xBC",
         [](CEdit& e) {
             // Offset 3 is the end of the text. Both bytes of the last character go at once, back
             // to offset 1; removing just one would leave broken UTF-8.
             e.SetSel(3, 3);
             e.SendMessage(WM_CHAR, VK_BACK, 1);
         },
         "a", 1, 1, changed},
        {"a position inside a character moves to its start", 0, "a\xC3\xBC" "b",
         [](CEdit& e) { e.SetSel(2, 2); }, "a\xC3\xBC" "b", 1, 1, {}},
        {"select all by -1", 0, "abc", [](CEdit& e) { e.SetSel(0, -1); }, "abc", 0, 3, {}},
        {"start -1 removes the selection", 0, "abc",
         [](CEdit& e) {
             // The selection collapses to its end at 2; the second argument of the -1 call does
             // not move it.
             e.SetSel(0, 2);
             e.SetSel(-1, 0);
         },
         "abc", 2, 2, {}},
        {"delete key", 0, "abc",
         [](CEdit& e) {
             // Delete removes the character after the caret, so the caret stays at 0.
             e.SetSel(0, 0);
             e.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
         },
         "bc", 0, 0, changed},
        {"end and home keys", 0, "abc",
         [](CEdit& e) {
             // End goes to 3 and Left steps back to 2. Moving the caret is not a change and
             // reports nothing.
             e.SendMessage(WM_KEYDOWN, VK_END, 1);
             e.SendMessage(WM_KEYDOWN, VK_LEFT, 1);
         },
         "abc", 2, 2, {}},
        {"undo puts the text back", 0, "abc",
         [](CEdit& e) {
             // The "z" replaces all three letters in one change, and undoing it is a second one,
             // hence two pairs of notifications. The text comes back with the caret at its end and
             // nothing selected.
             e.SetSel(0, 3);
             Type(e, "z");
             e.Undo();
         },
         "abc", 3, 3, {"3:EN_UPDATE", "3:EN_CHANGE", "3:EN_UPDATE", "3:EN_CHANGE"}},
        {"upper case style", ES_UPPERCASE, "", [](CEdit& e) { Type(e, "aB"); }, "AB", 2, 2,
         {"3:EN_UPDATE", "3:EN_CHANGE", "3:EN_UPDATE", "3:EN_CHANGE"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | c.style, RECT{0, 0, 200, 24}, &parent, 3));
        edit.SetWindowText(c.before);
        // Setting the starting text is itself reported, so the log is emptied after it.
        parent.notes.clear();
        c.act(edit);
        EXPECT_EQ(edit.GetWindowText(), c.after);
        // No case expects -1, so values that GetSel failed to fill in would be noticed.
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.selStart);
        EXPECT_EQ(end, c.selEnd);
        EXPECT_EQ(parent.notes, c.notes);
    }
}

TEST(Edit, ModifyFlagLimitAndReadOnlyStyle) {
    NotifyParent parent;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{0, 0, 100, 20}, &parent, 1));
    EXPECT_EQ(edit.GetLimitText(), 30000u);
    // Zero does not forbid text; it lifts the limit to the largest value.
    edit.LimitText(0);
    EXPECT_EQ(edit.GetLimitText(), 0x7FFFFFFEu);
    edit.SetWindowText("a");
    // The flag marks changes made by the user. Text set by the program leaves it clear, and the
    // letter typed next sets it.
    EXPECT_FALSE(edit.GetModify());
    Type(edit, "b");
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
    // Read-only is kept as a style bit, so it can be switched after creation and read back from
    // the window's style.
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(edit.GetStyle() & ES_READONLY);
    // The limit leaves text set by WM_SETTEXT whole.
    edit.SetLimitText(2);
    edit.SetWindowText("longer");
    EXPECT_EQ(edit.GetWindowText(), "longer");
}

TEST(Edit, FocusClicksAndClipboard) {
    NotifyParent parent;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{0, 0, 200, 20}, &parent, 4));
    edit.SetWindowText("copy me");
    parent.notes.clear();
    // The click does two things: it gives the edit the focus and it places the caret.
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 5));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(190, 5));
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 7);  // past the end of the text: the caret goes to its end
    EXPECT_EQ(end, 7);
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 5));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, 5));
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);

    // Bytes 0 to 4 are "copy"; the space after them stays, which leaves " me".
    edit.SetSel(0, 4);
    edit.Cut();
    EXPECT_EQ(edit.GetWindowText(), " me");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "copy");
    // Cutting leaves the caret at the start, so it is moved to the end for the paste to append.
    edit.SetSel(3, 3);
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), " mecopy");
    ::SetFocus(nullptr);
    // Cut and paste are one change each. The clicks and the SetSel calls add nothing beyond the
    // focus notification.
    EXPECT_EQ(parent.notes, (Log{"4:EN_SETFOCUS", "4:EN_UPDATE", "4:EN_CHANGE", "4:EN_UPDATE",
                                 "4:EN_CHANGE", "4:EN_KILLFOCUS"}));

    // Number-only edits refuse pasted letters.
    CEdit number;
    ASSERT_TRUE(number.Create(WS_VISIBLE | ES_NUMBER, RECT{0, 30, 100, 50}, &parent, 5));
    // The clipboard still holds "copy" from the cut above, so there is something to refuse.
    number.Paste();
    EXPECT_EQ(number.GetWindowText(), "");
}

TEST(Edit, PaintsTextAndPasswordStars) {
    NotifyParent parent;
    CEdit plain, password;
    ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{0, 0, 200, 20}, &parent, 1));
    ASSERT_TRUE(password.Create(WS_VISIBLE | ES_PASSWORD, RECT{0, 30, 200, 50}, &parent, 2));
    // The empty edit is checked first: if its frame or background counted as ink, the widths below
    // would measure that and not the text.
    EXPECT_TRUE(InkBounds(RepaintedImage(plain)).isEmpty());
    // The same narrow letters in both edits. A password drawn as itself would have the same width,
    // so a different width shows that something else is drawn.
    plain.SetWindowText("iiii");
    password.SetWindowText("iiii");
    const QRect text = InkBounds(RepaintedImage(plain));
    const QRect stars = InkBounds(RepaintedImage(password));
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(stars.isEmpty());
    EXPECT_NE(text.width(), stars.width());
    // The selection is highlighted while the edit has the focus.
    plain.SetFocus();
    plain.SetSel(0, -1);
    const QImage selected = RepaintedImage(plain);
    const COLORREF h = ::GetSysColor(COLOR_HIGHLIGHT);
    const QColor highlight(GetRValue(h), GetGValue(h), GetBValue(h));
    // Counts exact matches only, so pixels where a letter blends into the highlight are left out.
    const auto count = [&](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == highlight;
        return n;
    };
    // At least four full rows as wide as the text: a filled band, not an outline or a caret.
    EXPECT_GT(count(selected), text.width() * 4);
    EXPECT_EQ(count(RepaintedImage(password)), 0);
    ::SetFocus(nullptr);
    // Only the highlight is gone; nothing here changes the selection after SetSel.
    EXPECT_EQ(count(RepaintedImage(plain)), 0);  // hidden without the focus
}

// The bands of rows that hold ink, top to bottom: one per line of text shown.
std::vector<std::pair<int, int>> InkRows(const QImage& image) {
    // Each pair holds the first and the last row of a band, both included. An image without ink
    // gives an empty list.
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Ink is a pixel dark in all three channels, so a coloured or light grey one does not
            // count. The loop stops at the first, since one is enough for the row.
            ink = c.red() < 100 && c.green() < 100 && c.blue() < 100;
        }
        if (!ink) continue;
        // A row joins the band that ended just above it; a single blank row starts a new one. A
        // letter in two parts, such as "i", could therefore split one line into two bands.
        if (!rows.empty() && rows.back().second == y - 1) {
            rows.back().second = y;
        } else {
            rows.emplace_back(y, y);
        }
    }
    return rows;
}

TEST(Edit, MultiLineShowsEachLineBelowTheLast) {
    const struct {
        const char* name;
        DWORD style;
        // Capitals only: they are drawn in one piece from top to bottom, so that a line gives a
        // single band in InkRows.
        const char* text;
        std::size_t lines;
    } cases[] = {
        {"CR LF breaks", ES_MULTILINE, "ABC\r\nDEF", 2},
        {"LF breaks", ES_MULTILINE | ES_AUTOVSCROLL, "ABC\nDEF\nHIK", 3},
        {"no break", ES_MULTILINE, "ABC DEF", 1},
        {"single-line edit", 0, "ABC DEF", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | c.style, RECT{0, 0, 200, 60}, &parent, 1));
        edit.SetWindowText(c.text);
        const auto rows = InkRows(RepaintedImage(edit));
        // Too few bands would mean that a break was ignored, too many that a line was wrapped or
        // split.
        ASSERT_EQ(rows.size(), c.lines);
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i].first, rows[i - 1].second);
    }
}

TEST(Edit, MultiLineEditing) {
    // Puts the caret at `pos`, then presses `vk`.
    const auto keyAt = [](int pos, UINT vk) {
        // Captured by value, because the function returned is called long after keyAt and its
        // parameters are gone.
        return [pos, vk](CEdit& e) {
            e.SetSel(pos, pos);
            e.SendMessage(WM_KEYDOWN, vk, 1);
        };
    };
    // In "ab\r\ncd" the break takes bytes 2 and 3, so "c" is at 4 and the text ends at 6. No key
    // may leave the caret between CR and LF: Right goes from 2 to 4 in one step. With a lone LF,
    // "c" is at 3, and Up from the end at 5 keeps column 2 and lands at 2.
    const EditCase cases[] = {
        {"Enter breaks the line when wanted", ES_MULTILINE | ES_WANTRETURN, "ab",
         [](CEdit& e) {
             // Enter arrives as a lone CR and is stored as CR LF, so the caret moves from 1 past
             // two bytes to 3.
             e.SetSel(1, 1);
             Type(e, "\r");
         },
         "a\r\nb", 3, 3, {}},
        {"Enter is ignored when not wanted", ES_MULTILINE, "ab",
         [](CEdit& e) {
             e.SetSel(1, 1);
             Type(e, "\r");
         },
         "ab", 1, 1, {}},
        {"Enter is ignored by a single-line edit", ES_WANTRETURN, "ab",
         [](CEdit& e) { Type(e, "\r"); }, "ab", 0, 0, {}},
        {"down moves to the next line", ES_MULTILINE, "ab\r\ncd", keyAt(0, VK_DOWN), "ab\r\ncd",
         4, 4, {}},
        {"down stops at the last line", ES_MULTILINE, "ab\r\ncd", keyAt(5, VK_DOWN),
         "ab\r\ncd", 5, 5, {}},
        {"up moves to the line before", ES_MULTILINE, "ab\ncd", keyAt(5, VK_UP),
         "ab\ncd", 2, 2, {}},
        {"end stops at the line break", ES_MULTILINE, "ab\r\ncd", keyAt(0, VK_END), "ab\r\ncd", 2,
         2, {}},
        {"right steps over CR LF at once", ES_MULTILINE, "ab\r\ncd", keyAt(2, VK_RIGHT),
         "ab\r\ncd", 4, 4, {}},
        {"backspace removes CR LF whole", ES_MULTILINE, "ab\r\ncd",
         [](CEdit& e) {
             // Offset 4 is just behind the break. Both of its bytes go and the caret lands at 2,
             // where the lines now join.
             e.SetSel(4, 4);
             e.SendMessage(WM_CHAR, VK_BACK, 1);
         },
         "abcd", 2, 2, {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | c.style, RECT{0, 0, 200, 60}, &parent, 1));
        edit.SetWindowText(c.before);
        c.act(edit);
        EXPECT_EQ(edit.GetWindowText(), c.after);
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.selStart);
        EXPECT_EQ(end, c.selEnd);
    }
}

TEST(Edit, BorderHasAllFourEdges) {
    const struct {
        const char* name;
        DWORD style;
        DWORD exStyle;
        bool border;
    } cases[] = {
        {"WS_BORDER", WS_BORDER, 0, true},
        {"client edge", 0, WS_EX_CLIENTEDGE, true},
        {"no border", 0, 0, false},
    };
    const COLORREF s = ::GetSysColor(COLOR_BTNSHADOW);
    const QColor shadow(GetRValue(s), GetGValue(s), GetBValue(s));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyParent parent;
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | c.style, RECT{0, 0, 100, 24}, &parent, 1));
        // Create is given no extended style here, so the edge is added to the finished window and
        // the next painting has to show it.
        if (c.exStyle) edit.ModifyStyleEx(0, c.exStyle);
        const QImage image = RepaintedImage(edit);
        const int w = image.width(), h = image.height();
        // In a smaller picture the points below would fall on top of each other or in the corners.
        ASSERT_GT(w, 2);
        ASSERT_GT(h, 2);
        // The middle of each edge; the right and bottom ones are the last column and row.
        const QPoint edges[] = {{w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}};
        // Without a border, each of the four points has to differ from the shadow colour, so a
        // single stray edge fails too.
        for (const QPoint& p : edges)
            EXPECT_EQ(image.pixelColor(p) == shadow, c.border) << p.x() << "," << p.y();
    }
}

// ---- real input --------------------------------------------------------------------------

TEST(ControlInput, QtMouseAndKeyEventsReachTheControlsThroughTheQueue) {
    NotifyParent parent;
    CButton button;
    CEdit edit;
    ASSERT_TRUE(button.Create("B", WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 0, 80, 20}, &parent, 1));
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{0, 30, 200, 50}, &parent, 2));
    // Deals with what creating the windows left in the queue before the first event is sent.
    PumpPending();
    QWidget* widget = ui::WindowWidget(button.m_hWnd);
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The release lists no button as still held, whereas the press lists the left one; Qt reports
    // the state after the event.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    // The events were handed to the widget, but the control sees them only when the queue is
    // pumped, so the check is read after this.
    PumpPending();
    EXPECT_EQ(button.GetCheck(), 1);

    // Keys go to the focus: WM_KEYDOWN, translated into WM_CHAR, types into the edit; Shift+Home
    // selects back to the start.
    edit.SetFocus();
    QWidget* editWidget = ui::WindowWidget(edit.m_hWnd);
    for (const char c : std::string("hi")) {
        // The key code is counted from Key_A, so "h" is Key_A + 7; the text carries the letter
        // itself, in lower case.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(editWidget, &key);
    }
    // Shift is given as a modifier of the Home key alone, with no press event of its own.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ShiftModifier);
    QCoreApplication::sendEvent(editWidget, &home);
    // Both keys go up again, as a person's would: the queue's key state must not keep Shift
    // held for whatever runs next.
    QKeyEvent homeUp(QEvent::KeyRelease, Qt::Key_Home, Qt::ShiftModifier);
    QCoreApplication::sendEvent(editWidget, &homeUp);
    // (The event carries the state before the key went up; Qt reports the state after it.)
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(editWidget, &shiftUp);
    PumpPending();
    // The high bit of the key state means that the key is down.
    EXPECT_FALSE(::GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_EQ(edit.GetWindowText(), "hi");
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    // One pair for each letter typed. Selecting with Shift+Home reports nothing, and the button's
    // click comes first because its events were pumped before the edit had the focus.
    EXPECT_EQ(parent.notes, (Log{"1:BN_CLICKED", "2:EN_SETFOCUS", "2:EN_UPDATE", "2:EN_CHANGE",
                                 "2:EN_UPDATE", "2:EN_CHANGE"}));
}

// ---- status bar ---------------------------------------------------------------------------

TEST(StatusBar, PanesByIndexAndId) {
    NotifyParent frame;
    // The parent gets its size first, as the bar takes its place and width from it.
    frame.MoveWindow(0, 0, 400, 300);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {ID_SEPARATOR, IDS_PANE_WIDE, IDS_PANE_NARROW};
    EXPECT_TRUE(bar.SetIndicators(ids, 3));
    EXPECT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.CommandToIndex(IDS_PANE_NARROW), 2);
    EXPECT_EQ(bar.CommandToIndex(12345), -1);
    EXPECT_EQ(bar.GetItemID(1), UINT(IDS_PANE_WIDE));
    // An unknown index gives 0, which is also the id of the separator pane, so 0 alone does not
    // prove that a pane exists.
    EXPECT_EQ(bar.GetItemID(9), 0u);
    // Indicator panes show their string until their text is set.
    EXPECT_EQ(bar.GetPaneText(1).StdString(), "[WIDE PANE TEXT]");
    EXPECT_TRUE(bar.SetPaneText(2, "N"));
    EXPECT_EQ(bar.GetPaneText(2).StdString(), "N");
    // With three panes, index 3 is the first one out of range; it is refused and no pane is added.
    EXPECT_FALSE(bar.SetPaneText(3, "out of range"));
    // The window's text is the text of the pane with id 0.
    bar.SetWindowText("Ready");
    EXPECT_EQ(bar.GetPaneText(0).StdString(), "Ready");

    // Along the bottom of the parent.
    RECT barRect;
    bar.GetWindowRect(&barRect);
    // The window rectangle is in screen coordinates; it has to be converted before it is compared
    // with the parent's size.
    frame.ScreenToClient(&barRect);
    EXPECT_EQ(barRect.bottom, 300);
    EXPECT_EQ(barRect.right - barRect.left, 400);

    // Panes lie side by side; the wide indicator's pane is wider.
    RECT r0, r1, r2;
    bar.GetItemRect(0, &r0);
    bar.GetItemRect(1, &r1);
    bar.GetItemRect(2, &r2);
    EXPECT_LE(r0.right, r1.left);
    EXPECT_LE(r1.right, r2.left);
    EXPECT_GT(r1.right - r1.left, r2.right - r2.left);
    // There is still free room at the right, which is what the stretched pane takes up below.
    EXPECT_LT(r2.right, 400);

    // Stretch: the first pane takes the room left over.
    bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 0);
    RECT s2;
    bar.GetItemRect(2, &s2);
    // The last pane now ends within 5 pixels of the right edge at 400, but is no wider than
    // before: only the first pane grew.
    EXPECT_GE(s2.right, 395);
    EXPECT_EQ(s2.right - s2.left, r2.right - r2.left);
    UINT id = 0, style = 0;
    int width = 0;
    // Setting a pane's info replaces id, style and width together, so the first two are read here
    // to be passed back unchanged.
    bar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, UINT(IDS_PANE_WIDE));
    bar.SetPaneInfo(1, id, style, width * 2);
    RECT w1;
    bar.GetItemRect(1, &w1);
    // Doubling the width has to add exactly the old width. Subtracting the two rectangles cancels
    // whatever a pane adds around its text. r1 dates from before the stretch, which leaves this
    // pane's own width alone.
    EXPECT_EQ(w1.right - w1.left - (r1.right - r1.left), width);

    // The message interface answers for the same panes.
    int rights[3] = {};
    EXPECT_EQ(bar.SendMessage(SB_GETPARTS, 3, LPARAM(rights)), 3);
    // s2 was read before pane 1 was widened and still holds, because the stretched first pane
    // gives up the room and the last pane stays where it was.
    EXPECT_EQ(rights[2], s2.right);
    RECT viaMessage{};
    EXPECT_TRUE(bar.SendMessage(SB_GETRECT, 1, LPARAM(&viaMessage)));
    EXPECT_EQ(viaMessage.left, w1.left);
    char text[16] = {};
    // The low word is the length of the text, 1 for "N".
    EXPECT_EQ(LOWORD(bar.SendMessage(SB_GETTEXT, 2, LPARAM(text))), 1);
    EXPECT_STREQ(text, "N");
}

TEST(StatusBar, IdleUpdateAsksTheOwnerForEachPane) {
    UpdatingParent frame;
    frame.MoveWindow(0, 0, 300, 200);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {ID_SEPARATOR, IDS_PANE_WIDE, IDS_PANE_NARROW};
    bar.SetIndicators(ids, 3);
    // Sent by hand, so the test need not wait for an idle moment. TRUE asks for panes without a
    // handler to be disabled.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(bar.GetPaneText(1).StdString(), "updated");
    EXPECT_FALSE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    // No handler for the narrow pane: disabled.
    EXPECT_TRUE(bar.GetPaneStyle(2) & SBPS_DISABLED);
    // The separator pane stays enabled although the update ran with TRUE.
    EXPECT_FALSE(bar.GetPaneStyle(0) & SBPS_DISABLED);
}

}  // namespace
}  // namespace kovanta::test
