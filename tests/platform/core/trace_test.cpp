#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/strformat.h"

namespace {

using kovanta::TraceChannel;

constexpr unsigned Bit(TraceChannel c) {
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

// Restores the channels and the sink that a test changed.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldChannels_ = kovanta::SetTraceChannels(0);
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
    kovanta::TraceLine(TraceChannel::Paint, "BeginPaint %s", "x");
    kovanta::TraceLine(TraceChannel::Msg, "ends with its own newline\n");
    const std::string pid = kovanta::StrFormat("[%d] ", int(::getpid()));
    EXPECT_EQ(lines_, (std::vector<std::string>{pid + "paint: BeginPaint x\n",
                                                pid + "msg: ends with its own newline\n"}));
}

}  // namespace
