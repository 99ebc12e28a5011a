// The rich edit control: its formats read back over ranges, appending with and without undo,
// streaming plain text in, wrapping, scrolling from outside, and its notifications, driven by
// messages and by real Qt events; its painting probed in the backing image.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/strformat.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/richeditctrl.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

// A visible top-level window that records what its rich edit tells it: "EN_CHANGE",
// "EN_SELCHANGE 2-5", "EN_LINK WM_LBUTTONUP 4-8", ..., and answers EN_LINK with `linkAnswer`.
class RichParent : public CWnd {
public:
    // The window is made in the constructor, so a test can hand the parent straight to the
    // control's Create. The members are initialised before this body runs, so a message that
    // arrives during creation finds a usable log.
    RichParent() { CreateEx(0, nullptr, "parent", WS_VISIBLE, RECT{0, 0, 320, 240}, nullptr, 0); }
    // Destroyed here rather than in the base class, while this override and the log still exist.
    // The tests declare the edit after the parent, so the edit goes first and can still notify it.
    ~RichParent() override { DestroyWindow(); }

    // Kept in order of arrival, since the tests compare whole sequences. It also collects what
    // setup causes, so a test clears it just before the action it checks.
    Log notes;
    // With 0 the control goes on to handle the mouse message itself. With 1 the press counts as
    // taken and the caret stays where it was.
    LRESULT linkAnswer = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // For WM_COMMAND a nonzero lParam is the window of a control, and only then is the high
        // word of wParam a notification code. Commands from menus and accelerators carry 0 and
        // pass by.
        if (message == WM_COMMAND && lParam) {
            switch (HIWORD(wParam)) {
                case EN_CHANGE:
                    notes.push_back("EN_CHANGE");
                    break;
                case EN_UPDATE:
                    notes.push_back("EN_UPDATE");
                    break;
                case EN_VSCROLL:
                    notes.push_back("EN_VSCROLL");
                    break;
                case EN_SETFOCUS:
                    notes.push_back("EN_SETFOCUS");
                    break;
                case EN_KILLFOCUS:
                    notes.push_back("EN_KILLFOCUS");
                    break;
                default:
                    // A code not named above is logged as a number, so an unexpected notification
                    // still makes the comparison with the expected list fail.
                    notes.push_back(StrFormat("0x%X", unsigned(HIWORD(wParam))));
                    break;
            }
        }
        if (message == WM_NOTIFY) {
            // A WM_NOTIFY record begins with an NMHDR whatever its kind. Its code has to be read
            // first, because it decides which larger record lParam may be cast to.
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == EN_SELCHANGE) {
                const auto* sel = reinterpret_cast<const SELCHANGE*>(lParam);
                // The type is a set of bits: 0 for an empty selection, 1 for text, and 4 added for
                // more than one character. So 2-5 logs as type 5 and 3-4 as type 1.
                notes.push_back(StrFormat("EN_SELCHANGE %d-%d type %u", int(sel->chrg.cpMin),
                                          int(sel->chrg.cpMax), unsigned(sel->seltyp)));
                return 0;
            }
            if (header->code == EN_LINK) {
                const auto* link = reinterpret_cast<const ENLINK*>(lParam);
                const char* name = link->msg == WM_LBUTTONDOWN ? "WM_LBUTTONDOWN"
                                   : link->msg == WM_LBUTTONUP ? "WM_LBUTTONUP"
                                   : link->msg == WM_MOUSEMOVE ? "WM_MOUSEMOVE"
                                   : link->msg == WM_SETCURSOR ? "WM_SETCURSOR"
                                                               : "other";
                notes.push_back(StrFormat("EN_LINK %s %d-%d", name, int(link->chrg.cpMin),
                                          int(link->chrg.cpMax)));
                // Returned directly, without the base class, so that the control receives exactly
                // the answer the test chose.
                return linkAnswer;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // The notes of one kind ("EN_LINK WM_LBUTTONUP").
    Log Only(const std::string& prefix) const {
        Log out;
        // Searching backwards from position 0 can only match at position 0, so this is a test for
        // a prefix. "EN_LINK WM_LBUTTON" picks the notes of both press and release and leaves out
        // those of moves and cursor changes.
        for (const std::string& n : notes)
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        return out;
    }
};

constexpr DWORD kMultiline = WS_CHILD | WS_VISIBLE | ES_MULTILINE;

// Reads the format by selecting the range, so the selection stays at from..to afterwards. The mask
// receives the call's return value, kept apart from cf.dwMask so that a test can compare the two.
// A bit missing from it means the range is mixed in that respect.
CHARFORMAT FormatOfRange(CRichEditCtrl& edit, long from, long to, DWORD* mask) {
    edit.SetSel(from, to);
    CHARFORMAT cf{};
    *mask = edit.GetSelectionCharFormat(cf);
    return cf;
}

// What the toolkit does to switch an effect on or off for what is appended next: read the
// insertion point's format, change the effect, write it back.
void SetInsertionEffect(CRichEditCtrl& edit, DWORD effect, bool on) {
    CHARFORMAT cf{};
    edit.GetSelectionCharFormat(cf);
    // The mask is narrowed to the one effect, so writing back leaves the other attributes alone:
    // switching on the link keeps bold as it was. One value serves as mask and effect because the
    // CFM_ and CFE_ bits for bold, underline and link are equal.
    cf.dwMask = effect;
    cf.dwEffects = on ? (cf.dwEffects | effect) : (cf.dwEffects & ~effect);
    edit.SetSelectionCharFormat(cf);
}
void SetInsertionColour(CRichEditCtrl& edit, COLORREF colour) {
    CHARFORMAT cf{};
    // dwEffects stays zero, which leaves CFE_AUTOCOLOR off. With that effect on, the automatic
    // colour would be used and crTextColor ignored.
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = colour;
    edit.SetSelectionCharFormat(cf);
}
void Append(CRichEditCtrl& edit, const char* text, BOOL canUndo = FALSE) {
    // Moves the caret to the end, so that ReplaceSel inserts there and replaces nothing. The tests
    // set the insertion format just before calling this, so selecting the end again while already
    // there must not drop that pending format.
    edit.SetSel(-1, -1);
    edit.ReplaceSel(text, canUndo);
}

// ---- formats -------------------------------------------------------------------------------

TEST(RichEdit, FormatsAppendedAtTheInsertionPointReadBackOverRanges) {
    RichParent parent;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(kMultiline, RECT{0, 0, 300, 200}, &parent, 5));
    // "A" bold, "B" plain, "Help" a blue underlined link, "more" blue only, "Big" 14 points of
    // Times New Roman.
    SetInsertionEffect(edit, CFE_BOLD, true);
    Append(edit, "A");
    SetInsertionEffect(edit, CFE_BOLD, false);
    Append(edit, "B");
    SetInsertionEffect(edit, CFE_LINK, true);
    SetInsertionEffect(edit, CFE_UNDERLINE, true);
    // A COLORREF holds blue in its highest colour byte, so 0xFF0000 is pure blue, not red.
    SetInsertionColour(edit, 0xFF0000);
    Append(edit, "Help");
    SetInsertionEffect(edit, CFE_LINK, false);
    SetInsertionEffect(edit, CFE_UNDERLINE, false);
    // Only the link and the underline were switched off, so this run keeps the blue set before
    // "Help".
    Append(edit, "more");
    CHARFORMAT big{};
    // Only face and size are written, so "Big" is still blue. The case "sizes differ" relies on
    // this when it expects one colour across "more" and "Big".
    big.dwMask = CFM_FACE | CFM_SIZE;
    // Heights are in twips, twenty to a point: 14 points are 280, the number expected in the "face
    // and size" case.
    big.yHeight = 14 * 20;
    std::strcpy(big.szFaceName, "Times New Roman");
    edit.SetSelectionCharFormat(big);
    Append(edit, "Big");
    // The ranges below are offsets into this text: "A" is 0-1, "B" 1-2, "Help" 2-6, "more" 6-10
    // and "Big" 10-13. If it differs, no case means anything, so the test stops here.
    ASSERT_EQ(edit.GetWindowText(), "ABHelpmoreBig");

