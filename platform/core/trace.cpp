/*
 * Writes diagnostic lines that start with the process id, and keeps the mask of channels that are
 * switched on. The mask begins as unread and is filled from the environment on first use, unless
 * SetTraceChannels stored one before. TraceLine does not test the mask itself; it hands its line
 * to the sink if one is set, otherwise to standard error.
 */
#include "platform/core/trace.h"

#include "platform/core/strformat.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <mutex>

namespace kovanta {

// With NDEBUG defined the body is empty, though callers still evaluate their arguments.
void Trace([[maybe_unused]] const char* format, ...) {
#ifndef NDEBUG
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string line = StrFormat("[%d] ", int(::getpid())) + StrFormatV(format, args);
    va_end(args);
    if (line.empty() || line.back() != '\n') line += '\n';
    // One write, so that lines of several threads and processes do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
#endif
}

namespace {

// A name's place is its bit: "msg" is 1, "paint" 2, "focus" 4, "pos" 8, "gdi" 16. TraceLine picks
// the name by the channel's number, so the order must match TraceChannel.
constexpr const char* kChannelNames[] = {"msg", "paint", "focus", "pos", "gdi"};
constexpr unsigned kChannelCount = sizeof(kChannelNames) / sizeof(kChannelNames[0]);

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Allocated and never freed, like the sink, so that tracing still works while static objects are
// destroyed at exit.
std::mutex& SinkMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

TraceSink& Sink() {
    static auto* sink = new TraceSink;
    return *sink;
}

}  // namespace

// "paint, POS" gives 2 + 8 = 10 and "all" gives 31; unknown or empty names add nothing.
unsigned ParseTraceChannels(std::string_view value) {
    unsigned channels = 0;
    while (!value.empty()) {
        const size_t comma = value.find(',');
        const std::string_view name = Trimmed(value.substr(0, comma));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        if (SameName(name, "all")) channels |= (1u << kChannelCount) - 1;
        for (unsigned c = 0; c < kChannelCount; ++c) {
            if (SameName(name, kChannelNames[c])) channels |= 1u << c;
        }
    }
    return channels;
}

namespace detail {

// All bits set, kTraceUnread among them, marks that no mask has been stored yet.
std::atomic<unsigned> g_traceChannels{~0u};

namespace {

unsigned NamedChannels() {
    static const unsigned named = [] {
        const char* value = std::getenv("KOVANTA_TRACE");
        return value ? ParseTraceChannels(value) : 0u;
    }();
    return named;
}

}  // namespace

unsigned ReadTraceChannels() {
    // A test that set the channels first keeps them.
    unsigned channels = g_traceChannels.load();
    // A failed exchange reloads channels, so a mask stored meanwhile by another thread ends the
    // loop and is kept.
    while ((channels & kTraceUnread) &&
           !g_traceChannels.compare_exchange_weak(channels, NamedChannels())) {
    }
    // After a successful exchange channels still holds the old unread value, so the mask just
    // stored is returned instead.
    return (channels & kTraceUnread) ? NamedChannels() : channels;
}

}  // namespace detail

unsigned SetTraceChannels(unsigned channels) {
    // Clearing the bit keeps a mask such as ~0u from passing for unread.
    const unsigned old = detail::g_traceChannels.exchange(channels & ~detail::kTraceUnread);
    // If nothing was read before, the environment's mask is reported, so handing the result back
    // later restores it.
    return (old & detail::kTraceUnread) ? detail::NamedChannels() : old;
}

void TraceLine(TraceChannel channel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const unsigned c = unsigned(channel);
    const char* name = c < kChannelCount ? kChannelNames[c] : "?";
    std::string line = StrFormat("[%d] %s: ", int(::getpid()), name) + StrFormatV(format, args);
    va_end(args);
    if (line.empty() || line.back() != '\n') line += '\n';
    // Held while the sink runs, so lines reach it one at a time; a sink must not call TraceLine or
    // SetTraceSink, as the mutex is not recursive.
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
        Sink()(line);
        return;
    }
    // One write, so that lines of several threads and processes do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
}

// Waits for a line being delivered, so the old sink gets no more calls from here once this
// returns.
TraceSink SetTraceSink(TraceSink sink) {
    std::lock_guard lock(SinkMutex());
    TraceSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

}  // namespace kovanta
