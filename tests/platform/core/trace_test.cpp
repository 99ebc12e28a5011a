/*
 * Tests channel tracing at three levels: parsing a channel list into a bit mask, a separate
 * process that takes its channels from the environment, and the calls that switch channels and
 * capture lines inside this process. The channel mask and the sink are state of the whole process,
 * so the in-process tests run in a fixture that saves both, starts with no channel on, collects
 * lines in a vector and puts the old values back.
 */
#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/strformat.h"
#include "tests/support/helperprocess.h"

namespace {

using kovanta::TraceChannel;

constexpr unsigned Bit(TraceChannel c) {
    // The enumerator's value is the bit position. The masks built here match the library's only
    // while it numbers its bits the same way.
    return 1u << unsigned(c);
}
constexpr unsigned kAll = Bit(TraceChannel::Msg) | Bit(TraceChannel::Paint) |
                          Bit(TraceChannel::Focus) | Bit(TraceChannel::Pos) |
                          Bit(TraceChannel::Gdi);

TEST(TraceChannels, ParsesTheNamedChannels) {
    struct Case {
        const char* value;
        unsigned expected;
    } cases[] = {
        {"", 0},
        {"msg", Bit(TraceChannel::Msg)},
        {"msg,paint", Bit(TraceChannel::Msg) | Bit(TraceChannel::Paint)},
        {" focus , pos ", Bit(TraceChannel::Focus) | Bit(TraceChannel::Pos)},
        {"GDI,Msg", Bit(TraceChannel::Gdi) | Bit(TraceChannel::Msg)},
        {",,paint,,", Bit(TraceChannel::Paint)},
        {"all", kAll},
        {"all,bogus", kAll},
        {"bogus", 0},
        {"messages,ms,msgx", 0},  // whole names only
        {"msg paint", 0},         // commas separate names
        {"pos,pos", Bit(TraceChannel::Pos)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(kovanta::ParseTraceChannels(c.value), c.expected);
    }
}

// A process reads KOVANTA_TRACE when it first asks about a channel, and its lines go to
// standard error: a helper started with each value reports what it found and traces on it.
TEST(TraceChannels, AProcessFollowsTheChannelsItsEnvironmentNames) {
    struct Case {
        const char* value;  // null: no variable at all
        const char* reported;
        std::vector<std::string> traced;
    } cases[] = {
        {nullptr, "msg=0 paint=0 focus=0 pos=0 gdi=0", {}},
        {"", "msg=0 paint=0 focus=0 pos=0 gdi=0", {}},
        {"pos, MSG", "msg=1 paint=0 focus=0 pos=1 gdi=0", {"msg: hello", "pos: hello"}},
        {"all",
         "msg=1 paint=1 focus=1 pos=1 gdi=1",
         {"msg: hello", "paint: hello", "focus: hello", "pos: hello", "gdi: hello"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // The variable must be set or removed before Start, because the helper takes over the
        // environment as it stands when it is launched.
        if (c.value) {
            ::setenv("KOVANTA_TRACE", c.value, 1);
        } else {
            ::unsetenv("KOVANTA_TRACE");
        }
        kovanta::test::HelperProcess helper;
        ASSERT_TRUE(helper.Start("platform_core_trace_helper"));
        EXPECT_EQ(helper.ReadLine(std::chrono::seconds(10)), std::string(c.reported));
        const std::string pid = kovanta::StrFormat("[%d] ", int(helper.Pid()));
        // The lines arrive in the order of the helper's own channel table, not of the variable:
        // "pos, MSG" gives msg first, then pos. The prefix carries the helper's process id, not
        // this one's.
        for (const std::string& line : c.traced)
            EXPECT_EQ(helper.ReadLine(std::chrono::seconds(10)), pid + line);
        EXPECT_EQ(helper.Wait(std::chrono::seconds(10)), 0);
        // With the expected lines already read, anything left here would come from a channel that
        // should be off.
        EXPECT_EQ(helper.Output(), "");
    }
    ::unsetenv("KOVANTA_TRACE");
}

// Restores the channels and the sink that a test changed.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldChannels_ = kovanta::SetTraceChannels(0);
        // The sink captures this fixture, so it must not stay installed after TearDown. Each line
        // is copied into a string, as a view need not outlive the call.
        oldSink_ =
            kovanta::SetTraceSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        kovanta::SetTraceChannels(oldChannels_);
        kovanta::SetTraceSink(oldSink_);
    }
    std::vector<std::string> lines_;

private:
    unsigned oldChannels_ = 0;
    kovanta::TraceSink oldSink_;
};

TEST_F(TraceTest, OnlyTheChosenChannelsAreOn) {
    // The returned 0 is the mask that SetUp installed.
    EXPECT_EQ(kovanta::SetTraceChannels(Bit(TraceChannel::Focus) | Bit(TraceChannel::Gdi)), 0u);
    EXPECT_TRUE(kovanta::TraceOn(TraceChannel::Focus));
    EXPECT_TRUE(kovanta::TraceOn(TraceChannel::Gdi));
    EXPECT_FALSE(kovanta::TraceOn(TraceChannel::Msg));
    EXPECT_FALSE(kovanta::TraceOn(TraceChannel::Paint));
    EXPECT_FALSE(kovanta::TraceOn(TraceChannel::Pos));
    // The previous choice comes back from the next change.
    EXPECT_EQ(kovanta::SetTraceChannels(0), Bit(TraceChannel::Focus) | Bit(TraceChannel::Gdi));
    EXPECT_FALSE(kovanta::TraceOn(TraceChannel::Focus));
}

TEST_F(TraceTest, LinesNameTheProcessAndChannel) {
    // No channel is on here, yet both lines reach the sink: TraceLine does not look at the mask
    // itself, so callers ask TraceOn first.
    kovanta::TraceLine(TraceChannel::Paint, "BeginPaint %s", "x");
    // A text that ends with a newline gets no second one, while the line above, which lacks it,
    // gets one added.
    kovanta::TraceLine(TraceChannel::Msg, "ends with its own newline\n");
    const std::string pid = kovanta::StrFormat("[%d] ", int(::getpid()));
    EXPECT_EQ(lines_, (std::vector<std::string>{pid + "paint: BeginPaint x\n",
                                                pid + "msg: ends with its own newline\n"}));
}

}  // namespace
