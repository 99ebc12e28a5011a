// The shared block of Brevik's list: at offset 0 the entry count, then the entries back to back,
// each the name's length + 1, the name's bytes with a terminating zero, and the flag; every
// integer 32-bit little-endian. The block is 65,535 bytes; a list whose encoding does not fit is
// not written, and a block whose counts and lengths do not fit is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovanta {

constexpr std::size_t kSyncBlockSize = 0xFFFF;

struct SyncEntry {
    std::string name;
    std::int32_t flag = 0;
    bool operator==(const SyncEntry&) const = default;
};

// The bytes of `entries` in the block's form; false when they would not fit in `capacity` bytes
// or a name holds a zero byte.
bool EncodeSyncBlock(const std::vector<SyncEntry>& entries, std::string& bytes,
                     std::size_t capacity = kSyncBlockSize);
// Reads the entries of a block of `size` bytes; false, with `entries` unchanged, when a count or
// length reaches past the block or a name lacks its terminating zero. Bytes after the last entry
// are ignored (a shorter list leaves the rest of an earlier one behind).
bool DecodeSyncBlock(const void* data, std::size_t size, std::vector<SyncEntry>& entries);

}  // namespace kovanta
