// The one way to read bytes that come from a stream: most significant bit first, never out of bounds.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "common/bytes.h"

namespace strevan {

// The two's complement value of the low `bits` bits of `value`, for 1 to 64 bits.
constexpr int64_t SignExtended(uint64_t value, size_t bits) {
    const size_t unused = 64 - bits;
    return static_cast<int64_t>(value << unused) >> unused;
}

// Bits past the end read as zeros and set a flag that stays set, so a parser reads a whole structure
// and asks Overrun() once.
class BitReader {
public:
    BitReader() = default;
    explicit BitReader(ByteSpan bytes) : bytes_(bytes) {}

    // Of more than 64 bits, the last 64 are returned.
    uint64_t ReadBits(size_t count) {
        if (count > kBitsPerLoad) return ReadLong(count);
        const uint64_t value = PeekBits(count);
        SkipBits(count);
        return value;
    }

    // Read<uint16_t>(13), Read<uint8_t>()
    template <class T>
    T Read(size_t count = sizeof(T) * 8) {
        return static_cast<T>(ReadBits(count));
    }

    bool ReadFlag() { return ReadBits(1) != 0; }

    // A two's complement field of 1 to 64 bits.
    int64_t ReadSigned(size_t count) { return SignExtended(ReadBits(count), count); }

    // Up to 57 bits, without advancing or setting the flag.
    uint64_t PeekBits(size_t count) const {
        if (count == 0) return 0;
        return LoadWord(offset_ / 8) << (offset_ % 8) >> (64 - count);
    }

    void SkipBits(size_t count) {
        if (count > BitsLeft()) return Fail();
        offset_ += count;
    }

    void SkipBytes(size_t count) { ReadBytes(count); }

    // Whole bytes from the current byte on. If fewer are left, returns those and sets the flag.
    ByteSpan ReadBytes(size_t count) {
        const ByteSpan bytes = Rest().first(std::min(count, BytesLeft()));
        if (count > bytes.size()) {
            Fail();
        } else {
            offset_ += count * 8;
        }
        return bytes;
    }

    // Exp-Golomb ue(v), ITU-T H.264, 9.1. A code that does not fit 32 bits counts as an overrun.
    uint32_t ReadUe() {
        const int zeros = std::countl_zero(static_cast<uint32_t>(PeekBits(32)));
        if (zeros == 32) {
            Fail();
            return 0;
        }
        SkipBits(zeros);
        return Read<uint32_t>(zeros + 1) - 1;
    }

    // Exp-Golomb se(v), ITU-T H.264, 9.1.1.
    int32_t ReadSe() {
        const uint32_t code = ReadUe();
        const auto half = static_cast<int32_t>(code / 2);
        return code % 2 != 0 ? half + 1 : -half;
    }

    // Gives up on the data: moves to its end and sets the flag.
    void Fail() {
        offset_ = bytes_.size() * 8;
        overrun_ = true;
    }

    bool Overrun() const { return overrun_; }
    bool HasMore() const { return BitsLeft() > 0; }
    size_t GetBitOffset() const { return offset_; }
    size_t BitsLeft() const { return bytes_.size() * 8 - offset_; }
    size_t BytesLeft() const { return BitsLeft() / 8; }
    ByteSpan Rest() const { return bytes_.subspan(offset_ / 8); }

private:
    // What one 64-bit load holds at the worst bit position.
    static constexpr size_t kBitsPerLoad = 57;

    uint64_t ReadLong(size_t count) {
        if (count > 64) SkipBits(count - 64);
        const size_t highBits = std::min<size_t>(count, 64) - 32;
        const uint64_t high = PeekBits(highBits);
        SkipBits(highBits);
        const uint64_t low = PeekBits(32);
        SkipBits(32);
        return high << 32 | low;
    }

    uint64_t LoadWord(size_t index) const {
        uint64_t word = 0;
        if (bytes_.size() - index >= sizeof word) {
            std::memcpy(&word, bytes_.data() + index, sizeof word);
            return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
        }
        for (int shift = 56; index < bytes_.size(); shift -= 8) {
            word |= uint64_t{bytes_[index++]} << shift;
        }
        return word;
    }

    ByteSpan bytes_;
    size_t offset_ = 0;
    bool overrun_ = false;
};

}  // namespace strevan
