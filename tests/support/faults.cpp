/*
 * Edits packets of a built stream in place, by index, so that a test can provoke one chosen error.
 * ShiftTimeBase() combines ShiftPcr() with ShiftPesStamps() to keep clock and time stamps
 * together, and both leave packets without such fields alone. ThinNullPackets() instead copies the
 * packets it keeps into a new stream.
 */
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
    // The two flag bits 10 mean a PTS alone and 11 a PTS and a DTS, so their count is the number
    // of stamps.
    const int count = std::popcount<unsigned>(pes[7] >> 6);
    for (int i = 0; i < count; ++i) {
        const std::span<uint8_t> stamp = pes.subspan(kFirstStamp + i * kStampSize, kStampSize);
        const int64_t time = ReadTimeStamp(stamp) + ticks / kPcrTicksPerPtsTick;
        // The upper four bits tell PTS from DTS and are carried over.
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
    // Copying from the back keeps packets from being overwritten before they move: with index 10
    // and the null at 13, 12 goes to 13, 11 to 12 and 10 to 11. A null packet must follow `index`.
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

void RemovePcr(Bytes& stream, size_t index) {
    const Packet packet = PacketAt(stream, index);
    if (!PcrOf(packet)) return;
    if ((packet[3] & 0x10) != 0) {
        // Only the flag goes; the field keeps its length, so the payload stays in place.
        packet[5] &= ~0x10;
    } else {
        // Packets without payload do not advance the continuity counter, so this leaves no gap on
        // the PID.
        MakeNull(packet);
    }
}

Bytes ThinNullPackets(ByteSpan stream, uint16_t pcrPid, std::span<const size_t> keepOneOf) {
    Bytes thinned;
    thinned.reserve(stream.size());
    size_t interval = 0;
    size_t nulls = 0;
    for (size_t offset = 0; offset + kPacketSize <= stream.size(); offset += kPacketSize) {
        const ByteSpan packet = stream.subspan(offset, kPacketSize);
        const uint16_t pid = PidOf(packet);
        if (pid == pcrPid && PcrOf(packet)) {
            ++interval;
            nulls = 0;
        }
        // The count restarts at each PCR, so the first null after it is kept; with a value of 9,
        // so are the 10th and 19th. Nulls before the first PCR use entry 0. No entry may be zero.
        if (pid == kNullPid && nulls++ % keepOneOf[interval % keepOneOf.size()] != 0) continue;
        thinned.insert(thinned.end(), packet.begin(), packet.end());
    }
    return thinned;
}

void ShiftCounters(Bytes& stream, size_t index, int step) {
    for (const size_t other : FindPackets(stream, PidOf(PacketAt(stream, index)))) {
        uint8_t& byte = PacketAt(stream, other)[3];
        // The counter wraps within its four bits, 15 plus 1 giving 0, and the upper four bits
        // stay.
        if (other >= index) byte = (byte & 0xF0) | ((byte + step) & 0x0F);
    }
}

}  // namespace strevan::test
