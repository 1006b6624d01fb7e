// Finds the packet boundary in bytes that may start anywhere.
#pragma once

#include <optional>

#include "common/bytes.h"
#include "common/transport_stream.h"

namespace strevan {

// ETSI TR 101 290, 5.2.1
constexpr size_t kPacketsForLock = 5;

// The first offset from `from` and before `before` at which five packets in a row start with the sync byte.
inline std::optional<size_t> FindLock(ByteSpan bytes, size_t from, size_t before, size_t packetSize) {
    const size_t reach = (kPacketsForLock - 1) * packetSize;
    for (size_t offset = from; offset < before && offset + reach < bytes.size(); ++offset) {
        size_t found = 0;
        while (found < kPacketsForLock && bytes[offset + found * packetSize] == kSyncByte) {
            ++found;
        }
        if (found == kPacketsForLock) return offset;
    }
    return std::nullopt;
}

// The first offset within a packet's size at which five packets in a row start with the sync byte.
inline std::optional<size_t> FindSync(ByteSpan bytes, size_t packetSize) {
    return FindLock(bytes, 0, packetSize, packetSize);
}

// Where the packets resumed inside the packet that ends at `end`, where the next sync byte is due but
// missing: that packet was cut short, and its last bytes are those of the next, which begins at the offset
// returned. None when the packet after the missing sync byte is in step (only that byte is damaged) or when
// packets resume only after `end` (bytes were put in between). Needs the packet before `end` in `bytes`;
// null while the bytes end before the packet after.
inline std::optional<std::optional<size_t>> FindCutShort(ByteSpan bytes, size_t end) {
    if (bytes.size() <= end + kPacketSize) return std::nullopt;
    if (bytes[end + kPacketSize] == kSyncByte) return std::optional<size_t>();
    for (size_t length = 1; length < kPacketSize; ++length) {
        const size_t next = end - kPacketSize + length;
        const size_t third = next + 2 * kPacketSize;
        if (bytes[next] == kSyncByte && bytes[next + kPacketSize] == kSyncByte &&
            (third >= bytes.size() || bytes[third] == kSyncByte)) {
            return std::optional(next);
        }
    }
    return std::optional<size_t>();
}

// Whether the packet that ends at `end` was cut short, as FindCutShort tells.
inline std::optional<bool> IsCutShort(ByteSpan bytes, size_t end) {
    const auto next = FindCutShort(bytes, end);
    return next ? std::optional(next->has_value()) : std::nullopt;
}

}  // namespace strevan
