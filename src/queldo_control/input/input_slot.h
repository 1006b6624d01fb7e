// One buffer of the stream on its way from the reader to the analysis.
#pragma once

#include <memory>

#include "queldo_control/packets/packetizer.h"

namespace strevan {

class InputSlot {
public:
    static constexpr size_t kCapacity = 8 << 20;
    // A file's last slot takes in a short rest too, and its reader looks a few packets ahead.
    static constexpr size_t kRoom = 2 * kCapacity;

    // The first `size` bytes, up to kRoom, to write to.
    std::span<uint8_t> Room(size_t size) { return std::span(&storage_[kHeadroom], kRoom).first(size); }
    void SetSize(size_t size) { size_ = size; }
    size_t Size() const { return size_; }
    ByteSpan Data() const { return {&storage_[kHeadroom], size_}; }

    // The data behind what the last pass left over: only that is copied.
    ByteSpan DataAfter(ByteSpan leftover) {
        const std::span whole(&storage_[kHeadroom - leftover.size()], leftover.size() + size_);
        std::ranges::copy(leftover, whole.begin());
        return whole;
    }

    BufferOrigin origin;
    int64_t endPosition = 0;  // in the file
    bool endsInput = false;   // such a slot is empty

private:
    static constexpr size_t kHeadroom = 1024;
    static_assert(kHeadroom >= Packetizer::kLeftoverLimit);

    // Not cleared, so it takes memory only as far as it is used.
    std::unique_ptr<uint8_t[]> storage_ = std::make_unique_for_overwrite<uint8_t[]>(kHeadroom + kRoom);
    size_t size_ = 0;
};

}  // namespace strevan
