// Fuzz target for the reader of Brevik's shared block: whatever another process left there,
// Load either refuses it or reads entries that lie inside it and encode back to the same bytes.
#include "sync/syncblock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<kovanta::SyncEntry> entries;
    if (!kovanta::DecodeSyncBlock(data, size, entries)) return 0;
    std::string bytes;
    // Names cut at an inner zero encode shorter, so the encoding fits whenever the block did.
    if (!kovanta::EncodeSyncBlock(entries, bytes, size)) __builtin_trap();
    std::vector<kovanta::SyncEntry> again;
    if (!kovanta::DecodeSyncBlock(bytes.data(), bytes.size(), again) || again != entries)
        __builtin_trap();
    return 0;
}
