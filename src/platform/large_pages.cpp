#include "platform/large_pages.h"

#include <sys/mman.h>

#include <new>

namespace strevan {

uint8_t* MapOnLargePages(size_t size, size_t& mapped) {
    mapped = (size + kLargePage - 1) / kLargePage * kLargePage;
    // A page more than needed, so that the mapping can start on a large page's bound.
    void* const whole =
        ::mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (whole == MAP_FAILED) throw std::bad_alloc();
    auto* const start = static_cast<uint8_t*>(whole);
    const auto address = reinterpret_cast<uintptr_t>(start);
    const size_t before = (kLargePage - address % kLargePage) % kLargePage;
    if (before > 0) ::munmap(start, before);
    ::munmap(start + before + mapped, kLargePage - before);
    return start + before;
}

}  // namespace strevan
