// A ring of bytes between one thread that codes a signal and one that sends it.
#pragma once

#include <memory>
#include <mutex>

#include "kvt_types.h"

class KVT_API StreamRing {
public:
    static constexpr uint32_t TOO_EMPTY = 2;
    static constexpr uint32_t TOO_FULL = 3;

    // Drops what the ring held.
    uint32_t Alloc(uint32_t size);
    // Each moves all of its bytes or none.
    uint32_t Push(const uint8_t* source, uint32_t length);
    uint32_t Pop(uint8_t* destination, uint32_t length);
    uint32_t GetFreeSize() const;
    uint32_t GetUsedSize() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::unique_ptr<uint8_t[]> data_;
    uint32_t size_ = 0;
    uint32_t start_ = 0;
    uint32_t used_ = 0;
};
