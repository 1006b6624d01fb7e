// One buffer of the stream on its way from the reader to the analysis.
#pragma once

#include <cstring>

#include "queldo_control/input/slot_memory.h"
#include "queldo_control/packets/packetizer.h"

namespace strevan {

class InputSlot {
public:
    static constexpr size_t kCapacity = 8 << 20;
    // A file's last slot takes in a short rest too, and its reader looks a few packets ahead.
    static constexpr size_t kRoom = 2 * kCapacity;

    // The first `size` bytes, up to kRoom, to write to.
    std::span<uint8_t> Room(size_t size) { return std::span(&storage_.Data()[kHeadroom], kRoom).first(size); }
    void SetSize(size_t size) { size_ = size; }
    size_t Size() const { return size_; }
    ByteSpan Data() const { return {&storage_.Data()[kHeadroom], size_}; }

    // Trades bytes with `other`; what each says of itself stays.
    void SwapData(InputSlot& other) {
        std::swap(storage_, other.storage_);
        std::swap(size_, other.size_);
        ForgetFound();
        other.ForgetFound();
    }

    // The data behind what the last pass left over: only that is copied.
    ByteSpan DataAfter(ByteSpan leftover) {
        const std::span whole(&storage_.Data()[kHeadroom - leftover.size()], leftover.size() + size_);
        std::ranges::copy(leftover, whole.begin());
        return whole;
    }

    // Keeps the first 188 bytes of each packet of `stride` bytes: whole packets that a reader left as it
    // read them, so that the copy is made on the analysis thread rather than on its own.
    void CloseUp() {
        if (stride == kPacketSize) return;
        const std::span bytes(&storage_.Data()[kHeadroom], size_);
        size_t to = 0;
        for (size_t from = 0; from < size_; from += stride) {
            const size_t kept = std::min(kPacketSize, size_ - from);
            MovePacketDown(bytes, to, from, kept);
            to += kept;
        }
        size_ = to;
        stride = kPacketSize;
    }

    // Moves `count` bytes of `bytes` from `from` down to `to`.
    static void MovePacketDown(std::span<uint8_t> bytes, size_t to, size_t from, size_t count) {
        // A copy of known length, once the packets no longer overlap, is a few moves rather than a call.
        if (count == kPacketSize && to + kPacketSize <= from) {
            std::memcpy(&bytes[to], &bytes[from], kPacketSize);
        } else {
            std::memmove(&bytes[to], &bytes[from], count);
        }
    }

    // Finds the packets of the first `size` bytes of the data, as the packetizer would, from the first
    // that another follows: a reader does this while it would wait for the analysis anyway. Called again
    // with more bytes, it goes on where it stopped; a bad sync byte ends it.
    void FindPackets(size_t size) {
        if (findEnded_ || stride != kPacketSize || size < 2 * kPacketSize) return;
        const uint8_t* const data = &storage_.Data()[kHeadroom];
        if (found.empty() && findFrom_ == 0) {
            while (findFrom_ < kPacketSize &&
                   (data[findFrom_] != kSyncByte || data[findFrom_ + kPacketSize] != kSyncByte)) {
                ++findFrom_;
            }
            findEnded_ = findFrom_ == kPacketSize;
            if (findEnded_) return;
        }
        findFrom_ = static_cast<size_t>(FindRun(data + findFrom_, data + size, found) - data);
        findEnded_ = size - findFrom_ >= kPacketSize;
    }
    void ForgetFound() {
        found.clear();
        findFrom_ = 0;
        findEnded_ = false;
    }

    BufferOrigin origin;
    // What FindPackets found since ForgetFound.
    std::vector<PacketRecord> found;
    bool findsPackets = false;    // a request to the source: FindPackets as it reads
    int64_t endPosition = 0;      // in the file
    size_t stride = kPacketSize;  // of the packets in Data() until CloseUp()
    bool endsInput = false;       // such a slot is empty

private:
    static constexpr size_t kHeadroom = 1024;
    static_assert(kHeadroom >= Packetizer::kLeftoverLimit);

    // Not cleared, so it takes memory only as far as it is used.
    SlotMemory storage_{kHeadroom + kRoom};
    size_t size_ = 0;
    size_t findFrom_ = 0;
    bool findEnded_ = false;
};

}  // namespace strevan
