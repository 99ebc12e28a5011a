// The rich text control: markup turned into formats and line breaks, link clicks into calls of
// the link callback, its notifications to the parent, and the keys it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/uikit/uikittest.h"
#include "uikit/richeditcustom.h"
#include "uikit/spinrepeat.h"

namespace {

using kovanta::test::RecorderWnd;

// Global because the link callback is a plain function, which cannot carry a pointer to the
// fixture. SetUp empties it for each test.
std::vector<std::string> g_clicked;
void RecordClick(LPCTSTR target, UINT, DWORD) {
    g_clicked.push_back(target);
}

// Three nested windows: the holder plays the dialog, the pane is the control's parent, and the
// control lies inside the pane. Keys handed on are looked for at the holder, notifications at the
// pane.
class RichEditCustomTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(holder_.Make(400, 300));
        ASSERT_TRUE(pane_.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200},
                                 &holder_, 5));
        ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 60}, &pane_, 7));
        g_clicked.clear();
    }
    // Reads the format of the single character at `position` by selecting it, so the control's
    // selection is changed afterwards.
    CHARFORMAT At(long position) {
        edit_.SetSel(position, position + 1);
        CHARFORMAT format{};
        format.dwMask = CFM_ALL_KEPT;
        edit_.GetSelectionCharFormat(format);
        return format;
    }
    // The kit's notifications the pane received, by code.
    std::vector<WORD> Notifications() {
        // A kit notification is a WM_COMMAND with KIT_NOTIFY_ID in the low word, the code in the
        // high word and a zero lParam. The codes keep the order in which they arrived, which the
        // tests compare.
        std::vector<WORD> codes;
        for (const kovanta::test::Received& r : pane_.received)
            if (r.message == WM_COMMAND && LOWORD(r.wParam) == KIT_NOTIFY_ID && r.lParam == 0)
                codes.push_back(HIWORD(r.wParam));
        return codes;
    }

    // Members are destroyed in reverse order, so the control goes before its parent and the pane
    // before the holder.
    RecorderWnd holder_{{WM_KEYDOWN}};
    RecorderWnd pane_{{WM_COMMAND}};
    CRichEditCustom edit_;
};

TEST_F(RichEditCustomTest, MarkupBecomesFormatsAndLineBreaks) {
    constexpr DWORD kBold = CFE_BOLD, kLink = CFE_LINK | CFE_UNDERLINE;
    // A COLORREF holds blue in its high byte, so 0xFF0000 is blue, not red. kAuto is no colour but
    // a mark in the table: it makes the loop look for CFE_AUTOCOLOR instead of comparing
    // crTextColor.
    constexpr COLORREF kBlue = 0xFF0000, kAuto = 0xFFFFFFFF;
    struct Case {
        const char* markup;
        const char* text;
        long position;
        DWORD effects;  // of CFE_BOLD, CFE_LINK, CFE_UNDERLINE, CFE_ITALIC
        COLORREF colour;
    };
    // Each row checks one character, so the same markup appears twice to look inside and just
    // after a tag. In "Helpmore" position 4 is the "m" after the link: it loses the link and the
    // underline but keeps the blue.
    const Case cases[] = {
        {"<b>A</b>B<end>", "AB", 0, kBold, kAuto},
        {"<b>A</b>B<end>", "AB", 1, 0, kAuto},
        {"<a href=\"x.htm\">Help</a>more<end>", "Helpmore", 0, kLink, kBlue},
        {"<a href=\"x.htm\">Help</a>more<end>", "Helpmore", 4, 0, kBlue},
        // A closing paragraph breaks the line, an opening one does not; italic changes nothing.
        {"<p>x</p><p>y<i>z</i><end>", "x\r\nyz", 4, 0, kAuto},
        {"a &amp; b<end>", "a & b", 2, 0, kAuto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markup) + " @" + std::to_string(c.position));
        edit_.SetMarkupText(c.markup);
        EXPECT_EQ(edit_.GetWindowText(), c.text);
        const CHARFORMAT format = At(c.position);
        EXPECT_EQ(format.dwEffects & (CFE_BOLD | CFE_LINK | CFE_UNDERLINE | CFE_ITALIC), c.effects);
        if (c.colour == kAuto)
            EXPECT_TRUE(format.dwEffects & CFE_AUTOCOLOR);
        else
            EXPECT_EQ(format.crTextColor, c.colour);
        EXPECT_TRUE(edit_.IsWindowVisible());
    }
}

