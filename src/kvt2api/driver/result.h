// How result codes travel up through the library.
#pragma once

#include "kvt2api/include/kvt_types.h"

// Returns the code of an operation that failed.
#define KVT_TRY(operation)                                                           \
    do {                                                                             \
        if (const uint32_t failure = (operation); failure != KVT_OK) return failure; \
    } while (false)

namespace strevan {

// For a step that must run whatever came before it, such as closing what was opened.
constexpr uint32_t FirstFailure(uint32_t earlier, uint32_t later) {
    return earlier != KVT_OK ? earlier : later;
}

// Moves the failures of a lower layer into their own range of codes.
constexpr uint32_t Offset(uint32_t base, uint32_t result) {
    return result != KVT_OK ? base + result : KVT_OK;
}

}  // namespace strevan
