// Tooltips: the markup of their texts, and when tips show and hide, run on the real loop.
#include <gtest/gtest.h>
#include <QtGui/QCursor>

#include "platform/ui/button.h"
#include "platform/ui/pptooltip.h"
#include "platform/ui/tipmarkup.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using ui::TipLine;
using ui::TipRun;

TipRun Plain(const char* text) {
    return TipRun{text};
}
TipRun Bold(const char* text) {
    TipRun run{text};
    run.bold = true;
    return run;
}
TipRun Coloured(const char* text, COLORREF colour, bool bold = false) {
    TipRun run{text};
    run.coloured = true;
    run.colour = colour;
    run.bold = bold;
    return run;
}

TEST(TipMarkup, RunsAndLines) {
    struct Case {
        const char* markup;
        std::vector<TipLine> lines;
    } cases[] = {
        {"", {{}}},
        {"Refresh", {{Plain("Refresh")}}},
        {"<b>Bold</b> text", {{Bold("Bold"), Plain(" text")}}},
        {"<B>upper</B>", {{Bold("upper")}}},
        {"one<br>two\nthree", {{Plain("one")}, {Plain("two")}, {Plain("three")}}},
        {"a<br/>b", {{Plain("a")}, {Plain("b")}}},
        {"<font color=#FF0000>red</font>", {{Coloured("red", RGB(255, 0, 0))}}},
        {"<font color=\"blue\"><b>x</b>y</font>z",
         {{Coloured("x", RGB(0, 0, 255), true), Coloured("y", RGB(0, 0, 255)), Plain("z")}}},
        {"<font color=#00FF00>a<font color=#0000FF>b</font>c</font>",
         {{Coloured("a", RGB(0, 255, 0)), Coloured("b", RGB(0, 0, 255)),
           Coloured("c", RGB(0, 255, 0))}}},
        {"<font size=3>no colour</font>", {{Plain("no colour")}}},
        {"1 &lt; 2 &amp;&amp; 3 &gt; 2", {{Plain("1 < 2 && 3 > 2")}}},
        {"a < b", {{Plain("a < b")}}},
        {"<unknown>kept</unknown>", {{Plain("kept")}}},
        {"</b>stray close", {{Plain("stray close")}}},
        {"<b>unclosed", {{Bold("unclosed")}}},
        {"open <b", {{Plain("open <b")}}},
        {"x\r\ny", {{Plain("x")}, {Plain("y")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(ui::ParseTipMarkup(c.markup), c.lines);
    }
}

// A frame that records the tooltip-shown notifications it receives.
class TipFrame : public NotifyParent {
public:
    std::vector<HWND> shown;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == PPTTN_SHOW) shown.push_back(header->hwndFrom);
        }
        return NotifyParent::WindowProc(message, wParam, lParam);
    }
};

// Puts the pointer on (x, y) of `wnd`'s client area, without any message.
void PointerTo(const CWnd& wnd, int x, int y) {
    POINT p{x, y};
    wnd.ClientToScreen(&p);
    QCursor::setPos(p.x, p.y);
}

struct TipFixture {
    TipFrame frame;
    CButton button;
    CPPToolTip tip;
    TipFixture() {
        frame.SetActiveWindow();
        EXPECT_TRUE(button.Create("B", WS_VISIBLE, RECT{10, 10, 110, 50}, &frame, 1));
        EXPECT_TRUE(tip.Create(&button));
        tip.SetDelayTime(TTDT_INITIAL, 20);
        // Two tools in one window, by rectangle.
        const RECT left{0, 0, 50, 40}, right{50, 0, 100, 40};
        tip.AddTool(&button, "<b>Left</b>", nullptr, &left, 1);
        tip.AddTool(&button, "Right", nullptr, &right, 2);
    }
    // The pointer moves to (x, y) of the button, which relays the move to its tooltip.
    void Move(int x, int y) {
        PointerTo(button, x, y);
        MSG msg{button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}, 0};
        tip.RelayEvent(&msg);
    }
    // Waits for the tip: a tip that comes returns at once, so the default wait is long enough
    // for a loaded machine; ten times the initial delay is enough to tell that none comes.
    bool WaitShown(int milliseconds = 10000) {
        return PumpUntil([this] { return tip.IsTipVisible() != FALSE; },
                         std::chrono::milliseconds(milliseconds));
    }
};

