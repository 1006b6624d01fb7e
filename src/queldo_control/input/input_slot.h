// One buffer of the stream on its way from the reader to the analysis.
#pragma once

#include "queldo_control/packets/packetizer.h"

namespace strevan {

class InputSlot {
public:
    static constexpr size_t kCapacity = 8 << 20;

    // Room for `size` bytes, of which the first Size() are kept. Memory is taken only as it is needed.
    std::span<uint8_t> Room(size_t size) {
        if (storage_.size() < kHeadroom + size) storage_.resize(kHeadroom + size);
        return std::span(storage_).subspan(kHeadroom, size);
    }
    void SetSize(size_t size) { size_ = size; }
    size_t Size() const { return size_; }
    ByteSpan Data() const { return ByteSpan(storage_).subspan(kHeadroom, size_); }

    // The data behind what the last pass left over: only that is copied.
    ByteSpan DataAfter(ByteSpan leftover) {
        const auto whole = std::span(storage_).subspan(kHeadroom - leftover.size(), leftover.size() + size_);
        std::ranges::copy(leftover, whole.begin());
        return whole;
    }

    BufferOrigin origin;
    int64_t endPosition = 0;  // in the file
    bool endsInput = false;   // such a slot is empty

private:
    static constexpr size_t kHeadroom = 1024;
    static_assert(kHeadroom >= Packetizer::kLeftoverLimit);

    Bytes storage_ = Bytes(kHeadroom);
    size_t size_ = 0;
};

}  // namespace strevan
