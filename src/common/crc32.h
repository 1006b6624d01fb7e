// CRC-32/MPEG-2 (ISO/IEC 13818-1, Annex A), for sections and the configuration file.
#pragma once

#include "common/bytes.h"

namespace strevan {

// Over an intact section, its CRC field included, the result is 0.
uint32_t Crc32Mpeg2(ByteSpan bytes);

}  // namespace strevan
