// The toolkit's edit and the rounded text display: the numbers-only filter and what leaving
// the edit makes of its text, the colours the parent's colour messages get, the click that
// neither focuses nor moves the caret, the context-menu switch, and the rounded display's
// shape, edit placement and fill.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <string>

#include "platform/gdi/dc.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/advedit.h"
#include "uikit/base/programkind.h"
#include "uikit/numberfilter.h"
#include "uikit/editcustom.h"

namespace {

using kovanta::test::RecorderWnd;
using kovanta::test::RepaintedImage;

// ES_AUTOHSCROLL matters to the typing tests: without it an edit takes no more characters than fit
// its width, so the width and not the filter could cut the text.
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;

// The defaults describe a whole number that may carry a sign, so a row with {} tests that field.
// The rows fill the members by position: {true, false, false} keeps the filter but forbids the
// minus.
struct Options {
    bool numbersOnly = true;
    bool minus = true;
    bool decimalPoint = false;
};

// An edit in a parent that records the context-menu requests that reach it.
class AdvEditTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Make(300, 100));
        ASSERT_TRUE(edit_.Create(kEditStyle, RECT{10, 10, 210, 34}, &parent_, 7));
    }
    // Writes the switches straight into the existing edit, so a test can change them between rows
    // without creating the window again.
    void Apply(const Options& o) {
        edit_.m_bNumbersOnly = o.numbersOnly;
        edit_.m_bAllowMinus = o.minus;
        edit_.m_bAllowDecimalPoint = o.decimalPoint;
    }
    // Sends each byte as its own WM_CHAR and waits for it to be handled, so the text can be read
    // right after. The unsigned char keeps bytes above 127 from turning into huge values when they
    // widen to WPARAM.
    void Type(const std::string& keys) {
        for (unsigned char c : keys) edit_.SendMessage(WM_CHAR, c, 1);
    }
    std::string Text() const { return edit_.GetWindowText(); }

    RecorderWnd parent_{{WM_CONTEXTMENU}};
    CAdvEdit edit_;
};

// A refused character is dropped alone and typing goes on: of "1.2.3" the second point is lost and
// the 3 still goes in, which gives "1.23". One edit serves all rows, so each row sets options,
// text and selection anew.
TEST_F(AdvEditTest, TypedCharactersPassTheFilter) {
    struct Case {
        const char* name;
        Options options;
        const char* text;  // the text before typing
        // Equal values place a caret, different ones select: 1, 1 stands behind the first
        // character, 0, 1 covers it.
        int selFrom, selTo;
        const char* keys;
        const char* expected;
    } cases[] = {
        {"any character without the filter", {false, true, false}, "", 0, 0, "a1-.x", "a1-.x"},
        {"letters dropped", {}, "", 0, 0, "12a3", "123"},
        {"a sign in front", {}, "", 0, 0, "-5", "-5"},
        {"a sign behind the first digit", {}, "5", 1, 1, "-", "5"},
        {"a sign over a selection from the start", {}, "5", 0, 1, "-", "5"},
        {"a sign not allowed", {true, false, false}, "", 0, 0, "-7", "7"},
        {"a second point", {true, true, true}, "", 0, 0, "1.2.3", "1.23"},
        {"no point allowed", {}, "", 0, 0, "1.2", "12"},
        {"backspace is a control character", {}, "123", 3, 3, "\b", "12"},
        {"digits replace a selection", {}, "123", 0, 3, "9", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.options);
        edit_.SetWindowText(c.text);
        // The selection has to come after the text, since setting a text resets it.
        edit_.SetSel(c.selFrom, c.selTo);
        Type(c.keys);
        EXPECT_EQ(Text(), c.expected);
    }
}