    struct Case {
        const char* name;
        long from, to;
        DWORD uniform;     // mask bits that must be reported
        DWORD mixed;       // mask bits that must be missing
        DWORD effects;     // effects (of the uniform bits) that must be on
        DWORD effectsOff;  // ... and off
        COLORREF colour;   // when CFM_COLOR is uniform and the colour is not automatic
        LONG twips;        // when nonzero
        const char* face;  // when given
    };
    // Each range is checked both ways: attributes its characters share must be in the mask, those
    // they differ in must be missing. For 0-2, "A" is bold and "B" is not, so CFM_BOLD has to be
    // absent while colour, size and face are reported.
    const Case cases[] = {
        {"bold A", 0, 1, CFM_BOLD | CFM_LINK, 0, CFE_BOLD | CFE_AUTOCOLOR, CFE_LINK, 0, 0, nullptr},
        {"plain B", 1, 2, CFM_BOLD | CFM_COLOR, 0, CFE_AUTOCOLOR, CFE_BOLD, 0, 0, nullptr},
        {"A and B differ in weight only", 0, 2, CFM_COLOR | CFM_SIZE | CFM_FACE, CFM_BOLD,
         CFE_AUTOCOLOR, 0, 0, 0, nullptr},
        {"the link", 2, 6, CFM_LINK | CFM_UNDERLINE | CFM_COLOR, 0, CFE_LINK | CFE_UNDERLINE,
         CFE_AUTOCOLOR | CFE_BOLD, 0xFF0000, 0, nullptr},
        {"blue after the link", 6, 10, CFM_LINK | CFM_UNDERLINE | CFM_COLOR, 0, 0,
         CFE_LINK | CFE_UNDERLINE | CFE_AUTOCOLOR, 0xFF0000, 0, nullptr},
        {"link and more agree on colour only", 2, 10, CFM_COLOR, CFM_LINK | CFM_UNDERLINE, 0,
         CFE_AUTOCOLOR, 0xFF0000, 0, nullptr},
        {"face and size", 10, 13, CFM_FACE | CFM_SIZE, 0, 0, 0, 0xFF0000, 280, "Times New Roman"},
        {"sizes differ", 9, 11, CFM_COLOR, CFM_FACE | CFM_SIZE, 0, 0, 0xFF0000, 0, nullptr},
        {"one character's format at an empty selection is the one before it", 1, 1,
         CFM_BOLD | CFM_COLOR, 0, CFE_BOLD | CFE_AUTOCOLOR, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD mask = 0;
        const CHARFORMAT cf = FormatOfRange(edit, c.from, c.to, &mask);
        EXPECT_EQ(mask, cf.dwMask);
        EXPECT_EQ(mask & c.uniform, c.uniform);
        EXPECT_EQ(mask & c.mixed, 0u);
        EXPECT_EQ(cf.dwEffects & c.effects, c.effects);
        EXPECT_EQ(cf.dwEffects & c.effectsOff, 0u);
        // Zero stands for "not checked" in the colour, size and face columns, so a case cannot ask
        // for black here. Black text appears in the table as CFE_AUTOCOLOR instead.
        if (c.colour && (mask & CFM_COLOR)) {
            EXPECT_EQ(cf.crTextColor, c.colour);
        }
        if (c.twips) {
            EXPECT_EQ(cf.yHeight, c.twips);
        }
        if (c.face) {
            EXPECT_STREQ(cf.szFaceName, c.face);
        }
    }
}

TEST(RichEdit, DefaultFormatFontAndFaceNames) {
    RichParent parent;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(kMultiline, RECT{0, 0, 300, 100}, &parent, 5));
    // WM_SETFONT gives the default format and all the text its face and size.
    edit.SetWindowText("text");
    LOGFONT lf{};
    // A negative height is the character height in pixels, without the leading. At 15 twips a
    // pixel the 20 pixels read back as 300 twips, which is 15 points.
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Courier New");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    // Sent after the text was set, so that both effects can be checked: the default format
    // changes, and so do the four characters already there.
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), TRUE);
    CHARFORMAT cf{};
    EXPECT_EQ(edit.GetDefaultCharFormat(cf) & (CFM_FACE | CFM_SIZE), CFM_FACE | CFM_SIZE);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    EXPECT_EQ(cf.yHeight, 20 * 15);
    DWORD mask = 0;
    cf = FormatOfRange(edit, 0, 4, &mask);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    // A face name of more than 31 bytes is cut at a character boundary; a record of another
    // size is refused.
    CHARFORMAT longFace{};
    // The message is sent directly here, so the test fills in the record's size itself. The
    // control goes by this field, as the refusal at the end of the test shows.
    longFace.cbSize = sizeof longFace;
    longFace.dwMask = CFM_FACE;
    const std::string name = std::string(30, 'x') + "\xC3\xA9" + "yz";  // "é" across byte 31
    // Copies 31 bytes: thirty x and the first byte of the "é". The last byte of the field stays
    // zero from the initialisation and ends the string. The control then has to drop the half
    // character, which leaves the thirty x.
    std::memcpy(longFace.szFaceName, name.data(), sizeof longFace.szFaceName - 1);
    edit.SetSel(0, 2);
    EXPECT_TRUE(
        edit.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&longFace)));
    cf = FormatOfRange(edit, 0, 2, &mask);
    EXPECT_EQ(std::string(cf.szFaceName), std::string(30, 'x'));
    // A copy of the record that was just accepted, with only the size changed, so the size alone
    // can be the reason for the refusal.
    CHARFORMAT wrongSize = longFace;
    wrongSize.cbSize = sizeof wrongSize + 24;
    EXPECT_EQ(
        edit.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&wrongSize)), 0);
}

