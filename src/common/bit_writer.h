// Builds bytes field by field, most significant bit first: the counterpart of BitReader.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bytes.h"

namespace strevan {

class BitWriter {
public:
    // The low `count` bits of `value`, at most 64.
    BitWriter& Put(size_t count, uint64_t value) {
        while (count-- > 0) {
            if (freeBits_ == 0) {
                bytes_.push_back(0);
                freeBits_ = 8;
            }
            bytes_.back() |= ((value >> count) & 1) << --freeBits_;
        }
        return *this;
    }

    // Reserved bits are ones in MPEG-2, DVB and ATSC syntax.
    BitWriter& Reserved(size_t count) { return Put(count, ~uint64_t{0}); }

    BitWriter& Append(ByteSpan bytes) {
        for (const uint8_t byte : bytes) {
            Put(8, byte);
        }
        return *this;
    }

    BitWriter& Append(std::string_view text) {
        return Append(ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    // A length field of `lengthBits` bits, then the bytes or the text that it counts.
    template <class Data>
    BitWriter& Sized(size_t lengthBits, const Data& data) {
        return Put(lengthBits, data.size()).Append(data);
    }

    // A last byte that is not full ends in zeros.
    const Bytes& Data() const { return bytes_; }

private:
    Bytes bytes_;
    int freeBits_ = 0;
};

}  // namespace strevan