// The text is read as a C-style integer when the focus goes: leading blanks and a sign are
// accepted, reading stops at the first other character, and no digits at all give 0. So " +42x"
// becomes "42" and "3.75" becomes "3". Without the filter the text stays as it is.
TEST_F(AdvEditTest, LeavingTheEditKeepsTheNumberItStartsWith) {
    struct Case {
        bool numbersOnly;
        const char* text;
        const char* expected;
    } cases[] = {
        {true, "12a", "12"},
        {true, "abc", "0"},
        {true, "-7", "-7"},
        {true, "", "0"},
        {true, " +42x", "42"},
        {true, "3.75", "3"},
        {true, "99999999999", "2147483647"},  // a 32-bit number saturates
        {true, "-99999999999", "-2147483648"},
        {false, "12a", "12a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Apply({c.numbersOnly, true, false});
        edit_.SetWindowText(c.text);
        // Sent directly, so the edit does its leaving work without having held the focus.
        edit_.SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(Text(), c.expected);
    }
}

// A paste is taken whole or not at all, unlike typing: "42abc" into an empty field leaves it
// empty, where the same keys would leave "42". The text around the caret counts too: ".25" behind
// "1" makes "1.25", but ".2" behind "1.5" would bring a second point and is refused.
TEST_F(AdvEditTest, APasteThatIsNotANumberIsRefused) {
    struct Case {
        Options options;
        const char* text;
        int selFrom, selTo;
        const char* clipboard;
        const char* expected;
    } cases[] = {
        {{}, "", 0, 0, "42", "42"},
        {{}, "", 0, 0, "42abc", ""},
        {{}, "12", 2, 2, "abc", "12"},
        {{}, "", 0, 0, "-5", "-5"},
        {{true, false, false}, "", 0, 0, "-5", ""},  // no sign allowed
        {{}, "15", 1, 1, "-", "15"},                 // a sign inside the number
        {{}, "", 0, 0, "3.5", ""},                   // no point allowed
        {{true, true, true}, "1", 1, 1, ".25", "1.25"},
        {{true, true, true}, "1.5", 3, 3, ".2", "1.5"},
        {{}, "999", 0, 3, "7", "7"},                 // over a selection
        {{false, true, false}, "", 0, 0, "abc", "abc"},  // no filter, no refusal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        Apply(c.options);
        edit_.SetWindowText(c.text);
        edit_.SetSel(c.selFrom, c.selTo);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        edit_.SendMessage(WM_PASTE);
        EXPECT_EQ(Text(), c.expected);
    }
    // Ctrl+V and Shift+Insert come the same way.
    Apply({});
    // Ctrl+V also types the control character 0x16, which must not end up in the text;
    // Shift+Insert types nothing.
    const struct {
        int key;
        Qt::KeyboardModifier modifier;
        const char* text;  // what the key types
    } keys[] = {{Qt::Key_V, Qt::ControlModifier, "\x16"}, {Qt::Key_Insert, Qt::ShiftModifier, nullptr}};
    edit_.SetFocus();
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        edit_.SetWindowText("");
        // If the paste were filtered character by character, "x1" would leave "1"; the empty text
        // shows it was refused as a whole.
        QGuiApplication::clipboard()->setText(QStringLiteral("x1"));
        kovanta::test::QtKey(edit_.m_hWnd, k.key, k.modifier, k.text);
        EXPECT_EQ(Text(), "");
        QGuiApplication::clipboard()->setText(QStringLiteral("17"));
        // The same key with a valid number must paste. This proves that the empty text before came
        // from the refusal and not from a key that did nothing.
        kovanta::test::QtKey(edit_.m_hWnd, k.key, k.modifier, k.text);
        EXPECT_EQ(Text(), "17");
    }
}

// Pictavo's build of the edit: its own filter, and clicks, the cursor and leaving the field as
// in a plain edit.
class PictavoAdvEditTest : public AdvEditTest {
protected:
    // The kind is switched before the base class creates the edit's window. The CAdvEdit object
    // itself is older: it was constructed with the fixture, still under the previous kind.
    void SetUp() override {
        SetProgramKind(ProgramKind::Pictavo);
        AdvEditTest::SetUp();
    }
    // The kind outlives the fixture, so it has to be put back or later tests in the same process
    // would run as Pictavo.
    void TearDown() override { SetProgramKind(ProgramKind::Kovanta); }
};

