/*
 * Packs shell items into byte lists and reads them back, on top of a malloc-based allocator that
 * remembers each block's size. An entry is a 16-bit count that includes itself, a kind byte and
 * the name without a terminator; a zero count closes the list. Building and reading apply the same
 * name rules, so a list built here reads back as the same items. Such a list must be released
 * through SHFree or the allocator's Free, because its address lies past a header.
 */
#include "platform/shell/itemidlist.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Each block is led by a header that keeps the size asked for, so GetSize can answer it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Alloc returns the address just past the header, and Free and GetSize step back by the same
// kHeader, so they may only be given null or pointers that came from Alloc. The header is as wide
// as the strictest fundamental alignment, which keeps the caller's part aligned too.
class ShellAllocator final : public IMalloc {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The allocator itself lives for the whole process; the count only tells holders when
        // the last one let go, so the next one fetches it again.
        ULONG current = references_.load();
        // Lowers the count only while it is above zero, so a surplus Release answers 0 instead of
        // wrapping round. A failed exchange reloads current before the next test.
        while (current > 0 && !references_.compare_exchange_weak(current, current - 1)) {
        }
        return current > 0 ? current - 1 : 0;
    }
    void* Alloc(std::size_t size) override {
        // Near SIZE_MAX the sum below would wrap to a small number and give a block shorter than
        // asked for.
        if (size > SIZE_MAX - kHeader) return nullptr;
        auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
        if (!block) return nullptr;
        std::memcpy(block, &size, sizeof size);
        return block + kHeader;
    }
    void Free(void* block) override {
        if (block) std::free(static_cast<unsigned char*>(block) - kHeader);
    }
    std::size_t GetSize(const void* block) override {
        if (!block) return 0;
        std::size_t size;
        std::memcpy(&size, static_cast<const unsigned char*>(block) - kHeader, sizeof size);
        return size;
    }

private:
    std::atomic<ULONG> references_{0};
};

ShellAllocator& Allocator() {
    static ShellAllocator allocator;
    return allocator;
}

// Low byte first: the bytes 05 01 give 5 + 256 = 261.
std::size_t ReadCount(const BYTE* at) { return std::size_t(at[0]) | std::size_t(at[1]) << 8; }

bool KnownKind(BYTE kind) {
    switch (kovanta::ShellItemKind(kind)) {
        case kovanta::ShellItemKind::kHome:
        case kovanta::ShellItemKind::kPictures:
        case kovanta::ShellItemKind::kComputer:
        case kovanta::ShellItemKind::kVolume:
        case kovanta::ShellItemKind::kFolder:
        case kovanta::ShellItemKind::kFile:
            return true;
    }
    return false;
}

// Names the kinds allow: none for the special folders, an absolute path for a volume, a name
// without '/' and other than "." and ".." for a folder or file.
bool NameFitsKind(kovanta::ShellItemKind kind, std::string_view name) {
    switch (kind) {
        case kovanta::ShellItemKind::kHome:
        case kovanta::ShellItemKind::kPictures:
        case kovanta::ShellItemKind::kComputer:
            return name.empty();
        case kovanta::ShellItemKind::kVolume:
            return !name.empty() && name.front() == '/' && name.find('\0') == name.npos;
        case kovanta::ShellItemKind::kFolder:
        case kovanta::ShellItemKind::kFile:
            // The explicit length of 2 keeps the NUL in the search set; without it the literal
            // would end after '/'.
            return !name.empty() && name != "." && name != ".." &&
                   name.find_first_of(std::string_view("/\0", 2)) == name.npos;
    }
    return false;
}

}  // namespace

HRESULT SHGetMalloc(IMalloc** out) {
    if (!out) return E_POINTER;
    Allocator().AddRef();
    *out = &Allocator();
    return S_OK;
}

void* SHAlloc(std::size_t size) { return Allocator().Alloc(size); }
void SHFree(void* block) { Allocator().Free(block); }

namespace kovanta {

LPITEMIDLIST MakeItemIdList(const std::vector<ShellItem>& items) {
    // Two bytes for the closing count. A folder named "ab" adds 3 + 2 = 5, so its list takes 7
    // bytes; no items at all still give a valid list of 2.
    std::size_t total = 2;
    for (const ShellItem& item : items) {
        // All names are checked before the allocation, so a refusal leaves nothing to free.
        if (item.name.size() > kMaxShellItemName || !NameFitsKind(item.kind, item.name))
            return nullptr;
        total += 3 + item.name.size();
    }
    auto* bytes = static_cast<BYTE*>(SHAlloc(total));
    if (!bytes) return nullptr;
    BYTE* at = bytes;
    for (const ShellItem& item : items) {
        const std::size_t count = 3 + item.name.size();
        at[0] = BYTE(count & 0xFF);
        at[1] = BYTE(count >> 8);
        at[2] = BYTE(item.kind);
        std::memcpy(at + 3, item.name.data(), item.name.size());
        at += count;
    }
    at[0] = at[1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

// The list carries no total length, so the walk relies on the closing zero count. On false,
// `items` may still hold the entries read before the bad one.
bool ReadItemIdList(LPCITEMIDLIST list, std::vector<ShellItem>& items) {
    items.clear();
    if (!list) return false;
    const BYTE* at = reinterpret_cast<const BYTE*>(list);
    for (std::size_t count; (count = ReadCount(at)) != 0; at += count) {
        if (count < 3 || !KnownKind(at[2])) return false;
        ShellItem item{ShellItemKind(at[2]),
                       std::string(reinterpret_cast<const char*>(at + 3), count - 3)};
        if (!NameFitsKind(item.kind, item.name)) return false;
        items.push_back(std::move(item));
    }
    return true;
}

// Checks neither kinds nor names. A count of 1 ends the walk like 0, since it could not even cover
// itself.
std::size_t ItemIdListSize(LPCITEMIDLIST list) {
    if (!list) return 0;
    const BYTE* start = reinterpret_cast<const BYTE*>(list);
    const BYTE* at = start;
    for (std::size_t count; (count = ReadCount(at)) >= 2; at += count) {
    }
    return std::size_t(at - start);
}

}  // namespace kovanta