TEST(ToolTip, ShowsEachToolsTextAfterTheDelay) {
    TipFixture f;
    EXPECT_EQ(f.tip.GetToolCount(), 2);
    f.Move(10, 10);
    EXPECT_FALSE(f.tip.IsTipVisible());  // not before the delay
    ASSERT_TRUE(f.WaitShown());
    EXPECT_EQ(f.tip.GetShownText(), "<b>Left</b>");
    EXPECT_EQ(f.frame.shown, std::vector<HWND>{f.tip.m_hWnd});
    // It stands below and right of the pointer, and did not take the activation.
    RECT r;
    f.tip.GetWindowRect(&r);
    POINT pointer{10, 10};
    f.button.ClientToScreen(&pointer);
    EXPECT_EQ(r.left, pointer.x);
    EXPECT_GT(r.top, pointer.y);
    EXPECT_EQ(::GetActiveWindow(), f.frame.m_hWnd);

    // Onto the other tool: hidden, then that tool's text.
    f.Move(70, 10);
    EXPECT_FALSE(f.tip.IsTipVisible());
    ASSERT_TRUE(f.WaitShown());
    EXPECT_EQ(f.tip.GetShownText(), "Right");
    f.tip.UpdateTipText("Changed", &f.button, 2);
    EXPECT_EQ(f.tip.GetShownText(), "Changed");

    // Off every tool: hidden.
    f.Move(500, 10);
    EXPECT_FALSE(f.tip.IsTipVisible());
}

// Near the work area's right or bottom edge the tip stays on the work area: it moves left at
// the right edge and shows above the pointer at the bottom.
TEST(ToolTip, TheTipStaysOnTheWorkArea) {
    const RECT work = ui::WorkAreaAt(POINT{0, 0});
    struct Case {
        const char* name;
        POINT pointer;  // on the screen
        bool right, bottom;
    } cases[] = {
        {"the right edge", {work.right - 5, work.top + 100}, true, false},
        {"the bottom edge", {work.left + 100, work.bottom - 5}, false, true},
        {"the bottom right corner", {work.right - 5, work.bottom - 5}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TipFixture f;
        // The frame moves so that the left tool's (10, 10) lies under the pointer.
        POINT at{10, 10};
        f.button.ClientToScreen(&at);
        RECT frame;
        f.frame.GetWindowRect(&frame);
        f.frame.MoveWindow(frame.left + c.pointer.x - at.x, frame.top + c.pointer.y - at.y,
                           frame.right - frame.left, frame.bottom - frame.top);
        f.Move(10, 10);
        ASSERT_TRUE(f.WaitShown());
        RECT r;
        f.tip.GetWindowRect(&r);
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        EXPECT_EQ(r.left < c.pointer.x, c.right) << "moved left only at the right edge";
        EXPECT_EQ(r.bottom <= c.pointer.y, c.bottom) << "above the pointer only at the bottom";
    }
}

TEST(ToolTip, ClicksAndDeactivationHideIt) {
    TipFixture f;
    f.Move(10, 10);
    ASSERT_TRUE(f.WaitShown());
    MSG click{f.button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), 0, {}, 0};
    f.tip.RelayEvent(&click);
    EXPECT_FALSE(f.tip.IsTipVisible());
    // Resting on the same tool after the click shows nothing until the pointer leaves it.
    f.Move(12, 10);
    EXPECT_FALSE(f.WaitShown(200));

    f.Move(70, 10);
    ASSERT_TRUE(f.WaitShown());
    NotifyParent other;
    other.SetActiveWindow();
    EXPECT_TRUE(PumpUntil([&] { return !f.tip.IsTipVisible(); }, std::chrono::milliseconds(10000)));
    // Nothing shows while another window is active.
    f.Move(10, 10);
    EXPECT_FALSE(f.WaitShown(200));
}