TEST(RichEdit, ColoursAndBackgroundArePainted) {
    RichParent parent;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(kMultiline, RECT{0, 0, 200, 60}, &parent, 5));
    SetInsertionColour(edit, RGB(0, 0, 255));
    Append(edit, "Blue words here");
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // The call returns the colour that was in force before it. The first call therefore gives the
    // system's window colour, and the later one gives the 0xF0F0F0 set here. With TRUE the control
    // goes back to the system colour and the second argument does not count.
    EXPECT_EQ(edit.SetBackgroundColor(FALSE, 0xF0F0F0), window);
    QImage image = RepaintedImage(edit);
    // This point is near the lower right corner, clear of the single line of text, so it shows
    // plain background.
    EXPECT_EQ(PixelAt(image, 190, 50), RgbOf(0xF0F0F0));
    int blue = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits are loose because smoothed glyph edges blend with the background. Enough
            // clearly blue pixels are wanted, not an exact shade.
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(edit.SetBackgroundColor(TRUE, 0), 0xF0F0F0u);
    image = RepaintedImage(edit);
    EXPECT_EQ(PixelAt(image, 190, 50), RgbOf(window));
}

// A tab stop set over the selected paragraphs puts what follows the tab of every line at one
// place, however wide the text before it; without it the lines' default stops differ.
TEST(RichEdit, TabStopsLineUpWhatFollowsTheTab) {
    RichParent parent;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(kMultiline, RECT{0, 0, 300, 80}, &parent, 5));
    Append(edit, "a\tWW\r\nmuch longer label\tWW");
    // The rightmost dark pixel of each line of text, top to bottom.
    auto lineEnds = [&] {
        // Repainted on each call, so the same lambda measures the picture before and after the tab
        // stop is set.
        const QImage image = RepaintedImage(edit);
        std::vector<int> ends;
        bool inLine = false;
        for (int y = 0; y < image.height(); ++y) {
            int right = -1;
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) right = x;
            // Rows with dark pixels that follow each other belong to one line of text, and an
            // empty row ends it. The first dark row of a band adds an entry and the later ones
            // only widen it, so two lines of text give two entries.
            if (right >= 0 && !inLine) ends.push_back(right);
            if (right >= 0) ends.back() = std::max(ends.back(), right);
            inLine = right >= 0;
        }
        return ends;
    };
    const std::vector<int> before = lineEnds();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before[0], before[1]);
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    para.dwMask = PFM_TABSTOPS;
    para.cTabCount = 1;
    // Tab positions are in twips: 200 pixels at 15 twips each are 3000. The text after the tab
    // starts there, so its rightmost ink must lie beyond pixel 200.
    para.rgxTabs[0] = 200 * 15;
    // Paragraph formats go to the selected paragraphs, so both have to be selected for their tabs
    // to agree.
    edit.SetSel(0, -1);
    EXPECT_TRUE(edit.SetParaFormat(para));
    const std::vector<int> after = lineEnds();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], after[1]);
    EXPECT_GT(after[0], 200);
    para.cbSize = 0;
    EXPECT_FALSE(edit.SetParaFormat(para));
}

