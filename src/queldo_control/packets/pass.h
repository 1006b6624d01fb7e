// The packets of one buffer, as every stage of the analysis sees them.
#pragma once

#include <bit>
#include <cstring>
#include <span>

#include "common/bytes.h"
#include "queldo_control/packets/time_line.h"

namespace strevan {

enum class Continuity : uint8_t {
    InOrder,
    Duplicate,  // the one legal repetition of the packet before
    Restarted,  // the PID's first packet, or a jump that discontinuity_indicator announces
    Broken,
};

// ISO/IEC 13818-1, 2.4.3.2
struct PacketRecord {
    const uint8_t* bytes;
    uint16_t pid;
    uint8_t flags;    // the second byte of the header
    uint8_t control;  // the fourth
    uint8_t adaptationFlags;
    uint8_t payloadOffset;  // kPacketSize when there is no payload
    Continuity continuity;
    uint8_t previousCounter;

    bool TransportError() const { return (flags & 0x80) != 0; }
    bool UnitStart() const { return (flags & 0x40) != 0; }
    bool Priority() const { return (flags & 0x20) != 0; }
    uint8_t Scrambling() const { return control >> 6; }
    bool HasAdaptationField() const { return (control & 0x20) != 0; }
    bool HasPayload() const { return (control & 0x10) != 0; }
    uint8_t Counter() const { return control & 0x0F; }
    bool Discontinuity() const { return (adaptationFlags & 0x80) != 0; }
    bool HasPcr() const { return (adaptationFlags & 0x10) != 0; }

    // Neither damaged nor seen before.
    bool IsNews() const { return !TransportError() && continuity != Continuity::Duplicate; }
    ByteSpan Payload() const { return {bytes + payloadOffset, kPacketSize - payloadOffset}; }
    // Needs HasPcr(). ISO/IEC 13818-1, 2.4.3.4: a 33-bit base, 6 reserved bits and a 9-bit extension. Read as
    // one word, the field and the two bytes after it, which the packet always has.
    int64_t Pcr() const {
        static_assert(kPcrFieldOffset + sizeof(uint64_t) <= kPacketSize);
        uint64_t word = 0;
        std::memcpy(&word, bytes + kPcrFieldOffset, sizeof(word));
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        constexpr int kBaseShift = 64 - 33;
        constexpr int kExtensionShift = 64 - 48;
        const auto base = static_cast<int64_t>(word >> kBaseShift);
        return base * kPcrTicksPerPtsTick + static_cast<int64_t>((word >> kExtensionShift) & 0x1FF);
    }
};

// The continuity fields are left for the packetizer.
inline PacketRecord ReadPacketHeader(const uint8_t* bytes) {
    constexpr size_t kLongestAdaptationField = kPacketSize - kPacketHeaderSize - 1;
    constexpr size_t kFlagsAndPcrSize = 7;
    PacketRecord packet{bytes,    static_cast<uint16_t>((bytes[1] & 0x1F) << 8 | bytes[2]),
                        bytes[1], bytes[3],
                        0,        kPacketHeaderSize};
    if (packet.HasAdaptationField()) {
        const size_t length = bytes[kPacketHeaderSize];
        const bool isSound = length <= kLongestAdaptationField && !packet.TransportError();
        packet.payloadOffset = isSound ? kPacketHeaderSize + 1 + length : kPacketSize;
        if (isSound && length > 0) {
            packet.adaptationFlags =
                bytes[kPacketHeaderSize + 1] & (length >= kFlagsAndPcrSize ? 0xFF : ~0x10);
        }
    }
    if (!packet.HasPayload()) packet.payloadOffset = kPacketSize;
    return packet;
}

// The packets of one PID in a buffer, but for those with a transport error.
struct PidTally {
    const PacketRecord* first;
    const PacketRecord* last = nullptr;
    uint32_t count = 0;
    uint8_t scrambling = 0;  // of any of them
};

// The packets of one buffer, or of a part of one: a view of what the packetizer, or the analysis, keeps.
struct Pass {
    const uint8_t* buffer = nullptr;
    // From one packet of `buffer` to the next: 188, or the file's packet size when the packets are read
    // where they stand in the file. Offsets count 188 bytes a packet either way.
    int64_t stride = kPacketSize;
    BufferOrigin origin;
    // The offset of `buffer` in the stream (see TimeLine).
    int64_t start = 0;
    std::span<const PacketRecord> packets;
    // Digests of the packets, in their order, so that few stages need to walk them all.
    std::span<const PidTally> tallies;
    std::span<const PacketRecord> landmarks;  // they start a unit or carry a PCR, and are news
    std::span<const PacketRecord> errors;     // of transport or of continuity
    std::span<const PcrSample> pcrs;
    // The bytes up to the first that belongs to the next pass.
    int64_t length = 0;
    const TimeLine* clock = nullptr;

    int64_t PositionAt(int64_t offset) const {
        return origin.position + offset * origin.filePacketSize / static_cast<int64_t>(kPacketSize);
    }
    int64_t OffsetOf(const PacketRecord& packet) const {
        const int64_t distance = packet.bytes - buffer;
        return stride == kPacketSize ? distance : distance / stride * static_cast<int64_t>(kPacketSize);
    }
    int64_t PositionOf(const PacketRecord& packet) const { return PositionAt(OffsetOf(packet)); }
    // In the stream.
    int64_t StreamOffsetOf(const PacketRecord& packet) const { return start + OffsetOf(packet); }
    StreamTime TimeOf(const PacketRecord& packet) const { return clock->At(StreamOffsetOf(packet)); }
    // Where the pass ends, and the next begins.
    StreamTime EndTime() const { return clock->At(start + length); }
};

}  // namespace strevan
