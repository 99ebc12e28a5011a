// Loads and stores in either byte order, and a bounded reader and a writer for records that are
// bytes of a file, the clipboard, shared memory or a socket. Records of our own and of most
// formats are little-endian; Exif data says its order in its first bytes, PSD and JPEG are
// big-endian. The reader never reads past its end: a read that does not fit fails, leaves the
// position where it was and leaves the output alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kovanta {

// Assembles the value from single bytes, so `p` needs no alignment and the machine's own byte
// order does not matter: bytes 34 12 give 0x1234. The caller must have two readable bytes at `p`;
// no load or store here checks a length.
inline std::uint16_t LoadLE16(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::uint16_t(b[0] | (b[1] << 8));
}
inline std::uint32_t LoadLE32(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    // Each byte is widened before its shift: a bare uint8_t promotes to signed int, where 0x80 <<
    // 24 does not fit.
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}
inline std::uint64_t LoadLE64(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    // The low half comes first in memory, so the word at offset 4 supplies bits 32 to 63.
    return std::uint64_t(LoadLE32(b)) | (std::uint64_t(LoadLE32(b + 4)) << 32);
}
inline void StoreLE16(void* p, std::uint16_t v) {
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = std::uint8_t(v);
    b[1] = std::uint8_t(v >> 8);
}
inline void StoreLE32(void* p, std::uint32_t v) {
    auto* b = static_cast<std::uint8_t*>(p);
    // Byte i takes bits 8i to 8i+7, so 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) b[i] = std::uint8_t(v >> (8 * i));
}
inline void StoreLE64(void* p, std::uint64_t v) {
    // The narrowing cast drops the upper 32 bits, which the next store writes at offset 4.
    StoreLE32(p, std::uint32_t(v));
    StoreLE32(static_cast<std::uint8_t*>(p) + 4, std::uint32_t(v >> 32));
}

inline std::uint16_t LoadBE16(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::uint16_t((b[0] << 8) | b[1]);
}
inline std::uint32_t LoadBE32(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           std::uint32_t(b[3]);
}
inline std::uint64_t LoadBE64(const void* p) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return (std::uint64_t(LoadBE32(b)) << 32) | std::uint64_t(LoadBE32(b + 4));
}
inline void StoreBE16(void* p, std::uint16_t v) {
    auto* b = static_cast<std::uint8_t*>(p);
    b[0] = std::uint8_t(v >> 8);
    b[1] = std::uint8_t(v);
}
inline void StoreBE32(void* p, std::uint32_t v) {
    auto* b = static_cast<std::uint8_t*>(p);
    // The shift runs from 24 down to 0, so 0x11223344 is stored as 11 22 33 44.
    for (int i = 0; i < 4; ++i) b[i] = std::uint8_t(v >> (8 * (3 - i)));
}
inline void StoreBE64(void* p, std::uint64_t v) {
    StoreBE32(p, std::uint32_t(v >> 32));
    StoreBE32(static_cast<std::uint8_t*>(p) + 4, std::uint32_t(v));
}

enum class ByteOrder { Little, Big };

// This and the other order-taking loads share one parameter list, pointer then order, which lets
// ReadWith accept each of them as its `load` argument.
inline std::uint16_t Load16(const void* p, ByteOrder order) {
    return order == ByteOrder::Big ? LoadBE16(p) : LoadLE16(p);
}
inline std::uint32_t Load32(const void* p, ByteOrder order) {
    return order == ByteOrder::Big ? LoadBE32(p) : LoadLE32(p);
}
inline std::uint64_t Load64(const void* p, ByteOrder order) {
    return order == ByteOrder::Big ? LoadBE64(p) : LoadLE64(p);
}
inline void Store16(void* p, std::uint16_t v, ByteOrder order) {
    order == ByteOrder::Big ? StoreBE16(p, v) : StoreLE16(p, v);
}
inline void Store32(void* p, std::uint32_t v, ByteOrder order) {
    order == ByteOrder::Big ? StoreBE32(p, v) : StoreLE32(p, v);
}
inline void Store64(void* p, std::uint64_t v, ByteOrder order) {
    order == ByteOrder::Big ? StoreBE64(p, v) : StoreLE64(p, v);
}

