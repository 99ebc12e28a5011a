// Helper process for the trace tests: reports which channels the KOVANTA_TRACE it inherited turned
// on ("msg=1 paint=0 focus=0 pos=1 gdi=0"), then writes one trace line on every channel that is on,
// with standard error joined to standard output so that the test reads them too.
#include "platform/core/trace.h"

#include <unistd.h>

#include <cstdio>

using kovanta::TraceChannel;

int main() {
    ::dup2(1, 2);
    const struct {
        const char* name;
        TraceChannel channel;
    } channels[] = {{"msg", TraceChannel::Msg},
                    {"paint", TraceChannel::Paint},
                    {"focus", TraceChannel::Focus},
                    {"pos", TraceChannel::Pos},
                    {"gdi", TraceChannel::Gdi}};
    for (const auto& c : channels)
        std::printf("%s%s=%d", &c == channels ? "" : " ", c.name,
                    kovanta::TraceOn(c.channel) ? 1 : 0);
    std::printf("\n");
    std::fflush(stdout);
    for (const auto& c : channels) {
        if (kovanta::TraceOn(c.channel)) kovanta::TraceLine(c.channel, "hello");
    }
    return 0;
}