// ---- text, undo and streams ----------------------------------------------------------------

TEST(RichEdit, AppendingWithoutUndoEmptiesTheHistory) {
    struct Case {
        const char* name;
        std::vector<BOOL> undoable;  // appends of "1", "2", ... with this flag each
        bool canUndo;
        const char* afterUndo;
    };
    const Case cases[] = {
        {"an undoable append undoes", {TRUE}, true, "abc"},
        {"an append without undo cannot be undone", {FALSE}, false, "abc1"},
        {"one without undo forgets those before", {TRUE, FALSE}, false, "abc12"},
        {"one with undo after one without undoes alone", {FALSE, TRUE}, true, "abc1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(kMultiline, RECT{0, 0, 200, 60}, &parent, 5));
        // Setting the whole text leaves nothing to undo, so whatever the history holds later comes
        // from the appends alone.
        edit.SetWindowText("abc");
        EXPECT_FALSE(edit.CanUndo());
        char digit[2] = "1";
        for (const BOOL undoable : c.undoable) {
            // The digit counts up after each append, so the final text shows which ones remain.
            // With {FALSE, TRUE} the text becomes "abc12", and one undo takes back only the "2".
            Append(edit, digit, undoable);
            ++digit[0];
        }
        EXPECT_EQ(bool(edit.CanUndo()), c.canUndo);
        // With an empty history Undo reports failure and leaves the text alone, which is why the
        // cases that cannot undo expect their full text.
        EXPECT_EQ(bool(edit.Undo()), c.canUndo);
        EXPECT_EQ(edit.GetWindowText(), c.afterUndo);
    }
}

TEST(RichEdit, TextAndLineBreaksByClassName) {
    RichParent parent;
    // Made by class name in any case, as dialog templates do; the window's text is its start.
    kovanta::ui::RegisterControlClasses();
    HWND hwnd = ::CreateWindowEx(0, "RICHEDIT20A", "one\ntwo\r\nthree\rfour", kMultiline, 0, 0, 200,
                                 100, parent.m_hWnd, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    CWnd* edit = CWnd::FromHandle(hwnd);
    // A lone \n, a \r\n and a lone \r in the source each become one paragraph break, and each
    // reads back as \r\n. The length checked next counts both bytes of it, 21 in all, while
    // character positions count a break once.
    const std::string expected = "one\r\ntwo\r\nthree\r\nfour";
    EXPECT_EQ(edit->GetWindowText(), expected);
    EXPECT_EQ(edit->GetWindowTextLength(), int(expected.size()));
    EXPECT_EQ(edit->SendMessage(EM_GETLINECOUNT), 4);
    // A paragraph break counts as one character.
    EXPECT_EQ(edit->SendMessage(EM_LINEINDEX, 2), 8);
    EXPECT_EQ(edit->SendMessage(EM_EXLINEFROMCHAR, 0, 9), 2);
    // A buffer too small for the text gets what fits, never half a character.
    edit->SetWindowText("\xC3\xA9t\xC3\xA9");
    // Size 3 leaves two bytes for text and one for the terminating zero, so only the first "é"
    // fits. The filler differs from zero, so the terminator must really have been written.
    char small[3] = {'?', '?', '?'};
    EXPECT_EQ(edit->SendMessage(WM_GETTEXT, 3, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "\xC3\xA9");
}

// A stream over a string that hands out at most `chunk` bytes a call, or fails with `error`
// after `failAfter` calls.
struct StringStream {
    std::string text;
    std::size_t at = 0;
    // Small, so that one stream takes many calls and the control has to join the pieces itself.
    LONG chunk = 7;
    int calls = 0;
    // The count starts at 0 and only grows, so -1 never matches and the stream does not fail.
    int failAfter = -1;
    DWORD error = 0;

    static DWORD Read(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
        // The cookie is the address of the StringStream itself, so that object has to outlive the
        // StreamIn call that uses it.
        auto* s = reinterpret_cast<StringStream*>(cookie);
        // Compares the number of calls already made, then counts this one. With failAfter 2 the
        // first two calls deliver data, and the third returns the error without touching the
        // buffer or *got.
        if (s->calls++ == s->failAfter) return s->error;
        // The smallest of three limits: the room in the buffer, the chunk and the bytes left. The
        // position never passes the end, so the subtraction cannot wrap. Once the text is used up
        // the result is 0 bytes, which with a return of 0 tells the control that the stream has
        // ended.
        const std::size_t n = std::min<std::size_t>(
            {std::size_t(size), std::size_t(s->chunk), s->text.size() - s->at});
        std::memcpy(buffer, s->text.data() + s->at, n);
        s->at += n;
        *got = LONG(n);
        return 0;
    }
};

TEST(RichEdit, StreamsInPlainTextWithLongLinesAndWrapsThem) {
    std::string longLine;
    for (int i = 0; i < 600; ++i) longLine += "word\xC3\xA9 ";  // 6 characters, 7 bytes each
    // The text is 7 + 4200 + 9 bytes. In chunks of 7 the "first" line and each word fill whole
    // calls, but "\nlast " takes 6 bytes and leaves room for only the first byte of the "€". Its
    // other two bytes come with the next call, so the control must join a character split between
    // reads.
    const std::string text = "first\r\n" + longLine + "\nlast \xE2\x82\xAC";
    struct Case {
        const char* name;
        LONG lineWidth;  // EM_SETTARGETDEVICE
        int minLines;
        int maxLines;
    };
    // Width 0 wraps at the window, 1 switches wrapping off, and a larger value is a line width in
    // twips. Unwrapped, the three paragraphs are exactly three lines. The other limits are wide
    // because the counts depend on the font.
    const Case cases[] = {
        {"wrapped at the window's width", 0, 40, 400},
        {"not wrapped", 1, 3, 3},
        {"wrapped at 1500 twips (100 pixels)", 1500, 120, 1200},
    };
    // Set by the first case and compared in the last, so the order of the cases matters: 100
    // pixels are narrower than the window and must give more lines.
    int atWindow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(kMultiline | WS_VSCROLL, RECT{0, 0, 300, 100}, &parent, 5));
        edit.SetTargetDevice(nullptr, c.lineWidth);
        StringStream source{text};
        // The error field starts at 99, so the zero expected afterwards shows that StreamIn wrote
        // it.
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 99, &StringStream::Read};
        // Characters: "first", a break, the long line, a break, "last €".
        EXPECT_EQ(edit.StreamIn(SF_TEXT, stream), long(5 + 1 + 600 * 6 + 1 + 6));
        EXPECT_EQ(stream.dwError, 0u);
        EXPECT_EQ(edit.GetWindowText(), "first\r\n" + longLine + "\r\nlast \xE2\x82\xAC");
        const int lines = edit.GetLineCount();
        EXPECT_GE(lines, c.minLines);
        EXPECT_LE(lines, c.maxLines);
        if (c.lineWidth == 0) atWindow = lines;
        if (c.lineWidth == 1500) {
            EXPECT_GT(lines, atWindow);
        }
        // Streaming leaves nothing to undo and the view at the start.
        EXPECT_FALSE(edit.CanUndo());
        EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    }
}

