#include "kvt2api/include/stream_ring.h"

#include <algorithm>

uint32_t StreamRing::Alloc(uint32_t size) {
    const std::lock_guard lock(mutex_);
    data_ = std::make_unique_for_overwrite<uint8_t[]>(size);
    size_ = size;
    start_ = used_ = 0;
    return KVT_OK;
}

uint32_t StreamRing::Push(const uint8_t* source, uint32_t length) {
    const std::lock_guard lock(mutex_);
    if (length > size_ - used_) return TOO_FULL;
    if (length == 0) return KVT_OK;
    const uint32_t end = (uint64_t{start_} + used_) % size_;
    const uint32_t beforeWrap = std::min(length, size_ - end);
    std::copy_n(source, beforeWrap, data_.get() + end);
    std::copy_n(source + beforeWrap, length - beforeWrap, data_.get());
    used_ += length;
    return KVT_OK;
}

uint32_t StreamRing::Pop(uint8_t* destination, uint32_t length) {
    const std::lock_guard lock(mutex_);
    if (used_ == 0 || length > used_) return TOO_EMPTY;
    const uint32_t beforeWrap = std::min(length, size_ - start_);
    std::copy_n(data_.get() + start_, beforeWrap, destination);
    std::copy_n(data_.get(), length - beforeWrap, destination + beforeWrap);
    start_ = (uint64_t{start_} + length) % size_;
    used_ -= length;
    return KVT_OK;
}

uint32_t StreamRing::GetFreeSize() const {
    const std::lock_guard lock(mutex_);
    return size_ - used_;
}

uint32_t StreamRing::GetUsedSize() const {
    const std::lock_guard lock(mutex_);
    return used_;
}

void StreamRing::Clear() {
    const std::lock_guard lock(mutex_);
    start_ = used_ = 0;
}
