#include "queldo_control/packets/pass.h"

namespace strevan {

// ISO/IEC 13818-1, 2.4.3.5: 33 bits of base, 6 reserved, 9 of extension, read from the bytes at once.
int64_t PacketRecord::Pcr() const {
    const uint8_t* field = bytes + kPacketHeaderSize + 2;
    const int64_t base = int64_t{field[0]} << 25 | int64_t{field[1]} << 17 | int64_t{field[2]} << 9 |
                         int64_t{field[3]} << 1 | field[4] >> 7;
    return base * kPcrTicksPerPtsTick + ((field[4] & 0x01) << 8 | field[5]);
}

}  // namespace strevan