TEST(RichEdit, StreamErrorsKeepWhatWasRead) {
    RichParent parent;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(kMultiline, RECT{0, 0, 300, 100}, &parent, 5));
    StringStream source{"abcdefghijklmnop"};
    source.chunk = 4;
    // Two calls of 4 bytes deliver "abcdefgh", then the third fails with 5. The 8 characters read
    // stay in the control and are the return value, while the error comes back in the stream
    // record.
    source.failAfter = 2;
    source.error = 5;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &StringStream::Read};
    EXPECT_EQ(edit.StreamIn(SF_TEXT, stream), 8);
    EXPECT_EQ(stream.dwError, 5u);
    EXPECT_EQ(edit.GetWindowText(), "abcdefgh");
    // Only plain text streams in.
    StringStream rtf{"{\\rtf1 x}"};
    EDITSTREAM rtfStream{reinterpret_cast<DWORD_PTR>(&rtf), 0, &StringStream::Read};
    EXPECT_EQ(edit.StreamIn(SF_RTF, rtfStream), 0);
    EXPECT_EQ(edit.GetWindowText(), "abcdefgh");
    // Streaming into the selection replaces it only.
    edit.SetSel(2, 4);
    StringStream part{"XY"};
    EDITSTREAM partStream{reinterpret_cast<DWORD_PTR>(&part), 0, &StringStream::Read};
    // The result counts the characters streamed in, not the length of the text. "cd" gives way to
    // "XY" and the rest stays.
    EXPECT_EQ(edit.StreamIn(SF_TEXT | SFF_SELECTION, partStream), 2);
    EXPECT_EQ(edit.GetWindowText(), "abXYefgh");
}

// ---- selection, scrolling and their notifications ------------------------------------------

std::string Paragraphs(int count) {
    std::string text;
    // Up to ten lines, each is "Line ", one digit and a break, 7 characters. Ten make 70, the end
    // position the tests expect. The last break leaves an empty line, where the caret stands at
    // 70.
    for (int i = 0; i < count; ++i) text += StrFormat("Line %d\n", i);
    return text;
}