TEST_F(RichEditCustomTest, LeftClicksOnLinksCallTheCallbackWithTheTarget) {
    edit_.SetMarkupText("<b>Head</b> <a href=\"Kovanta.chm::/viewer_faq.htm#top\">FAQ</a> and "
                        "<a href=\"Kovanta.chm::/viewer_basics.htm\">Basics</a><end>");
    // The lone blank between two tags is dropped.
    ASSERT_EQ(edit_.GetWindowText(), "HeadFAQ and Basics");
    // Hands the control the notification a link would give, with the link's range as first and one
    // past the last character. In "HeadFAQ and Basics" the link FAQ is 4 to 7 and Basics 12 to 18.
    auto click = [&](UINT message, LONG first, LONG last) {
        ENLINK link{{edit_.m_hWnd, 7, EN_LINK}, message, 0, 0, {first, last}};
        edit_.OnLink(&link);
    };
    click(WM_LBUTTONUP, 4, 7);
    click(WM_LBUTTONDOWN, 12, 18);  // only the release counts
    click(WM_LBUTTONUP, 12, 18);
    click(WM_LBUTTONUP, 5, 7);      // not where a link starts
    EXPECT_TRUE(g_clicked.empty()) << "no callback set yet";
    // The same four calls again, now with a callback: only the two releases at a link's start
    // count, so two targets are recorded.
    edit_.SetLinkCallback(&RecordClick);
    click(WM_LBUTTONUP, 4, 7);
    click(WM_LBUTTONDOWN, 12, 18);
    click(WM_LBUTTONUP, 12, 18);
    click(WM_LBUTTONUP, 5, 7);
    EXPECT_EQ(g_clicked, (std::vector<std::string>{"Kovanta.chm::/viewer_faq.htm#top",
                                                   "Kovanta.chm::/viewer_basics.htm"}));
    // New content forgets the old links.
    edit_.SetMarkupText("plain<end>");
    // Position 4 started a link in the old text. The count stays at 2 because the new text has
    // none.
    click(WM_LBUTTONUP, 4, 7);
    EXPECT_EQ(g_clicked.size(), 2u);
}

TEST_F(RichEditCustomTest, ParentHearsChangesAndFocus) {
    // Drops what the pane heard during SetUp.
    pane_.received.clear();
    edit_.SetMarkupText("<b>x</b><end>");
    EXPECT_EQ(Notifications().back(), CRichEditCustom::kNotifyChanged);
    pane_.received.clear();
    edit_.SetFocus();
    holder_.SetFocus();
    // A new size alone is also reported as a change, which gives the third code below.
    edit_.MoveWindow(0, 0, 150, 50);
    EXPECT_EQ(Notifications(),
              (std::vector<WORD>{CRichEditCustom::kNotifyFocusGained,
                                 CRichEditCustom::kNotifyFocusLost,
                                 CRichEditCustom::kNotifyChanged}));
}

TEST_F(RichEditCustomTest, NewTextStartsAtTheTopAndPlainTextStreamsIn) {
    std::string many;
    // Each closing paragraph breaks the line, so forty lines overfill the 60 pixel high control
    // and it can scroll.
    for (int i = 0; i < 40; ++i) many += "line</p>";
    edit_.SetMarkupText((many + "<end>").c_str());
    edit_.LineScroll(20);
    ASSERT_GT(edit_.GetFirstVisibleLine(), 0);
    edit_.SetMarkupText((many + "<end>").c_str());
    EXPECT_EQ(edit_.GetFirstVisibleLine(), 0);

    edit_.StreamInText("plain\ntext");
    EXPECT_EQ(edit_.GetWindowText(), "plain\r\ntext");
    edit_.Clear();
    EXPECT_EQ(edit_.GetWindowText(), "");
    EXPECT_FALSE(edit_.GetCharFormat(CFM_BOLD).dwEffects & CFE_BOLD);
}

// Enter and Escape go to the window around the pane (the dialog), Tab stays; other keys are
// the control's own.
TEST_F(RichEditCustomTest, EnterAndEscapeReachTheWindowAroundThePane) {
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM(VK_TAB), WPARAM('A')}) {
        // The message is built by hand and offered directly, without the queue. A true result
        // means the key was taken, which holds for Enter, Escape and Tab but not for A.
        MSG msg{edit_.m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}, 0};
        EXPECT_EQ(edit_.PreTranslateMessage(&msg), key != 'A') << key;
    }
    // Lets keys that were posted on arrive before the holder's list is read. Tab was taken too,
    // yet must be absent from it.
    kovanta::test::PumpPending();
    std::vector<WPARAM> keys;
    for (const kovanta::test::Received& r : holder_.received) keys.push_back(r.wParam);
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE}));
}

}  // namespace