// The button hears no more moves once the pointer left it (they go to the window under the
// pointer), and its own leave message is sent, not relayed: the tip notices by itself.
TEST(ToolTip, LeavingTheToolHidesTheTipAndEachReturnShowsItAgain) {
    TipFixture f;
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        f.Move(10, 10);
        ASSERT_TRUE(f.WaitShown());
        PointerTo(f.frame, 300, 200);  // off the button, nothing relayed
        EXPECT_TRUE(
            PumpUntil([&] { return !f.tip.IsTipVisible(); }, std::chrono::milliseconds(10000)));
    }
    // A tip that went by itself (the auto-pop delay) shows again after the pointer left.
    f.tip.SetDelayTime(TTDT_AUTOPOP, 30);
    f.Move(10, 10);
    ASSERT_TRUE(f.WaitShown());
    EXPECT_TRUE(PumpUntil([&] { return !f.tip.IsTipVisible(); }, std::chrono::milliseconds(10000)));
    f.Move(11, 10);
    EXPECT_FALSE(f.WaitShown(200));  // still resting there: it stays away
    PointerTo(f.frame, 300, 200);
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    f.Move(10, 10);
    EXPECT_TRUE(f.WaitShown());
}

// Two tooltips over one place (a button's own and its window's): the second tip that comes
// takes the place of the first, which goes although the pointer still rests on its tool.
TEST(ToolTip, OnlyOneTipShowsAtATime) {
    TipFixture f;
    CPPToolTip otherTip;
    ASSERT_TRUE(otherTip.Create(&f.button));
    otherTip.SetDelayTime(TTDT_INITIAL, 20);
    otherTip.AddTool(&f.button, "Other");
    f.Move(10, 10);
    ASSERT_TRUE(f.WaitShown());
    MSG move{f.button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {}, 0};
    otherTip.RelayEvent(&move);
    ASSERT_TRUE(PumpUntil([&] { return otherTip.IsTipVisible() != FALSE; },
                          std::chrono::milliseconds(10000)));
    EXPECT_FALSE(f.tip.IsTipVisible());
    EXPECT_EQ(otherTip.GetShownText(), "Other");
}

TEST(ToolTip, SettingsAndToolsAreKept) {
    TipFixture f;
    f.tip.SetStyles(0x107);
    f.tip.SetDirection(1);
    f.tip.SetBehaviour(1);
    EXPECT_EQ(f.tip.GetStyles(), 0x107u);
    EXPECT_EQ(f.tip.GetDirection(), 1u);
    EXPECT_EQ(f.tip.GetBehaviour(), 1u);
    f.tip.RemoveTool(&f.button, 1);
    EXPECT_EQ(f.tip.GetToolCount(), 1);
    f.Move(10, 10);  // where the removed tool was
    EXPECT_FALSE(f.WaitShown(200));
    f.tip.RemoveAllTools();
    EXPECT_EQ(f.tip.GetToolCount(), 0);
}

TEST(ToolTip, PaintsMarkupColours) {
    TipFixture f;
    f.tip.UpdateTipText("<font color=#FF0000>RRRR</font><br>plain", &f.button, 1);
    f.Move(10, 10);
    ASSERT_TRUE(f.WaitShown());
    const QImage image = RepaintedImage(f.tip);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 120 && c.blue() < 120;  // antialiased red ink
        }
    EXPECT_GT(red, 10);
    // Two lines: taller than one line of the same font.
    RECT r;
    f.tip.GetWindowRect(&r);
    EXPECT_GT(r.bottom - r.top, 2 * 11);
}

}  // namespace
}  // namespace kovanta::test
