// Multi-line edits: where lines wrap (with a fixed-pitch font, so that the break points are
// known), the line and scroll messages, the page keys and the caret kept in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/edit.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

// An edit in a fixed-pitch font whose client area takes exactly `columns` characters per line
// (half a character to spare) and `rows` whole lines.
class FixedEdit {
public:
    FixedEdit(DWORD style, int columns, int rows = 4) {
        // At 15 pixels the face advances a whole 9 pixels per character.
        font_ = ::CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
        HDC dc = kovanta::CreateScreenDC();
        HGDIOBJ old = ::SelectObject(dc, font_);
        SIZE ten{}, eleven{};
        ::GetTextExtentPoint32(dc, "MMMMMMMMMM", 10, &ten);
        ::GetTextExtentPoint32(dc, "MMMMMMMMMMM", 11, &eleven);
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        charWidth = (eleven.cx - ten.cx);
        lineHeight = tm.tmHeight;
        EXPECT_EQ(ten.cx, 10 * charWidth) << "the font is not fixed-pitch";
        // The text area is the client area less a margin of two pixels on each side.
        const int width = 4 + columns * charWidth + charWidth / 2;
        const int height = 4 + rows * lineHeight + lineHeight / 2;
        EXPECT_TRUE(edit.Create(WS_VISIBLE | WS_CHILD | style, RECT{0, 0, width, height}, &parent, 3));
        edit.SendMessage(WM_SETFONT, WPARAM(font_), FALSE);
        // Grow the window by what its scroll bars take from the client area.
        RECT client{};
        edit.GetClientRect(&client);
        edit.MoveWindow(0, 0, width + (width - client.right), height + (height - client.bottom));
        edit.GetClientRect(&client);
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, height);
    }
    ~FixedEdit() {
        edit.DestroyWindow();
        ::DeleteObject(font_);
    }

    int Count() { return int(edit.SendMessage(EM_GETLINECOUNT)); }
    int Index(int line) { return int(edit.SendMessage(EM_LINEINDEX, WPARAM(line))); }
    int LineOf(int pos) { return int(edit.SendMessage(EM_LINEFROMCHAR, WPARAM(pos))); }
    int First() { return int(edit.SendMessage(EM_GETFIRSTVISIBLELINE)); }
    int Caret() {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return end;
    }
    std::vector<int> Starts() {
        std::vector<int> starts;
        for (int i = 0; i < Count(); ++i) starts.push_back(Index(i));
        return starts;
    }

    NotifyParent parent;
    CEdit edit;
    int charWidth = 0;
    int lineHeight = 0;

private:
    HFONT font_ = nullptr;
};

TEST(EditLines, WrapPoints) {
    const DWORD wrap = ES_MULTILINE;
    const struct {
        const char* name;
        DWORD style;
        const char* text;
        std::vector<int> starts;
    } cases[] = {
        {"after the last blank that fits", wrap, "aaaa bbbb cccc", {0, 10}},
        {"a word longer than the line is cut", wrap, "aaaaaaaaaaaaaaa", {0, 10}},
        {"the blanks at the break stay on the line", wrap, "aaaaaaaaa   bbb", {0, 12}},
        {"a line that fits exactly", wrap, "aaaa bbbbb", {0}},
        {"several breaks", wrap, "aa bb cc dd ee ff gg hh ii", {0, 9, 18}},
        {"hard breaks, then wrapping", wrap, "aaaa\r\nbbbb bbbb bbbb", {0, 6, 16}},
        {"an empty last line", wrap, "aaaa\r\n", {0, 6}},
        {"UTF-8 characters are not split", wrap, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", {0, 20}},
        {"ES_AUTOHSCROLL does not wrap", wrap | ES_AUTOHSCROLL, "aaaa bbbb cccc", {0}},
        {"a single-line edit does not wrap", 0, "aaaa bbbb cccc", {0}},
        {"with a vertical scroll bar the client area counts", wrap | WS_VSCROLL, "aaaa bbbb cccc", {0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedEdit e(c.style, 10);
        e.edit.SetWindowText(c.text);
        EXPECT_EQ(e.Starts(), c.starts);
        // A line beyond the last has no start.
        EXPECT_EQ(e.Index(int(c.starts.size())), -1);
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(e.LineOf(c.starts[i]), int(i));
    }
}

TEST(EditLines, RewrapsWhenResized) {
    FixedEdit e(ES_MULTILINE, 10);
    e.edit.SetWindowText("aaaa bbbb cccc dddd");
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 10}));
    RECT r{};
    e.edit.GetWindowRect(&r);
    e.edit.MoveWindow(0, 0, (r.right - r.left) - 5 * e.charWidth, r.bottom - r.top);
    EXPECT_EQ(e.Starts(), (std::vector<int>{0, 5, 10, 15}));
}

