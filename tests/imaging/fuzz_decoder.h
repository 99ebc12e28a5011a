// The body every decoder's fuzz target shares: the file information, the full load and the
// reduced-size load of the fuzzer's bytes, with a memory limit that keeps hostile sizes cheap, and
// the reduced-size load within a memory budget.
#pragma once

#include "imaging/codec.h"
#include "imaging/memorybudget.h"

#include <cstddef>
#include <cstdint>

namespace kovanta::imaging::fuzz {

template <typename Info, typename Decode>
int Run(const std::uint8_t* data, std::size_t size, Info info, Decode decode) {
    detail::Bytes bytes{data, size};
    try {
        info(bytes);
    } catch (const ImagingError&) {
    }
    detail::DecodeRequest request;
    request.bytes = bytes;
    request.memoryLimit = 64u << 20;
    try {
        const Bitmap b = decode(request);
        if (b.Width() < 1 || b.Height() < 1) __builtin_trap();
    } catch (const ImagingError&) {
    }
    request.boxWidth = 16;
    request.boxHeight = 16;
    try {
        decode(request);
    } catch (const ImagingError&) {
    }
    // The reduced decode once more with its buffers charged to a small budget, which it gives
    // all back whatever the bytes claim.
    MemoryBudget budget(16u << 20);
    {
        detail::BudgetMeter meter(budget, 0);
        request.meter = &meter;
        try {
            decode(request);
        } catch (const ImagingError&) {
        }
    }
    if (budget.InUse() != 0) __builtin_trap();
    return 0;
}

}  // namespace kovanta::imaging::fuzz

#define KOVANTA_DECODER_FUZZ_TARGET(INFO, DECODE)                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        return kovanta::imaging::fuzz::Run(data, size, kovanta::imaging::detail::INFO,   \
                                           kovanta::imaging::detail::DECODE);            \
    }
