/*
 * Pins down the byte format of the shared list block and what its encoder and decoder refuse.
 * Expected blocks are built by hand from little-endian words and raw text, so an error made alike
 * in both directions still shows. The tests go from the exact layout to the size limit and then to
 * damaged input. Throughout, a success replaces the caller's output, while the refusals checked
 * for it leave that output as it was.
 */
#include "sync/syncblock.h"
#include "platform/core/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kovanta::DecodeSyncBlock;
using kovanta::EncodeSyncBlock;
using kovanta::SyncEntry;

// The explicit length keeps the zero bytes: Le32(2) is 02 00 00 00, which a plain C string would
// cut after one byte.
std::string Le32(std::uint32_t v) {
    char b[4];
    kovanta::StoreLE32(b, v);
    return std::string(b, 4);
}

TEST(SyncBlock, LayoutIsCountThenLengthNameZeroFlag) {
    std::string bytes;
    ASSERT_TRUE(EncodeSyncBlock({{"/a.jpg", 0}, {"", 1}}, bytes));
    // The stored length counts the closing zero, so "/a.jpg" has 7 and the empty name 1. The whole
    // block is 4 + (4 + 7 + 4) + (4 + 1 + 4) = 28 bytes.
    const std::string want = Le32(2) + Le32(7) + std::string("/a.jpg\0", 7) + Le32(0) + Le32(1) +
                             std::string(1, '\0') + Le32(1);
    EXPECT_EQ(bytes, want);
    std::vector<SyncEntry> back;
    ASSERT_TRUE(DecodeSyncBlock(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back, (std::vector<SyncEntry>{{"/a.jpg", 0}, {"", 1}}));

    ASSERT_TRUE(EncodeSyncBlock({}, bytes));
    EXPECT_EQ(bytes, Le32(0));
    // A fresh, zeroed block reads as an empty list.
    const std::string zeroed(kovanta::kSyncBlockSize, '\0');
    // The old entry proves that decoding an empty list clears the output.
    back = {{"x", 0}};
    ASSERT_TRUE(DecodeSyncBlock(zeroed.data(), zeroed.size(), back));
    EXPECT_TRUE(back.empty());
}

TEST(SyncBlock, ListsThatDoNotFitAreNotEncoded) {
    // One entry of name length n takes 4 + n + 1 + 4 bytes after the 4-byte count.
    const size_t fits = kovanta::kSyncBlockSize - 4 - 9;
    std::string bytes = "untouched";
    ASSERT_TRUE(EncodeSyncBlock({{std::string(fits, 'p'), 0}}, bytes));
    EXPECT_EQ(bytes.size(), kovanta::kSyncBlockSize);
    bytes = "untouched";
    EXPECT_FALSE(EncodeSyncBlock({{std::string(fits + 1, 'p'), 0}}, bytes));
    EXPECT_EQ(bytes, "untouched");
    // A few hundred long paths: the album that used to write past the block.
    std::vector<SyncEntry> album;
    // Each name has 221 to 223 characters and takes 9 bytes more, so the list needs 69494 bytes
    // with its count.
    for (int i = 0; i < 300; ++i)
        album.push_back({"/home/user/Pictures/" + std::string(200, 'x') + std::to_string(i), 0});
    EXPECT_FALSE(EncodeSyncBlock(album, bytes));
    EXPECT_FALSE(EncodeSyncBlock({{std::string("a\0b", 3), 0}}, bytes));  // cannot be read back
}

TEST(SyncBlock, CorruptBlocksAreRefused) {
    // One valid entry in 14 bytes: count 1, length 2, "a" with its zero, flag 1. The cases below
    // each break one rule of this form; a zero length is wrong because even an empty name stores
    // 1.
    const std::string good = Le32(1) + Le32(2) + std::string("a\0", 2) + Le32(1);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short count", std::string(3, '\0')},
        {"count beyond the block", Le32(2) + good.substr(4)},
        {"huge count", Le32(0xFFFFFFFF) + std::string(100, '\0')},
        {"zero length", Le32(1) + Le32(0) + Le32(0) + Le32(0)},
        {"length past the end", Le32(1) + Le32(100) + std::string("a\0", 2) + Le32(1)},
        {"huge length", Le32(1) + Le32(0xFFFFFFF0) + std::string(8, 'a')},
        {"no terminating zero", Le32(1) + Le32(2) + std::string("ab") + Le32(1)},
        {"flag cut short", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        std::vector<SyncEntry> entries = {{"kept", 1}};
        EXPECT_FALSE(DecodeSyncBlock(c.bytes.data(), c.bytes.size(), entries)) << c.what;
        EXPECT_EQ(entries, (std::vector<SyncEntry>{{"kept", 1}})) << c.what;
    }
    std::vector<SyncEntry> entries;
    EXPECT_TRUE(DecodeSyncBlock(good.data(), good.size(), entries));
    // Bytes after the last entry are what an earlier, longer list left behind.
    const std::string trailing = good + "leftover";
    EXPECT_TRUE(DecodeSyncBlock(trailing.data(), trailing.size(), entries));
    EXPECT_EQ(entries, (std::vector<SyncEntry>{{"a", 1}}));
    // A name is the text up to its first zero.
    const std::string inner = Le32(1) + Le32(4) + std::string("a\0b\0", 4) + Le32(0);
    // The length 4 spans both zeros and the flag is read after them, yet the name ends at "a".
    EXPECT_TRUE(DecodeSyncBlock(inner.data(), inner.size(), entries));
    EXPECT_EQ(entries, (std::vector<SyncEntry>{{"a", 0}}));
}

}  // namespace
