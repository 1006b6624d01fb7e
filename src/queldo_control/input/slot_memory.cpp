/*
 * Allocates with new[] or a mapping, as kMapsOwnMemory fixes at compile time, and frees to match.
 */
#include "queldo_control/input/slot_memory.h"

#include <sys/mman.h>

#include <new>

namespace strevan {

SlotMemory::SlotMemory(size_t size) {
    if constexpr (!kMapsOwnMemory) {
        data_ = new uint8_t[size];
        return;
    }
    data_ = MapOnLargePages(size, mapped_);
}

SlotMemory::~SlotMemory() {
    if constexpr (!kMapsOwnMemory) {
        delete[] data_;
        return;
    }
    // A moved-from object holds null.
    if (data_ != nullptr) ::munmap(data_, mapped_);
}

}  // namespace strevan