TEST(EditLines, CaretAtTheEndOfAWrappedLine) {
    // "aaaa bbbb " and "cccc": offset 10 is both the end of the first line and the start of
    // the second; how the caret got there decides which line shows it.
    const struct {
        const char* name;
        int from;
        UINT key;
        int caret;
        int line;  // EM_LINEFROMCHAR -1
    } cases[] = {
        {"end stays on the wrapped line", 0, VK_END, 10, 0},
        {"home goes to the next line's start", 12, VK_HOME, 10, 1},
        {"down keeps the column", 2, VK_DOWN, 12, 1},
        {"up from the line below", 12, VK_UP, 2, 0},
        {"right from the end goes on", 9, VK_RIGHT, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedEdit e(ES_MULTILINE, 10);
        e.edit.SetWindowText("aaaa bbbb cccc");
        e.edit.SetSel(c.from, c.from);
        e.edit.SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(e.Caret(), c.caret);
        EXPECT_EQ(e.LineOf(-1), c.line);
    }
    // A click right of the first line puts the caret at its end, on that line.
    FixedEdit e(ES_MULTILINE, 10);
    e.edit.SetWindowText("aaaa bbbb cccc");
    e.edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10 * e.charWidth + 4, 3));
    e.edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10 * e.charWidth + 4, 3));
    EXPECT_EQ(e.Caret(), 10);
    EXPECT_EQ(e.LineOf(-1), 0);
}

// Ten hard lines "L0" to "L9", each four bytes with its line break, in an edit that shows three.
std::string TenLines() {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "L" + std::to_string(i) + (i < 9 ? "\r\n" : "");
    return text;
}

