#include "queldo_control/input/slot_memory.h"

#include <sys/mman.h>

#include <new>

namespace strevan {
namespace {

// The size of a large page on x86-64, and its alignment: the kernel backs only whole, aligned ones.
constexpr size_t kLargePage = size_t{2} << 20;

// The allocator of the address sanitizer watches the bounds of what it gives, and a mapping of our own would
// hide a read past the end of a slot from it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMaps = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMaps = false;
#else
constexpr bool kMaps = true;
#endif
#else
constexpr bool kMaps = true;
#endif

}  // namespace

SlotMemory::SlotMemory(size_t size) {
    if constexpr (!kMaps) {
        data_ = new uint8_t[size];
        return;
    }
    mapped_ = (size + kLargePage - 1) / kLargePage * kLargePage;
    // A page more than needed, so that the mapping can start on a large page's bound.
    void* const whole =
        ::mmap(nullptr, mapped_ + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (whole == MAP_FAILED) throw std::bad_alloc();
    auto* const start = static_cast<uint8_t*>(whole);
    const auto address = reinterpret_cast<uintptr_t>(start);
    const size_t before = (kLargePage - address % kLargePage) % kLargePage;
    if (before > 0) ::munmap(start, before);
    ::munmap(start + before + mapped_, kLargePage - before);
    data_ = start + before;
}

SlotMemory::~SlotMemory() {
    if constexpr (!kMaps) {
        delete[] data_;
        return;
    }
    if (data_ != nullptr) ::munmap(data_, mapped_);
}

}  // namespace strevan