TEST(RichEdit, SelectionScrollAndChangeNotificationsFollowTheEventMask) {
    struct Case {
        const char* name;
        DWORD mask;
        std::function<void(CRichEditCtrl&)> act;
        Log notes;
        long selFrom, selTo;  // afterwards
    };
    const auto vscroll = [](CRichEditCtrl& e) {
        // The position is in pixels, not lines. 40 is well inside the range of ten lines in a
        // control 60 pixels high.
        e.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40));
    };
    const Case cases[] = {
        {"a selection",
         ENM_SELCHANGE,
         [](CRichEditCtrl& e) { e.SetSel(2, 5); },
         {"EN_SELCHANGE 2-5 type 5"},
         2,
         5},
        {"one character",
         ENM_SELCHANGE,
         [](CRichEditCtrl& e) { e.SetSel(3, 4); },
         {"EN_SELCHANGE 3-4 type 1"},
         3,
         4},
        {"the same selection again tells nothing",
         ENM_SELCHANGE,
         [](CRichEditCtrl& e) { e.SetSel(0, 0); },
         {},
         0,
         0},
        {"0 to -1 selects everything",
         ENM_SELCHANGE,
         [](CRichEditCtrl& e) { e.SetSel(0, -1); },
         {"EN_SELCHANGE 0-70 type 5"},
         0,
         70},
        {"-1 to -1 puts the caret at the end",
         ENM_SELCHANGE,
         [](CRichEditCtrl& e) { e.SetSel(-1, -1); },
         {"EN_SELCHANGE 70-70 type 0"},
         70,
         70},
        {"a negative start ends the selection at its end",
         ENM_SELCHANGE,
         [](CRichEditCtrl& e) {
             // This first selection gives the second call something to end. The negative start
             // drops 2-5 to an empty selection at 5, and the 3 has no effect. Both steps are
             // logged.
             e.SetSel(2, 5);
             e.SetSel(-1, 3);
         },
         {"EN_SELCHANGE 2-5 type 5", "EN_SELCHANGE 5-5 type 0"},
         5,
         5},
        {"no selection notes without the mask",
         ENM_CHANGE,
         [](CRichEditCtrl& e) { e.SetSel(2, 5); },
         {},
         2,
         5},
        {"the scroll bar scrolls and tells", ENM_SCROLL, vscroll, {"EN_VSCROLL"}, 0, 0},
        {"scrolling by message tells nothing",
         ENM_SCROLL,
         [](CRichEditCtrl& e) { e.LineScroll(3); },
         {},
         0,
         0},
        {"a change",
         ENM_CHANGE | ENM_UPDATE,
         [](CRichEditCtrl& e) { e.ReplaceSel("x"); },
         {"EN_UPDATE", "EN_CHANGE"},
         1,
         1},
        {"a change with the change mask only",
         ENM_CHANGE,
         [](CRichEditCtrl& e) { e.SetWindowText("new"); },
         {"EN_CHANGE"},
         0,
         0},
        {"the wheel scrolls and tells",
         ENM_SCROLL,
         [](CRichEditCtrl& e) { e.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA))); },
         {"EN_VSCROLL"},
         0,
         0},
        {"the wheel at the top has nothing to scroll",
         ENM_SCROLL,
         [](CRichEditCtrl& e) { e.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)); },
         {},
         0,
         0},
        {"focus is told whatever the mask",
         ENM_NONE,
         [](CRichEditCtrl& e) { e.SetFocus(); },
         {"EN_SETFOCUS"},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(kMultiline | WS_VSCROLL, RECT{0, 0, 200, 60}, &parent, 5));
        // Ten lines do not fit in 60 pixels, so the scrolling cases have somewhere to go.
        edit.SetWindowText(Paragraphs(10).c_str());  // 10 lines of 7 characters
        edit.SetEventMask(c.mask);
        // Cleared after all the setup and right before the action, so that the list holds only
        // what the action caused.
        parent.notes.clear();
        c.act(edit);
        EXPECT_EQ(parent.notes, c.notes);
        // GetSel gives no negative positions for these selections, so a -2 left in place would
        // show that it wrote nothing.
        long from = -2, to = -2;
        edit.GetSel(from, to);
        EXPECT_EQ(from, c.selFrom);
        EXPECT_EQ(to, c.selTo);
    }
}

TEST(RichEdit, ScrolledFromOutsideWithItsBarShownOnlyWhenNeeded) {
    struct Case {
        const char* name;
        bool bar;       // made with WS_VSCROLL
        bool disabled;  // its bar switched off as skinned bars do
    };
    const Case cases[] = {
        {"with its bar", true, false},
        {"with its bar disabled", true, true},
        {"without a bar", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bar = c.bar;
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(
            edit.Create(kMultiline | (bar ? WS_VSCROLL : 0), RECT{0, 0, 200, 80}, &parent, 5));
        // Done before any text is set, so the bar is already disabled when the text grows past the
        // window. Scrolling and the scroll figures have to work all the same.
        if (c.disabled) ::EnableScrollBar(edit.m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
        edit.SetWindowText("short");
        // The text fits: no bar.
        EXPECT_FALSE(edit.GetStyle() & WS_VSCROLL);
        edit.SetWindowText(Paragraphs(40).c_str());
        // The style bit follows the need for a bar: it was gone for the short text and is back for
        // the long one. A control made without a bar never gains one.
        EXPECT_EQ(bool(edit.GetStyle() & WS_VSCROLL), bar);
        const QImage before = RepaintedImage(edit);
        // What the skinned bar sends: its position in pixels.
        edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60));
        // Reaching the fourth line or a later one after 60 pixels means that the lines are at most
        // 20 pixels high.
        EXPECT_GT(edit.GetFirstVisibleLine(), 2);
        if (bar) {
            // The scroll figures are in pixels too: the position is the 60 just sent, the page is
            // the height of the client area, and the range spans more than three pages.
            SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
            ASSERT_TRUE(edit.GetScrollInfo(SB_VERT, &info));
            EXPECT_EQ(info.nPos, 60);
            RECT client{};
            edit.GetClientRect(&client);
            EXPECT_EQ(int(info.nPage), client.bottom);
            EXPECT_GT(info.nMax, int(info.nPage) * 3);
        }
        // The picture moved up by the scroll: the ink of the first visible line now is where
        // the line 60 pixels lower was.
        const QImage after = RepaintedImage(edit);
        // The control is 80 pixels high, so rows 60 to 79 were the last ones visible before the
        // scroll and must now be rows 0 to 19. The width of 150 leaves out the bar, whose look
        // changes with the position.
        EXPECT_EQ(after.copy(0, 0, 150, 20), before.copy(0, 60, 150, 20));
        // Past the end it stops at the last page; back to the top by lines.
        edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
        const int last = edit.GetFirstVisibleLine();
        // Far beyond forty lines, yet within the 16 bits the message has for a position. The view
        // must stop where SB_BOTTOM put it.
        edit.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30000));
        EXPECT_EQ(edit.GetFirstVisibleLine(), last);
        edit.LineScroll(-edit.GetFirstVisibleLine());
        EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    }
}