// Here the place of a character and the digits already present decide as well. With three integer
// digits allowed, typing "34" behind "-12" takes the 3 as third digit and drops the 4, giving
// "-123": the sign does not count. Selected digits do not count either, as they are about to be
// replaced: 9 over the 1 of "123" gives "923".
TEST_F(PictavoAdvEditTest, TypedCharactersKeepTheNumberInItsLimits) {
    struct Case {
        const char* name;
        kovanta::NumberOptions options;
        const char* text;
        int selFrom, selTo;
        const char* keys;
        const char* expected;
    } cases[] = {
        {"a digit behind a zero replaces it", {}, "0", 1, 1, "5", "5"},
        {"a zero behind a zero", {}, "0", 1, 1, "0", "0"},
        {"a point behind a zero", {true, true}, "0", 1, 1, ".", "0."},
        {"zeros behind the sign", {}, "-00", 3, 3, "7", "-7"},
        {"a zero in front of a point stays", {true, true}, ".5", 0, 0, "0", "0.5"},
        {"letters dropped", {}, "", 0, 0, "1a2", "12"},
        {"nothing in front of a sign", {}, "-5", 0, 0, "3", "-5"},
        {"a sign in front", {}, "5", 0, 0, "-", "-5"},
        {"a sign elsewhere", {}, "5", 1, 1, "-", "5"},
        {"a sign not allowed", {false}, "", 0, 0, "-1", "1"},
        {"a second point", {true, true}, "1.5", 3, 3, ".", "1.5"},
        {"three integer digits", {true, false, 3}, "123", 3, 3, "4", "123"},
        {"three integer digits over a selection", {true, false, 3}, "123", 0, 1, "9", "923"},
        {"three digits besides the sign", {true, false, 3}, "-12", 3, 3, "34", "-123"},
        {"decimals after three integer digits", {true, true, 3, 2}, "123.4", 5, 5, "56", "123.45"},
        {"two decimals", {true, true, -1, 2}, "1.25", 4, 4, "9", "1.25"},
        {"backspace", {}, "12", 2, 2, "\b", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Apply knows nothing of the two digit limits, so the fields are set here one by one, and
        // in every row, so that no limit is left over from the row before.
        edit_.m_bNumbersOnly = TRUE;
        edit_.m_bAllowMinus = c.options.minus;
        edit_.m_bAllowDecimalPoint = c.options.point;
        edit_.m_nMaxIntegerDigits = c.options.maxIntegerDigits;
        edit_.m_nMaxDecimalDigits = c.options.maxDecimals;
        edit_.SetWindowText(c.text);
        edit_.SetSel(c.selFrom, c.selTo);
        Type(c.keys);
        EXPECT_EQ(Text(), c.expected);
    }
}

// The counterpart of the two tests above: under the other program kind "12a" would become "12" on
// leaving and the paste of "4x" would be refused.
TEST_F(PictavoAdvEditTest, LeavingTheFieldKeepsItsTextAndPastesAreNotChecked) {
    // The filter is switched on, so the unchanged texts below are not simply those of an
    // unfiltered edit.
    Apply({});
    edit_.SetWindowText("12a");
    edit_.SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(Text(), "12a");
    edit_.SetWindowText("");
    QGuiApplication::clipboard()->setText(QStringLiteral("4x"));
    edit_.SendMessage(WM_PASTE);
    EXPECT_EQ(Text(), "4x");
    // A click puts the caret where it lands, as in a plain edit.
    edit_.SetWindowText("12345");
    // The caret starts at 0, so the 5 found below can only come from the click.
    edit_.SetSel(0, 0);
    // The edit is 200 pixels wide, so x = 190 lies well behind the five digits and the caret lands
    // at the end of the text.
    edit_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 12));
    edit_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(190, 12));
    int from = 0, to = 0;
    edit_.GetSel(from, to);
    EXPECT_EQ(from, 5);
}

