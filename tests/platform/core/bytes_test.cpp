/*
 * Checks that the free load and store functions, ByteWriter and ByteReader agree on how numbers
 * lie in memory in both byte orders. Known bytes are loaded and stored back, then numbers go
 * through a writer into a reader of the same order. The remaining tests hold the reader to its
 * bounds and let it switch order in mid-stream. A reader keeps a position that moves on successful
 * reads, so the calls in each test must follow the layout of the data.
 */
#include "platform/core/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kovanta;

// The same eight bytes read as numbers of each width in each order.
TEST(Bytes, LoadsAndStoresInBothOrders) {
    // The last byte has its top bit set, so a load that widened a signed char would fill the
    // higher bytes with ones. In big order it is the lowest byte, where that would spoil the whole
    // 64-bit value.
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x88", 8);
    const struct {
        ByteOrder order;
        std::uint16_t u16;
        std::uint32_t u32;
        std::uint64_t u64;
    } cases[] = {
        {ByteOrder::Little, 0x0201, 0x04030201u, 0x8807060504030201ull},
        {ByteOrder::Big, 0x0102, 0x01020304u, 0x0102030405060788ull},
    };
    for (const auto& c : cases) {
        const bool big = c.order == ByteOrder::Big;
        EXPECT_EQ(Load16(bytes.data(), c.order), c.u16) << big;
        EXPECT_EQ(Load32(bytes.data(), c.order), c.u32) << big;
        EXPECT_EQ(Load64(bytes.data(), c.order), c.u64) << big;
        EXPECT_EQ(Load16(bytes.data(), c.order), big ? LoadBE16(bytes.data()) : LoadLE16(bytes.data()));

        char out[8] = {};
        Store64(out, c.u64, c.order);
        EXPECT_EQ(std::string(out, 8), bytes) << big;
        Store32(out, c.u32, c.order);
        // At offset 4 lie 05 06: little order loads 0x0605, big order 0x0506, and a store in the
        // same order gives 05 06 again.
        Store16(out + 4, Load16(bytes.data() + 4, c.order), c.order);
        EXPECT_EQ(std::string(out, 6), bytes.substr(0, 6)) << big;

        ByteWriter writer(c.order);
        writer.WriteU16(c.u16);
        writer.WriteU32(c.u32);
        writer.WriteU64(c.u64);
        // The writer holds 2 + 4 + 8 = 14 bytes without padding, so reading the same widths in the
        // same sequence must end exactly at the end.
        ByteReader reader(writer.Bytes(), c.order);
        std::uint16_t u16 = 0;
        std::uint32_t u32 = 0;
        std::uint64_t u64 = 0;
        ASSERT_TRUE(reader.ReadU16(u16) && reader.ReadU32(u32) && reader.ReadU64(u64));
        EXPECT_EQ(u16, c.u16);
        EXPECT_EQ(u32, c.u32);
        EXPECT_EQ(u64, c.u64);
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(writer.Bytes().substr(0, 2), bytes.substr(0, 2)) << big;
    }
    EXPECT_EQ(ByteWriter().Bytes(), "");
    ByteWriter little;
    little.WriteU16(0x0102);
    EXPECT_EQ(little.Bytes(), "\x02\x01") << "little-endian unless told otherwise";
}

// Each read that would run past the end fails, in either order, whatever is left: the position
// and the output stay as they were, and the bytes that do fit are still readable after.
TEST(Bytes, ReaderNeverReadsPastItsEnd) {
    // Seven bytes are one too few for a 64-bit read, so ReadU64 fails for every value of left.
    const std::string bytes("\xA1\xB2\xC3\xD4\xE5\xF6\x17", 7);
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (std::size_t left = 0; left < 8; ++left) {
            // The reader covers the last bytes of the buffer, so its end is also the end of the
            // data.
            ByteReader r(bytes.data() + bytes.size() - left, left, order);
            std::uint16_t u16 = 0x5555;
            std::uint32_t u32 = 0x55555555;
            std::uint64_t u64 = 0x5555555555555555;
            std::int32_t i32 = 0x55555555;
            EXPECT_EQ(r.ReadU64(u64), false) << left;
            EXPECT_EQ(u64, 0x5555555555555555u);
            EXPECT_EQ(r.ReadU32(u32), left >= 4) << left;
            if (left < 4) {
                EXPECT_EQ(u32, 0x55555555u);
            }
            EXPECT_FALSE(r.ReadI32(i32)) << left;  // at most 3 bytes are left now
            EXPECT_EQ(i32, 0x55555555);
            // With 7 bytes ReadU32 takes 4 and leaves 3, enough for ReadU16; with 5 it leaves 1,
            // and ReadU16 fails.
            const std::size_t rest = left >= 4 ? left - 4 : left;
            EXPECT_EQ(r.ReadU16(u16), rest >= 2) << left;
            EXPECT_LE(r.Position(), r.Size());
            if (left < 2) {
                EXPECT_EQ(u16, 0x5555);
                EXPECT_EQ(r.Position(), 0u);
            }
        }
        // The last two bytes, read at the very end of the buffer.
        ByteReader r(bytes, order);
        std::uint16_t last = 0;
        ASSERT_TRUE(r.Seek(5));
        ASSERT_TRUE(r.ReadU16(last));
        EXPECT_EQ(last, order == ByteOrder::Big ? 0xF617 : 0x17F6);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_FALSE(r.ReadU16(last));
        // Position 7 is the end and can be reached, 8 cannot. The refused Seek and Skip leave the
        // position at 7.
        EXPECT_FALSE(r.Seek(8));
        EXPECT_FALSE(r.Skip(1));
        EXPECT_EQ(r.Position(), 7u);
    }
    // A null pointer makes the reader empty whatever size is given with it.
    ByteReader none(nullptr, 16, ByteOrder::Big);
    std::uint8_t b = 0;
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_FALSE(none.ReadU8(b));
}

// A reader can change its order midway, as an Exif block says its order after its first bytes.
TEST(Bytes, ReaderTakesTheOrderTheDataNames) {
    for (const std::string& mark : {std::string("II"), std::string("MM")}) {
        ByteWriter w(mark == "MM" ? ByteOrder::Big : ByteOrder::Little);
        w.WriteBytes(mark.data(), 2);
        w.WriteU16(42);
        w.WriteU32(8);
        // The order does not matter for the first single-byte read. It must be set before the 42
        // is read: big-endian 00 2A taken as little-endian would be 10752.
        ByteReader r(w.Bytes());
        std::uint8_t first = 0;
        ASSERT_TRUE(r.ReadU8(first));
        r.SetOrder(first == 'M' ? ByteOrder::Big : ByteOrder::Little);
        std::uint16_t magic = 0;
        std::uint32_t offset = 0;
        ASSERT_TRUE(r.Skip(1) && r.ReadU16(magic) && r.ReadU32(offset));
        EXPECT_EQ(magic, 42) << mark;
        EXPECT_EQ(offset, 8u) << mark;
        EXPECT_EQ(r.Order(), mark == "MM" ? ByteOrder::Big : ByteOrder::Little);
    }
}

}  // namespace