// ---- links under the mouse -------------------------------------------------------------------

// The bounds of the blue pixels of a painted control.
QRect BlueBounds(const QImage& image) {
    // Starts out null, and uniting a null rectangle with another gives the other, so the first
    // blue pixel sets the bounds. With no blue pixel the result stays empty, which the caller has
    // to check.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 120 && c.green() < 120) bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

void Click(QWidget* widget, QPointF at) {
    // The position is relative to the widget. The last button argument is the state after the
    // event: the left button is down for the press and nothing is down for the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent runs the handlers before it returns, so the events can live on the stack. Whatever
    // the handlers posted is then delivered by the pump.
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    PumpPending();
}

TEST(RichEdit, ClickOnALinkTellsTheParentTheLinksRange) {
    struct Case {
        const char* name;
        DWORD mask;
        LRESULT answer;
        bool onLink;
        Log links;  // the EN_LINK notes for the button
        bool selectionMoved;
    };
    const Case cases[] = {
        {"a click on the link",
         ENM_LINK,
         0,
         true,
         {"EN_LINK WM_LBUTTONDOWN 4-12", "EN_LINK WM_LBUTTONUP 4-12"},
         true},
        {"a parent that takes the press keeps the caret where it was",
         ENM_LINK,
         1,
         true,
         {"EN_LINK WM_LBUTTONDOWN 4-12", "EN_LINK WM_LBUTTONUP 4-12"},
         false},
        {"a click beside the link", ENM_LINK, 0, false, {}, true},
        {"no link notes without the mask", ENM_NONE, 0, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(kMultiline, RECT{10, 10, 290, 60}, &parent, 5));
        // "See " plain, "Help one" a blue link made of two runs (bold and not), " more" plain.
        Append(edit, "See ");
        SetInsertionEffect(edit, CFE_LINK, true);
        SetInsertionColour(edit, RGB(0, 0, 255));
        SetInsertionEffect(edit, CFE_BOLD, true);
        Append(edit, "Help");
        SetInsertionEffect(edit, CFE_BOLD, false);
        Append(edit, " one");
        SetInsertionEffect(edit, CFE_LINK, false);
        // Back to black, so that the link is the only blue text and its bounds can be found by
        // colour.
        SetInsertionColour(edit, RGB(0, 0, 0));
        Append(edit, " more");
        // The caret starts at 0, away from both places that are clicked, so a click that moves it
        // produces a selection note.
        edit.SetSel(0, 0);
        // Selection notes are on in each case, even the one without link notes, because they show
        // whether the caret moved.
        edit.SetEventMask(c.mask | ENM_SELCHANGE);
        parent.linkAnswer = c.answer;
        PumpPending();
        // The place to click is measured in the painted picture, because the width of the text
        // depends on the font.
        const QRect link = BlueBounds(RepaintedImage(edit));
        ASSERT_FALSE(link.isEmpty());
        parent.notes.clear();
        // Thirty pixels to the right of the last blue pixel, at the same height, is outside the
        // link but still on its line.
        const QPointF at =
            c.onLink ? QPointF(link.center()) : QPointF(link.right() + 30, link.center().y());
        Click(ui::WindowWidget(edit.m_hWnd), at);
        // Only the notes for the button are compared. "See " takes 4 characters and "Help one" 8,
        // so the range is 4-12, although the link consists of a bold run and a plain one.
        Log links = parent.Only("EN_LINK WM_LBUTTON");
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(!parent.Only("EN_SELCHANGE").empty(), c.selectionMoved);
    }
}

TEST(RichEdit, DoubleClickSelectsTheWordAndADragExtendsTheSelection) {
    RichParent parent;
    CRichEditCtrl edit;
    // Read-only, to show that selecting with the mouse does not depend on the text being editable.
    ASSERT_TRUE(edit.Create(kMultiline | ES_READONLY, RECT{0, 0, 300, 60}, &parent, 5));
    edit.SetWindowText("Hello world again");
    long from = -1, to = -1;
    // The point lies inside "Hello". The selection 0-5 is the word without the space after it.
    edit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 8));
    edit.GetSel(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
    // A press at the start and a drag to the far right select to the end of the line.
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 8));
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(290, 8));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(290, 8));
    edit.GetSel(from, to);
    EXPECT_EQ(from, 0);
    // The line is 5 + 1 + 5 + 1 + 5 = 17 characters long, and x = 290 is past its last one.
    EXPECT_EQ(to, 17);
    // The control may hold the mouse during a drag, but has to give it back when the button goes
    // up.
    EXPECT_EQ(::GetCapture(), nullptr);
}