// An edit does not choose its colours alone: its parent is asked by message and answers by setting
// the colours of the device context and returning a background brush. The parent here is a plain
// recorder, so the answer has to come from the edit's own settings.
TEST_F(AdvEditTest, TheParentsColourMessagesGiveTheEditsColours) {
    edit_.SetTextColor(0xCC9966);
    edit_.SetBkColor(0xF0F0F0);
    EXPECT_EQ(edit_.GetBkColor(), COLORREF(0xF0F0F0));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // An edit that is read-only or disabled asks with the static message, so both have to give the
    // same colours.
    for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
        SCOPED_TRACE(message);
        // Black on white again before each message, or the colours left by the first would pass
        // for an answer to the second.
        dc.SetTextColor(0);
        dc.SetBkColor(0xFFFFFF);
        const LRESULT brush = parent_.SendMessage(message, WPARAM(dc.m_hDC), LPARAM(edit_.m_hWnd));
        ASSERT_NE(brush, 0);
        LOGBRUSH logBrush{};
        ASSERT_NE(::GetObject(reinterpret_cast<HBRUSH>(brush), sizeof logBrush, &logBrush), 0);
        EXPECT_EQ(logBrush.lbColor, COLORREF(0xF0F0F0));
        EXPECT_EQ(dc.GetTextColor(), COLORREF(0xCC9966));
        EXPECT_EQ(dc.GetBkColor(), COLORREF(0xF0F0F0));
    }
    // Another control's message is the parent's own business.
    CEdit other;
    ASSERT_TRUE(other.Create(kEditStyle, RECT{10, 50, 210, 74}, &parent_, 8));
    // A colour used nowhere else in the test, so any change to the device context would show.
    dc.SetTextColor(0x123456);
    parent_.SendMessage(WM_CTLCOLOREDIT, WPARAM(dc.m_hDC), LPARAM(other.m_hWnd));
    EXPECT_EQ(dc.GetTextColor(), COLORREF(0x123456));
    // Once the edit is gone its colours go with it.
    const HWND gone = edit_.m_hWnd;
    // The handle was copied beforehand because the window object loses it here.
    edit_.DestroyWindow();
    EXPECT_EQ(parent_.SendMessage(WM_CTLCOLOREDIT, WPARAM(dc.m_hDC), LPARAM(gone)), 0);
    EXPECT_EQ(dc.GetTextColor(), COLORREF(0x123456));
}

// COLORREF keeps red in its lowest byte, QImage in its third: the text colour 0x0000FF is
// therefore looked for as 0xFF0000 below, while green reads the same in both.
TEST_F(AdvEditTest, PaintsInItsColoursAndItsSemiBoldFont) {
    edit_.SetTextColor(0x0000FF);
    edit_.SetBkColor(0x00FF00);
    edit_.SetWindowText("MMMM");
    const QImage image = RepaintedImage(edit_);
    ASSERT_FALSE(image.isNull());
    // Near the right edge, beyond the four letters, where just the background shows.
    EXPECT_EQ(image.pixel(image.width() - 3, 3) & 0xFFFFFF, 0x00FF00u);
    // One pixel of pure red is enough; smoothed letter edges are mixed with the green and would
    // not match.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() / 2 && !red; ++x)
            red = (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(red) << "no text in the text colour";
    const auto font = reinterpret_cast<HFONT>(edit_.SendMessage(WM_GETFONT));
    ASSERT_NE(font, nullptr);
    LOGFONT logFont{};
    ASSERT_NE(::GetObject(font, sizeof logFont, &logFont), 0);
    EXPECT_EQ(logFont.lfHeight, 16);
    EXPECT_EQ(logFont.lfWeight, 600);
}

TEST_F(AdvEditTest, AClickNeitherFocusesNorMovesTheCaret) {
    edit_.SetWindowText("12345");
    edit_.SetSel(0, 0);
    // Gives the focus a known place outside the edit, so that the check after the click means
    // something.
    parent_.SetFocus();
    edit_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
    edit_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 10));
    EXPECT_NE(::GetFocus(), edit_.m_hWnd);
    // EM_GETSEL packs the start into the low word and the end into the high word, so 0 means a
    // caret still in front of the first digit.
    EXPECT_EQ(edit_.SendMessage(EM_GETSEL), 0);
    // Nor does it choose a cursor of its own.
    EXPECT_EQ(edit_.SendMessage(WM_SETCURSOR, WPARAM(edit_.m_hWnd), MAKELPARAM(HTCLIENT, 0)), 0);
}

TEST_F(AdvEditTest, TheContextMenuSwitch) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        // Forgets what earlier rounds recorded, since the check counts messages.
        parent_.received.clear();
        edit_.m_bAllowContextMenu = allowed;
        edit_.SendMessage(WM_CONTEXTMENU, WPARAM(edit_.m_hWnd), MAKELPARAM(20, 20));
        // The default handling of an edit without a menu of its own asks its parent.
        EXPECT_EQ(parent_.received.size(), allowed ? 1u : 0u);
    }
    // The right button's release opens nothing either way.
    parent_.received.clear();
    edit_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
    EXPECT_TRUE(parent_.received.empty());
}

