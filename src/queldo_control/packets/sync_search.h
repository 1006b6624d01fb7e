// Finds the packet boundary in bytes that may start anywhere.
#pragma once

#include <optional>

#include "common/bytes.h"
#include "common/transport_stream.h"

namespace strevan {

// ETSI TR 101 290, 5.2.1
constexpr size_t kPacketsForLock = 5;

// The first offset within a packet's size at which five packets in a row start with the sync byte.
inline std::optional<size_t> FindSync(ByteSpan bytes, size_t packetSize) {
    const size_t reach = (kPacketsForLock - 1) * packetSize;
    for (size_t offset = 0; offset < packetSize && offset + reach < bytes.size(); ++offset) {
        size_t found = 0;
        while (found < kPacketsForLock && bytes[offset + found * packetSize] == kSyncByte) {
            ++found;
        }
        if (found == kPacketsForLock) return offset;
    }
    return std::nullopt;
}

}  // namespace strevan
