#include "support/faults.h"

#include <algorithm>

#include "common/bit_reader.h"

namespace strevan::test {
namespace {

void ShiftPesStamps(Packet packet, int64_t ticks) {
    constexpr size_t kFirstStamp = 9;
    constexpr size_t kStampSize = 5;
    const std::span<uint8_t> pes = packet.last(PayloadOf(packet).size());
    const bool unitStart = packet[1] & 0x40;
    if (!unitStart || pes.size() < kFirstStamp || BitReader(pes).PeekBits(24) != 1) return;
    const int count = std::popcount<unsigned>(pes[7] >> 6);
    for (int i = 0; i < count; ++i) {
        const std::span<uint8_t> stamp = pes.subspan(kFirstStamp + i * kStampSize, kStampSize);
        const int64_t time = ReadTimeStamp(stamp) + ticks / kPcrTicksPerPtsTick;
        std::ranges::copy(TimeStampField(stamp[0] >> 4, time), stamp.begin());
    }
}

}  // namespace

void LosePacket(Bytes& stream, size_t index) {
    MakeNull(PacketAt(stream, index));
}

void DuplicatePacket(Bytes& stream, size_t index) {
    size_t free = index + 1;
    while (PidOf(PacketAt(stream, free)) != kNullPid) {
        ++free;
    }
    for (; free > index; --free) {
        std::ranges::copy(PacketAt(stream, free - 1), PacketAt(stream, free).begin());
    }
}

void BreakSyncBytes(Bytes& stream, size_t index, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        PacketAt(stream, index + i)[0] = kSyncByte + 1;
    }
}

void SetTransportError(Bytes& stream, size_t index) {
    PacketAt(stream, index)[1] |= 0x80;
}

void SetScrambling(Bytes& stream, size_t index, uint8_t control) {
    PacketAt(stream, index)[3] |= control << 6;
}

void SetDiscontinuityIndicator(Bytes& stream, size_t index) {
    PacketAt(stream, index)[5] |= 0x80;
}

void ShiftPcr(Bytes& stream, size_t index, int64_t ticks) {
    const Packet packet = PacketAt(stream, index);
    if (const auto pcr = PcrOf(packet)) SetPcr(packet, *pcr + ticks);
}

void ShiftTimeBase(Bytes& stream, size_t index, int64_t ticks) {
    for (; index < stream.size() / kPacketSize; ++index) {
        ShiftPcr(stream, index, ticks);
        ShiftPesStamps(PacketAt(stream, index), ticks);
    }
}

void ShiftCounters(Bytes& stream, size_t index, int step) {
    for (const size_t other : FindPackets(stream, PidOf(PacketAt(stream, index)))) {
        uint8_t& byte = PacketAt(stream, other)[3];
        if (other >= index) byte = (byte & 0xF0) | ((byte + step) & 0x0F);
    }
}

}  // namespace strevan::test
