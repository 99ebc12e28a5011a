/*
 * Checks the message trace: how messages and windows are named, how nested sends are laid out, and
 * which channel each action writes to. A TraceCapture creates a window, redirects the trace into a
 * list of lines and turns on the chosen channels; a test then acts on the window and compares the
 * lines. The sink and the channel mask exist beyond the capture, so its destructor puts the old
 * ones back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/trace.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/msgtrace.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"

namespace kovanta::test {
namespace {

using Lines = std::vector<std::string>;

// Turns a channel's number into its bit in the mask that SetTraceChannels takes.
constexpr unsigned Bit(TraceChannel c) {
    return 1u << unsigned(c);
}

TEST(MessageTrace, NamesMessages) {
    // Numbers from WM_USER and WM_APP on are written as a decimal offset from their base, other
    // unknown ones as four hex digits; WM_USER itself gives +0.
    struct Case {
        UINT message;
        const char* name;
    } cases[] = {
        {WM_NULL, "WM_NULL"},  // the ends of the name table
        {WM_KICKIDLE, "WM_KICKIDLE"},
        {WM_PAINT, "WM_PAINT"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {EM_SETSEL, "EM_SETSEL"},
        {BM_CLICK, "BM_CLICK"},
        {0x0123, "0x0123"},  // known to nobody
        {WM_USER, "WM_USER+0"},
        {WM_USER + 5, "WM_USER+5"},
        {WM_APP + 1, "WM_APP+1"},
        {0xC012, "0xC012"},  // registered by name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::MessageName(c.message), c.name);
    }
}

// A window of a class of its own whose procedure answers WM_USER+1 with 42 after sending
// itself WM_USER+2, answered with 7.
LRESULT NestingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The inner send completes before 42 is returned, so its trace lines lie between the outer
    // send and ret lines.
    if (message == WM_USER + 1) {
        ::SendMessage(hwnd, WM_USER + 2, 0, 0);
        return 42;
    }
    if (message == WM_USER + 2) return 7;
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Collects the lines of the chosen channels while it lives, with the window above.
class TraceCapture {
public:
    explicit TraceCapture(unsigned channels) {
        // A static, because a class name can be registered only once while every capture needs the
        // class.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = NestingProc;
            wc.lpszClassName = "TraceTestClass";
            return ::RegisterClass(&wc) != FALSE;
        }();
        EXPECT_TRUE(registered);
        hwnd = ::CreateWindowEx(0, "TraceTestClass", "traced", WS_VISIBLE, 0, 0, 40, 30, nullptr,
                                nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        // Handles what creation left in the queue while nothing is captured yet, so that it
        // doesn't show up in the lines.
        PumpPending();
        name = ui::WindowName(hwnd);
        // The sink holds this, so it must be replaced before the object dies. In "[12] msg: x" the
        // bracket is at 3 and the text is taken from 5.
        oldSink_ = SetTraceSink([this](std::string_view line) {
            // Without the "[pid] " that starts every line.
            lines.emplace_back(line.substr(line.find(']') + 2));
        });
        oldChannels_ = SetTraceChannels(channels);
    }
    // Channels and sink go back first, so destroying the window adds nothing to the lines.
    ~TraceCapture() {
        SetTraceChannels(oldChannels_);
        SetTraceSink(oldSink_);
        ::DestroyWindow(hwnd);
    }

    HWND hwnd = nullptr;
    std::string name;
    Lines lines;

private:
    unsigned oldChannels_ = 0;
    TraceSink oldSink_;
};

TEST(MessageTrace, WindowsAreNamedByHandleAndClass) {
    TraceCapture capture(0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%#llx (TraceTestClass)",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(capture.hwnd)));
    EXPECT_EQ(capture.name, expected);
}

TEST(MessageTrace, SentMessagesShowTheirNestingAndResults) {
    TraceCapture capture(Bit(TraceChannel::Msg));
    EXPECT_EQ(::SendMessage(capture.hwnd, WM_USER + 1, 3, 4), 42);
    const std::string& n = capture.name;
    // Each level of nesting indents by two more spaces after the channel name. A zero parameter is
    // written as 0, others in hex with 0x, and results in decimal.
    EXPECT_EQ(capture.lines, (Lines{
                                 "msg: send WM_USER+1 " + n + " wp=0x3 lp=0x4\n",
                                 "msg:   send WM_USER+2 " + n + " wp=0 lp=0\n",
                                 "msg:   ret WM_USER+2 " + n + " result=7\n",
                                 "msg: ret WM_USER+1 " + n + " result=42\n",
                             }));
}

TEST(MessageTrace, PostedMessagesShowPostAndDispatch) {
    TraceCapture capture(Bit(TraceChannel::Msg));
    // The post line is written by this call, with 1 for success; the dispatch and ret lines come
    // from the pump.
    ASSERT_TRUE(::PostMessage(capture.hwnd, WM_USER + 2, 0, 9));
    PumpPending();
    const std::string& n = capture.name;
    EXPECT_EQ(capture.lines, (Lines{
                                 "msg: post WM_USER+2 " + n + " wp=0 lp=0x9 result=1\n",
                                 "msg: dispatch WM_USER+2 " + n + " wp=0 lp=0x9\n",
                                 "msg: ret WM_USER+2 " + n + " result=7\n",
                             }));
}

TEST(MessageTrace, EachChannelTracesItsOwnConcern) {
    struct Case {
        const char* name;
        TraceChannel channel;
        void (*action)(HWND);
        std::string expectedStart;  // of a line of the channel, the window's name after it
    } cases[] = {
        {"focus", TraceChannel::Focus,
         [](HWND h) {
             ::SetFocus(nullptr);  // a new window has the focus already
             ::SetFocus(h);
         },
         "focus: SetFocus "},
        {"capture", TraceChannel::Focus, [](HWND h) { ::SetCapture(h); }, "focus: SetCapture "},
        {"position", TraceChannel::Pos,
         [](HWND h) { ::SetWindowPos(h, nullptr, 5, 6, 30, 20, SWP_NOZORDER | SWP_NOACTIVATE); },
         "pos: SetWindowPos "},
        {"paint", TraceChannel::Paint,
         [](HWND h) {
             ::InvalidateRect(h, nullptr, TRUE);
             ::UpdateWindow(h);
         },
         "paint: InvalidateRect "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The part up to the colon names the channel: "focus: SetFocus " gives "focus:".
        const std::string channelPrefix = c.expectedStart.substr(0, c.expectedStart.find(':') + 1);
        const auto starts = [](const std::string& line, const std::string& start) {
            return line.compare(0, start.size(), start) == 0;
        };
        {
            // With every other channel on, nothing appears on the action's own channel.
            TraceCapture others(~Bit(c.channel) & ((1u << 5) - 1));
            // The mask above covers five channels, 31 in all, less the channel's own bit: 27 when
            // that bit is 4.
            c.action(others.hwnd);
            ::ReleaseCapture();
            // Without this check the loop below would pass on an empty list.
            EXPECT_FALSE(others.lines.empty());
            for (const std::string& line : others.lines)
                EXPECT_FALSE(starts(line, channelPrefix)) << line;
        }
        TraceCapture capture(Bit(c.channel));
        c.action(capture.hwnd);
        ::ReleaseCapture();
        bool found = false;
        for (const std::string& line : capture.lines) {
            // Other lines of the same channel are allowed, but at least one must start with the
            // action and go on with the window's name.
            EXPECT_TRUE(starts(line, channelPrefix)) << line;
            found = found || starts(line, c.expectedStart + capture.name);
        }
        EXPECT_TRUE(found) << ::testing::PrintToString(capture.lines);
    }
}

TEST(MessageTrace, NothingIsTracedWhileTheChannelsAreOff) {
    TraceCapture capture(0);
    ::SendMessage(capture.hwnd, WM_USER + 1, 0, 0);
    ::PostMessage(capture.hwnd, WM_USER + 2, 0, 0);
    // Runs the posted message too, so the dispatch path is checked for silence as well.
    PumpPending();
    ::SetFocus(capture.hwnd);
    ::InvalidateRect(capture.hwnd, nullptr, TRUE);
    EXPECT_TRUE(capture.lines.empty());
}

}  // namespace
}  // namespace kovanta::test
