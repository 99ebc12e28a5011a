/*
 * Feeds arbitrary bytes to the snapshot reader, where ImagingError is the one exception tolerated.
 */
#include "imaging/error.h"
#include "imaging/snapshot.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        kovanta::imaging::ReadSnapshot(data, size, 64u << 20);
    } catch (const kovanta::imaging::ImagingError&) {
    }
    return 0;
}