// The rounded display at each size: the edit part keeps 10 pixels left and right and 1 above
// and below, the corners are cut by a 20 x 20 ellipse, and the body shows the edit's
// background colour.
class EditCustomTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Make(400, 200));
        ASSERT_TRUE(box_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{5, 10, 245, 30},
                                &parent_, 1008));
    }

    RecorderWnd parent_{{}};
    CEditCustom box_;
};

TEST_F(EditCustomTest, ShapeAndEditFollowTheSize) {
    CEditCustom& box = box_;
    CAdvEdit& edit = box.GetEdit();
    EXPECT_EQ(edit.m_hWnd, nullptr);  // nothing before Init
    // Init creates the edit's window inside an object that already exists, so the reference taken
    // before it stays good.
    ASSERT_TRUE(box.Init());
    EXPECT_EQ(edit.GetDlgCtrlID(), int(CEditCustom::kEditId));
    EXPECT_EQ(edit.GetStyle() & (WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL),
              DWORD(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL));
    EXPECT_EQ(edit.GetBkColor(), COLORREF(0xFFFFFF));
    struct Case {
        int w, h;
    } cases[] = {{240, 20}, {300, 40}, {60, 24}};
    // The first size is the one SetUp gave the box; the next two widen and narrow it, and both
    // shape and edit have to follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        box.MoveWindow(5, 10, c.w, c.h);
        RECT e;
        edit.GetWindowRect(&e);
        // GetWindowRect answers in screen coordinates; the margins are measured from the box's own
        // corner. At 300 x 40 the edit must span 10 to 290 and 1 to 39.
        box.ScreenToClient(&e);
        EXPECT_EQ(e.left, 10);
        EXPECT_EQ(e.top, 1);
        EXPECT_EQ(e.right, c.w - 10);
        EXPECT_EQ(e.bottom, c.h - 1);
        const QRegion shape = kovanta::ui::WindowWidget(box.m_hWnd)->mask();
        for (QPoint inside : {QPoint(c.w / 2, 0), QPoint(c.w / 2, c.h - 1), QPoint(0, c.h / 2),
                              QPoint(c.w - 1, c.h / 2), QPoint(10, c.h / 2)})
            EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
        // The point (2, 2) tests the curve itself: its centre lies about 10.6 pixels from the
        // middle of the corner circle at (10, 10), just beyond the radius of 10.
        for (QPoint corner : {QPoint(0, 0), QPoint(c.w - 1, 0), QPoint(0, c.h - 1),
                              QPoint(c.w - 1, c.h - 1), QPoint(2, 2)})
            EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    }
    edit.SetBkColor(0x80FF80);
    const QImage image = RepaintedImage(box);
    ASSERT_FALSE(image.isNull());
    // Both points lie in the 10-pixel strips beside the edit, so they show the box's own fill, and
    // at half height they are clear of the cut corners.
    EXPECT_EQ(image.pixel(4, image.height() / 2) & 0xFFFFFF, 0x80FF80u);
    EXPECT_EQ(image.pixel(image.width() - 4, image.height() / 2) & 0xFFFFFF, 0x80FF80u);
}

TEST_F(EditCustomTest, TheEditPartWritesInItsColours) {
    CEditCustom& box = box_;
    ASSERT_TRUE(box.Init());
    box.GetEdit().SetTextColor(0xCC9966);
    box.GetEdit().SetBkColor(0xF0F0F0);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // The read-only edit asks its parent, the display, for the colours of a static.
    const LRESULT brush =
        box.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(box.GetEdit().m_hWnd));
    ASSERT_NE(brush, 0);
    // A new device context writes black on white, so both colours must have been set by the
    // message.
    EXPECT_EQ(dc.GetTextColor(), COLORREF(0xCC9966));
    EXPECT_EQ(dc.GetBkColor(), COLORREF(0xF0F0F0));
    // So the read-only edit paints in the colour it was given, not as a plain read-only edit.
    box.GetEdit().SetBkColor(0x80FF80);
    box.GetEdit().SetWindowText("/home");
    const QImage image = RepaintedImage(box.GetEdit());
    ASSERT_FALSE(image.isNull());
    // Close to the right edge, past the short text, so the pixel is background.
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() / 2) & 0xFFFFFF, 0x80FF80u);
}

}  // namespace
