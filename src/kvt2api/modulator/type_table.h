// Looks up the row of a broadcast type in a table whose rows have a `type`.
#pragma once

#include <algorithm>

#include <iterator>

#include "kvt2api/include/kvt_types.h"

namespace strevan {

// ATSC-M/H is modulated as ATSC is, and CMMB alike with and without multiplexing.
constexpr KVT_BroadcastType_e Waveform(KVT_BroadcastType_e type) {
    if (type == KVT_BC_ATSC_MH) return KVT_BC_ATSC;
    return type == KVT_BC_CMMB_NO_MUX ? KVT_BC_CMMB : type;
}

// Null when the table has no row for the type's waveform.
template <class Row, size_t kCount>
const Row* FindType(const Row (&rows)[kCount], KVT_BroadcastType_e type) {
    const Row* row = std::ranges::find(rows, Waveform(type), &Row::type);
    return row != std::end(rows) ? row : nullptr;
}

}  // namespace strevan
