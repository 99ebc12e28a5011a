/*
 * Converts a list of named, flagged entries to the byte form kept in shared memory and back. Both
 * directions hand over their result only once the whole list has passed the checks, so a caller's
 * output stays as it was on failure.
 */
#include "sync/syncblock.h"

#include "platform/core/bytes.h"

#include <cstring>

namespace kovanta {

namespace {
// The smallest entry: its length field, one zero byte for an empty name, its flag.
constexpr std::size_t kMinEntryBytes = 4 + 1 + 4;
}  // namespace

bool EncodeSyncBlock(const std::vector<SyncEntry>& entries, std::string& bytes,
                     std::size_t capacity) {
    // Starts with the 4 bytes of the count. One entry named "ab" adds 4 + 2 + 1 + 4, giving 15
    // bytes in all.
    std::size_t total = 4;
    for (const SyncEntry& entry : entries) {
        if (entry.name.find('\0') != std::string::npos) return false;
        total += 4 + entry.name.size() + 1 + 4;
        if (total > capacity) return false;
    }
    if (total > capacity) return false;
    ByteWriter writer;
    writer.WriteU32(std::uint32_t(entries.size()));
    for (const SyncEntry& entry : entries) {
        writer.WriteU32(std::uint32_t(entry.name.size() + 1));
        writer.WriteBytes(entry.name.c_str(), entry.name.size() + 1);
        writer.WriteI32(entry.flag);
    }
    bytes = writer.Take();
    return true;
}

bool DecodeSyncBlock(const void* data, std::size_t size, std::vector<SyncEntry>& entries) {
    ByteReader reader(data, size);
    std::uint32_t count;
    if (!reader.ReadU32(count)) return false;
    // Bounds the count before reserve, so a corrupt one cannot ask for a huge allocation: after
    // the count, a block of 65,535 bytes has 65,531 left, room for at most 7,281 entries.
    if (count > reader.Remaining() / kMinEntryBytes) return false;
    std::vector<SyncEntry> result;
    result.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length;
        if (!reader.ReadU32(length) || length == 0 || length > reader.Remaining()) return false;
        const char* name = reinterpret_cast<const char*>(reader.Current());
        if (name[length - 1] != '\0') return false;
        SyncEntry entry;
        entry.name.assign(name, strnlen(name, length));  // the text up to its first zero
        if (!reader.Skip(length) || !reader.ReadI32(entry.flag)) return false;
        result.push_back(std::move(entry));
    }
    entries = std::move(result);
    return true;
}

}  // namespace kovanta
