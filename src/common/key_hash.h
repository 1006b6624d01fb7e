// A hash for keys that pack several numbers into one integer, as the lookups of PIDs, table_ids and
// extensions do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strevan {

// The standard hash of an integer is the integer itself, and a table takes it modulo a prime number of
// buckets. Keys whose fields grow together, as the PID and the program number of the PMTs of a multiplex
// often do, then differ by a multiple of 2^n + 1; where the prime divides that (257 divides 2^24 + 1 and
// 2^40 + 1), all of them fall into one bucket. Mixing every bit into every other first spreads them.
struct KeyHash {
    size_t operator()(uint64_t key) const noexcept {
        key ^= key >> 30;
        key *= 0xBF58476D1CE4E5B9;
        key ^= key >> 27;
        key *= 0x94D049BB133111EB;
        key ^= key >> 31;
        return static_cast<size_t>(key);
    }
};

}  // namespace strevan
