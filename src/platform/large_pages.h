// Memory mapped on the bounds of large pages, so that a system that backs all memory with them does so for
// it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strevan {

// The size of a large page on x86-64, and its alignment: the kernel backs only whole, aligned ones.
inline constexpr size_t kLargePage = size_t{2} << 20;

// The allocator of the address sanitizer watches the bounds of what it gives, and a mapping of our own would
// hide a read past the end of what is in it: where it runs, memory comes from the allocator.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMapsOwnMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMapsOwnMemory = false;
#else
inline constexpr bool kMapsOwnMemory = true;
#endif
#else
inline constexpr bool kMapsOwnMemory = true;
#endif

// Maps `size` bytes rounded up to whole large pages, `mapped`, on a large page's bound, which munmap with
// `mapped` gives back. Throws std::bad_alloc when there is no memory to map.
uint8_t* MapOnLargePages(size_t size, size_t& mapped);

}  // namespace strevan
