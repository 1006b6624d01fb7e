// The memory of a slot: mapped on its own, on the bounds of large pages, so that a system that backs all
// memory with them does so for the slots too. A slot is copied into from the file and then read packet by
// packet by every stage of the analysis, and on small pages each of those reads costs a look-up of its page
// as well. It does not ask for them: where only what asks gets them, each is made whole at its first write,
// and on a host that takes back the memory its guests free, that made a run of 1 GB a tenth slower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/large_pages.h"

namespace strevan {

class SlotMemory {
public:
    // Throws std::bad_alloc when there is no memory to map. Pages are taken only as they are first written.
    explicit SlotMemory(size_t size);
    SlotMemory(SlotMemory&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), mapped_(std::exchange(other.mapped_, 0)) {}
    SlotMemory& operator=(SlotMemory&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(mapped_, other.mapped_);
        return *this;
    }
    ~SlotMemory();

    uint8_t* Data() const { return data_; }

private:
    uint8_t* data_ = nullptr;
    size_t mapped_ = 0;
};

}  // namespace strevan
