#include "queldo_control/packets/pass.h"

#include "common/bit_reader.h"

namespace strevan {

int64_t PacketRecord::Pcr() const {
    BitReader in(ByteSpan(bytes, kPacketSize).subspan(kPacketHeaderSize + 2));
    const auto base = in.Read<int64_t>(33);
    in.SkipBits(6);
    return base * kPcrTicksPerPtsTick + in.Read<int64_t>(9);
}

}  // namespace strevan