// ---- keys, caret and read-only ----------------------------------------------------------------

// A key pressed and let go as a person would, with Shift or Ctrl held around it.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {});

TEST(RichEdit, KeysMoveAndExtendTheSelection) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* name;
        std::vector<Press> keys;
        long from, to;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // In each line the digit is at offset 5 and the break at 6, and the next line starts at 7. So
    // End gives 6, Down 7, and Ctrl+Right from the start gives 5, just past "Line ".
    const Case cases[] = {
        {"down to the next paragraph", {{Qt::Key_Down, none}}, 7, 7},
        {"end of the line", {{Qt::Key_End, none}}, 6, 6},
        {"the end of the text", {{Qt::Key_End, Qt::ControlModifier}}, 70, 70},
        {"Shift extends down", {{Qt::Key_Down, Qt::ShiftModifier}}, 0, 7},
        {"Ctrl+Right goes to the next word", {{Qt::Key_Right, Qt::ControlModifier}}, 5, 5},
        {"right then left",
         {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Left, none}},
         1,
         1},
        {"Left without Shift ends a selection at its start",
         {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Left, none}},
         0,
         0},
        {"Home after End", {{Qt::Key_End, none}, {Qt::Key_Home, none}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(kMultiline | ES_READONLY, RECT{0, 0, 200, 60}, &parent, 5));
        edit.SetWindowText(Paragraphs(10).c_str());
        edit.SetFocus();
        QWidget* widget = ui::WindowWidget(edit.m_hWnd);
        for (const Press& p : c.keys) Key(widget, p.key, p.modifiers);
        long from = -1, to = -1;
        edit.GetSel(from, to);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
    // Page Down moves the caret and the view by a page.
    RichParent parent;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(kMultiline | ES_READONLY, RECT{0, 0, 200, 60}, &parent, 5));
    edit.SetWindowText(Paragraphs(10).c_str());
    edit.SetFocus();
    Key(ui::WindowWidget(edit.m_hWnd), Qt::Key_PageDown, Qt::NoModifier);
    long from = -1, to = -1;
    edit.GetSel(from, to);
    // Two lines of 7 characters make 14, so the caret has moved down at least two lines. The exact
    // page depends on the height of the font.
    EXPECT_GE(to, 14);
    EXPECT_GE(edit.GetFirstVisibleLine(), 2);
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &down);
    QCoreApplication::sendEvent(widget, &up);
    // (The release carries the state before the key went up.)
    for (const auto& [modifier, modifierKey] : {std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                                std::pair{Qt::ControlModifier, Qt::Key_Control}}) {
        // Only a modifier that was held gets its own release; after a plain key nothing more is
        // sent.
        if (!(modifiers & modifier)) continue;
        QKeyEvent release(QEvent::KeyRelease, modifierKey, modifier);
        QCoreApplication::sendEvent(widget, &release);
    }
    PumpPending();
}

TEST(RichEdit, ReadOnlyTakesNoTypingAndShowsNoCaret) {
    // The same steps run for both kinds, so the editable control proves that the caret and the
    // typing would be seen if the read-only one had them.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        RichParent parent;
        CRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(kMultiline | (readOnly ? ES_READONLY : 0), RECT{0, 0, 200, 60},
                                &parent, 5));
        edit.SetFocus();
        PumpPending();
        // The caret of an empty control is the only ink on the screen.
        const QImage image = ShownImageAfterPainting(edit.m_hWnd);
        // Looks at a strip of 6 by 20 pixels in the top left corner, where the caret of an empty
        // control stands. This has to come before the typing, whose letters would leave ink there
        // as well.
        bool ink = false;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 6; ++x) ink = ink || image.pixelColor(x, y).lightness() < 100;
        EXPECT_EQ(ink, !readOnly);
        QWidget* widget = ui::WindowWidget(edit.m_hWnd);
        // The typed letter is passed as the event's text, because the key code names the key and
        // does not tell upper case from lower.
        Key(widget, Qt::Key_H, Qt::NoModifier, "h");
        Key(widget, Qt::Key_I, Qt::NoModifier, "i");
        EXPECT_EQ(edit.GetWindowText(), readOnly ? "" : "hi");
        // Messages change a read-only control all the same.
        edit.SetWindowText("Some text");
        edit.SetSel(0, 0);
        // Shift+End extends from 0 to the end of the line, 9 characters, which gives the copy
        // below something to take. Selecting and copying work in both kinds of control.
        Key(widget, Qt::Key_End, Qt::ShiftModifier);
        // Ctrl+C arrives with the control character 3 as its text, as a real keyboard sends it,
        // and has to act as a copy command.
        Key(widget, Qt::Key_C, Qt::ControlModifier, QString(QChar(0x03)));
        long from = 0, to = 0;
        edit.GetSel(from, to);
        EXPECT_EQ(to, 9);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Some text");
    }
}

}  // namespace
}  // namespace kovanta::test
