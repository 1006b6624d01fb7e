// The project's names for owned and borrowed bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace strevan {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

}  // namespace strevan
