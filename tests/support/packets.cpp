/*
 * Reads and edits transport packets in place, by fixed offsets and masks in the header. The
 * finders step through a stream that must begin on a packet boundary, and ignore an incomplete
 * packet at its end. Their indexes go to PacketAt, whose view lets SetPcr and MakeNull change the
 * stream itself.
 */
#include "support/packets.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/bit_reader.h"
#include "common/bit_writer.h"

namespace strevan::test {
namespace {

constexpr uint8_t kHasAdaptationField = 0x20;
constexpr uint8_t kHasPayload = 0x10;
constexpr uint8_t kHasPcr = 0x10;

}  // namespace

Packet PacketAt(Bytes& stream, size_t index) {
    if (index >= stream.size() / kPacketSize) throw std::out_of_range("no such packet");
    // The view points into `stream` and is invalid once that reallocates.
    return Packet(stream.data() + index * kPacketSize, kPacketSize);
}

std::vector<size_t> FindPackets(ByteSpan stream, uint16_t pid) {
    std::vector<size_t> indexes;
    for (size_t index = 0; index < stream.size() / kPacketSize; ++index) {
        if (PidOf(stream.subspan(index * kPacketSize)) == pid) indexes.push_back(index);
    }
    return indexes;
}

std::vector<size_t> FindPcrPackets(ByteSpan stream, uint16_t pid) {
    std::vector<size_t> indexes = FindPackets(stream, pid);
    std::erase_if(indexes, [&](size_t index) { return !PcrOf(stream.subspan(index * kPacketSize)); });
    return indexes;
}

uint16_t PidOf(ByteSpan packet) {
    return (packet[1] << 8 | packet[2]) & kNullPid;
}

ByteSpan PayloadOf(ByteSpan packet) {
    if (!(packet[3] & kHasPayload)) return {};
    // The field's length byte does not count itself. A length of 183 gives 4 + 1 + 183 = 188, an
    // empty payload; the limit below catches larger values in damaged packets.
    const size_t start = kPacketHeaderSize + (packet[3] & kHasAdaptationField ? 1 + packet[4] : 0);
    return packet.first(kPacketSize).subspan(std::min(start, kPacketSize));
}

std::optional<int64_t> PcrOf(ByteSpan packet) {
    // An adaptation field of length 0 has no flags byte, so packet[5] would already be payload.
    if (!(packet[3] & kHasAdaptationField) || packet[4] == 0 || !(packet[5] & kHasPcr)) return std::nullopt;
    BitReader in(packet.subspan(kPcrFieldOffset));
    const auto base = in.Read<int64_t>(33);
    in.SkipBits(6);
    // With 300 PCR ticks to a PTS tick, base 2 and extension 5 give 605.
    return base * kPcrTicksPerPtsTick + in.Read<int64_t>(9);
}

void SetPcr(Packet packet, int64_t pcr) {
    // Adding one wrap first takes a value just below zero to the top of the range: -1 becomes
    // kPcrWrap - 1.
    pcr = (pcr + kPcrWrap) % kPcrWrap;
    packet[5] |= kHasPcr;
    BitWriter field;
    field.Put(33, pcr / kPcrTicksPerPtsTick).Reserved(6).Put(9, pcr % kPcrTicksPerPtsTick);
    std::ranges::copy(field.Data(), packet.begin() + kPcrFieldOffset);
}

void MakeNull(Packet packet) {
    constexpr uint8_t kHeader[] = {kSyncByte, kNullPid >> 8, kNullPid & 0xFF, kHasPayload};
    std::memset(packet.data(), 0xFF, packet.size());
    std::memcpy(packet.data(), kHeader, sizeof kHeader);
}

Bytes TimeStampField(int prefix, int64_t ticks) {
    BitWriter out;
    // The 33 bits are split 3, 15 and 15, with a marker bit after each part; with the prefix that
    // makes 40 bits.
    out.Put(4, prefix).Put(3, ticks >> 30).Put(1, 1).Put(15, ticks >> 15).Put(1, 1).Put(15, ticks).Put(1, 1);
    return out.Data();
}

int64_t ReadTimeStamp(ByteSpan field) {
    const auto bits = BitReader(field).Read<int64_t>(40);
    // The shifts step over the marker bits, and the prefix is ignored.
    return (bits >> 33 & 0x7) << 30 | (bits >> 17 & 0x7FFF) << 15 | (bits >> 1 & 0x7FFF);
}

Bytes WithPacketSize(ByteSpan stream, size_t packetSize) {
    const size_t count = stream.size() / kPacketSize;
    const size_t lead = packetSize == 192 ? 4 : 0;
    // The added bytes stay zero. `packetSize` must hold the lead and a whole packet, or the copies
    // would overlap or run past the end.
    Bytes result(count * packetSize);
    for (size_t index = 0; index < count; ++index) {
        std::memcpy(&result[index * packetSize + lead], &stream[index * kPacketSize], kPacketSize);
    }
    return result;
}

}  // namespace strevan::test