// Borrows the memory it reads, which must outlive the reader. It keeps pos_ <= size_ at all times,
// so Remaining() cannot wrap below zero.
class ByteReader {
public:
    // A null `data` forces the size to 0, so a read of one or more bytes fails before the pointer
    // is used.
    ByteReader(const void* data, std::size_t size, ByteOrder order = ByteOrder::Little)
        : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0), order_(order) {}
    explicit ByteReader(std::string_view bytes, ByteOrder order = ByteOrder::Little)
        : ByteReader(bytes.data(), bytes.size(), order) {}

    ByteOrder Order() const { return order_; }
    // Affects later reads only and keeps the position, so a caller can read an order mark first
    // and then switch.
    void SetOrder(ByteOrder order) { order_ = order; }

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ == size_; }
    // Remaining() bytes may be read from here; at the end it points one past the data and must not
    // be dereferenced.
    const std::uint8_t* Current() const { return data_ + pos_; }

    bool Seek(std::size_t pos) {
        // Seeking to size_ itself is allowed and leaves the reader at its end.
        if (pos > size_) return false;
        pos_ = pos;
        return true;
    }
    bool Skip(std::size_t count) {
        // Compares with what is left instead of testing pos_ + count, a sum that could wrap for a
        // huge count. With size 10 and position 8, a count of 3 exceeds 2 and fails.
        if (count > Remaining()) return false;
        pos_ += count;
        return true;
    }
    bool ReadBytes(void* out, std::size_t count) {
        if (count > Remaining()) return false;
        // A zero count skips memcpy, which must not be given null pointers even for no bytes.
        if (count) std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }
    bool ReadU8(std::uint8_t& v) { return ReadBytes(&v, 1); }
    bool ReadU16(std::uint16_t& v) { return ReadWith<2>(v, Load16); }
    bool ReadU32(std::uint32_t& v) { return ReadWith<4>(v, Load32); }
    bool ReadU64(std::uint64_t& v) { return ReadWith<8>(v, Load64); }
    bool ReadI32(std::int32_t& v) {
        // Reads into a local first, so a failed read leaves `v` alone.
        std::uint32_t u;
        if (!ReadU32(u)) return false;
        // Keeps the bit pattern: 0xFFFFFFFF becomes -1.
        v = std::int32_t(u);
        return true;
    }

private:
    // N is the width in bytes and must equal what `load` consumes, since the bounds check and the
    // advance rely on N alone.
    template <std::size_t N, typename T, typename Load>
    bool ReadWith(T& v, Load load) {
        if (N > Remaining()) return false;
        v = T(load(data_ + pos_, order_));
        pos_ += N;
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    ByteOrder order_;
};

// Appends fields back to back without padding, in the byte order fixed at construction.
class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(ByteOrder order) : order_(order) {}

    const std::string& Bytes() const { return bytes_; }
    // Moves the buffer out without copying it; do not rely on the writer's content afterwards.
    std::string Take() { return std::move(bytes_); }

    void WriteBytes(const void* data, std::size_t count) {
        bytes_.append(static_cast<const char*>(data), count);
    }
    void WriteU8(std::uint8_t v) { bytes_.push_back(char(v)); }
    void WriteU16(std::uint16_t v) { WriteWith<2>(v, Store16); }
    void WriteU32(std::uint32_t v) { WriteWith<4>(v, Store32); }
    void WriteU64(std::uint64_t v) { WriteWith<8>(v, Store64); }
    // The conversion is modulo 2^32, so -1 is written as four FF bytes, which ReadI32 turns back
    // into -1.
    void WriteI32(std::int32_t v) { WriteU32(std::uint32_t(v)); }

private:
    template <std::size_t N, typename T, typename Store>
    void WriteWith(T v, Store store) {
        // `store` writes into this array unchecked, so N must match its width.
        char b[N];
        store(b, v, order_);
        bytes_.append(b, N);
    }

    std::string bytes_;
    ByteOrder order_ = ByteOrder::Little;
};

}  // namespace kovanta
