// Diagnostic output for developers, on standard error.
//
// Trace(): one printf-style line in builds with assertions; nothing at all in Release builds.
//
// Trace channels: KOVANTA_TRACE names the channels to follow at run time, in any build, e.g.
// KOVANTA_TRACE=msg,focus (or "all"). The variable is read once, on the first test of a channel;
// a channel that is off costs one flag test. Each line goes to standard error, or to the sink a
// test installs.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace kovanta {

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum class TraceChannel : unsigned {
    Msg,    // messages sent, posted and dispatched, with their results
    Paint,  // invalidation, WM_PAINT and WM_NCPAINT, device contexts of windows
    Focus,  // focus, activation and capture
    Pos,    // window positions, sizes and visibility
    Gdi,    // device contexts and block transfers
};

// The channels a KOVANTA_TRACE value names, one bit per channel (1 << channel): names separated
// by commas, spaces around them ignored, any case; "all" names every channel; unknown names
// are left out.
unsigned ParseTraceChannels(std::string_view value);

namespace detail {
// Every bit set until the environment has been read.
inline constexpr unsigned kTraceUnread = 1u << 31;
extern std::atomic<unsigned> g_traceChannels;
unsigned ReadTraceChannels();
}  // namespace detail

inline bool TraceOn(TraceChannel channel) {
    const unsigned bit = 1u << unsigned(channel);
    unsigned channels = detail::g_traceChannels.load(std::memory_order_relaxed);
    if (!(channels & bit)) return false;
    if (channels & detail::kTraceUnread) channels = detail::ReadTraceChannels();
    return (channels & bit) != 0;
}

// Replaces the channels that KOVANTA_TRACE named (for tests); answers the previous ones.
unsigned SetTraceChannels(unsigned channels);

// Writes one line on a channel: "[pid] channel: text". Callers test TraceOn first, so that
// the arguments cost nothing while the channel is off.
void TraceLine(TraceChannel channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where trace lines go: standard error by default (an empty sink restores it). Answers the
// previous sink.
using TraceSink = std::function<void(std::string_view line)>;
TraceSink SetTraceSink(TraceSink sink);

}  // namespace kovanta