TEST(EditLines, PageKeysMoveTheCaretAndTheViewByAPage) {
    const struct {
        const char* name;
        int line;     // the caret starts at column 1 of this line
        int scroll;   // lines scrolled down before the key
        UINT key;
        int toLine;   // where the caret goes (still column 1)
        int first;    // the first visible line afterwards
    } cases[] = {
        {"page down from the top", 0, 0, VK_NEXT, 3, 3},
        {"page down near the end stops at the last line", 8, 0, VK_NEXT, 9, 7},
        {"page up", 9, 0, VK_PRIOR, 6, 4},
        {"page up near the start stops at the first line", 1, 0, VK_PRIOR, 0, 0},
        {"down past the last visible line scrolls one line", 2, 0, VK_DOWN, 3, 1},
        {"up above the first visible line scrolls back", 7, 2, VK_UP, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedEdit e(ES_MULTILINE | ES_AUTOVSCROLL, 10, 3);
        e.edit.SetWindowText(TenLines().c_str());
        e.edit.SetSel(e.Index(c.line) + 1, e.Index(c.line) + 1);
        if (c.scroll) e.edit.SendMessage(EM_LINESCROLL, 0, c.scroll);
        e.edit.SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(e.Caret(), e.Index(c.toLine) + 1);
        EXPECT_EQ(e.First(), c.first);
    }
}

TEST(EditLines, CaretIsKeptInView) {
    FixedEdit e(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10, 3);
    e.edit.SetWindowText(TenLines().c_str());
    EXPECT_EQ(e.First(), 0);
    // Selecting at the end brings the last line into view, at the bottom.
    e.edit.SetSel(int(TenLines().size()), int(TenLines().size()));
    EXPECT_EQ(e.First(), 7);
    // Typing a line break there adds a line and scrolls once more.
    e.edit.SendMessage(WM_CHAR, '\r', 1);
    EXPECT_EQ(e.Count(), 11);
    EXPECT_EQ(e.First(), 8);
    // Scrolled away from the caret, EM_SCROLLCARET brings it back.
    e.edit.SendMessage(EM_LINESCROLL, 0, -100);
    EXPECT_EQ(e.First(), 0);
    EXPECT_TRUE(e.edit.SendMessage(EM_SCROLLCARET));
    EXPECT_EQ(e.First(), 8);
}

TEST(EditLines, ScrollMessagesAndTheScrollBar) {
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int first;
        bool notified;  // EN_VSCROLL to the parent
    } cases[] = {
        {"line scroll down", EM_LINESCROLL, 0, 2, 2, false},
        {"line scroll stops where the last page fills the view", EM_LINESCROLL, 0, 100, 7, false},
        {"line scroll up stops at the top", EM_LINESCROLL, 0, -5, 0, false},
        {"scroll bar line down", WM_VSCROLL, SB_LINEDOWN, 0, 1, true},
        {"scroll bar page down", WM_VSCROLL, SB_PAGEDOWN, 0, 3, true},
        {"scroll bar to the bottom", WM_VSCROLL, SB_BOTTOM, 0, 7, true},
        {"scroll bar thumb", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0, 5, true},
        {"scroll bar line up at the top does nothing", WM_VSCROLL, SB_LINEUP, 0, 0, false},
        {"EM_SCROLL page down", EM_SCROLL, SB_PAGEDOWN, 0, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedEdit e(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 3);
        e.edit.SetWindowText(TenLines().c_str());
        e.parent.notes.clear();
        e.edit.SendMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(e.First(), c.first);
        // The bar shows the lines, the page and the first visible line.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(::GetScrollInfo(e.edit.m_hWnd, SB_VERT, &info));
        EXPECT_EQ(info.nMin, 0);
        EXPECT_EQ(info.nMax, 9);
        EXPECT_EQ(info.nPage, 3u);
        EXPECT_EQ(info.nPos, c.first);
        EXPECT_EQ(e.parent.notes, c.notified ? std::vector<std::string>{"3:EN_VSCROLL"}
                                             : std::vector<std::string>{});
        // The caret did not move.
        EXPECT_EQ(e.Caret(), 0);
    }
    // EM_SCROLL answers the lines scrolled; a single-line edit refuses line scrolling.
    FixedEdit multi(ES_MULTILINE | ES_AUTOVSCROLL, 10, 3);
    multi.edit.SetWindowText(TenLines().c_str());
    EXPECT_EQ(multi.edit.SendMessage(EM_SCROLL, SB_LINEDOWN), MAKELRESULT(1, TRUE));
    FixedEdit single(ES_AUTOHSCROLL, 10, 1);
    single.edit.SetWindowText("aaaa bbbb cccc dddd");
    EXPECT_FALSE(single.edit.SendMessage(EM_LINESCROLL, 0, 1));
    EXPECT_EQ(single.Count(), 1);
}

TEST(EditLines, SidewaysScrolling) {
    // "short" and a line of 30 characters in an edit ten characters wide that does not wrap.
    const struct {
        const char* name;
        DWORD style;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int chars;  // characters scrolled out at the left afterwards (-1: to the end)
        bool notified;
    } cases[] = {
        {"line scroll by characters", ES_AUTOHSCROLL, EM_LINESCROLL, 5, 0, 5, false},
        {"no further than the widest line", ES_AUTOHSCROLL, EM_LINESCROLL, 100, 0, -1, false},
        {"scroll bar line right", ES_AUTOHSCROLL, WM_HSCROLL, SB_LINERIGHT, 0, 1, true},
        {"scroll bar to the right end", ES_AUTOHSCROLL, WM_HSCROLL, SB_RIGHT, 0, -1, true},
        {"a wrapping edit does not scroll sideways", 0, EM_LINESCROLL, 5, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedEdit e(ES_MULTILINE | WS_HSCROLL | c.style, 10, 3);
        e.edit.SetWindowText("short\r\n012345678901234567890123456789");
        e.parent.notes.clear();
        e.edit.SendMessage(c.message, c.wParam, c.lParam);
        RECT client{};
        e.edit.GetClientRect(&client);
        const int room = client.right - 4;
        const int pixels = c.chars < 0 ? 30 * e.charWidth - room : c.chars * e.charWidth;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(::GetScrollInfo(e.edit.m_hWnd, SB_HORZ, &info));
        EXPECT_EQ(info.nPos, pixels);
        if (c.style & ES_AUTOHSCROLL) {
            EXPECT_EQ(info.nMax, 30 * e.charWidth);
            EXPECT_EQ(int(info.nPage), room);
        }
        EXPECT_EQ(e.parent.notes, c.notified ? std::vector<std::string>{"3:EN_HSCROLL"}
                                             : std::vector<std::string>{});
    }
}

TEST(EditLines, ScrolledLinesAreDrawnFromTheFirstVisible) {
    FixedEdit e(ES_MULTILINE | ES_AUTOVSCROLL, 10, 3);
    e.edit.SetWindowText(TenLines().c_str());
    const QImage top = RepaintedImage(e.edit);
    e.edit.SendMessage(EM_LINESCROLL, 0, 1);
    const QImage scrolled = RepaintedImage(e.edit);
    // The second line now shows where the first did: the picture moved up by one line.
    const QRect firstRow(0, 2, top.width(), e.lineHeight);
    EXPECT_GT(CountDifferent(top, scrolled, firstRow), 0);
    const QImage lowerPart = top.copy(0, 2 + e.lineHeight, top.width(), e.lineHeight);
    const QImage upperNow = scrolled.copy(0, 2, top.width(), e.lineHeight);
    EXPECT_EQ(CountDifferent(lowerPart, upperNow, QRect(0, 0, top.width(), e.lineHeight)), 0);
}

}  // namespace
}  // namespace kovanta::test
