// The header of a PES packet (ISO/IEC 13818-1, 2.4.3.6), as far as its first transport packet holds it.
#pragma once

#include <optional>

#include "common/bytes.h"

namespace strevan {

struct PesHeader {
    uint8_t streamId = 0;
    // In 27 MHz ticks.
    std::optional<int64_t> pts;
    std::optional<int64_t> dts;
    ByteSpan data;
};

bool StartsPesPacket(ByteSpan payload);
std::optional<PesHeader> ReadPesHeader(ByteSpan payload);

}  // namespace strevan
