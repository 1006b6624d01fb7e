// Finds, reads and edits the 188-byte packets of a stream in memory.
#pragma once

#include <optional>
#include <vector>

#include "common/bytes.h"
#include "common/transport_stream.h"

namespace strevan::test {

using Packet = std::span<uint8_t, kPacketSize>;

Packet PacketAt(Bytes& stream, size_t index);
// The indexes of a PID's packets.
std::vector<size_t> FindPackets(ByteSpan stream, uint16_t pid);
// The indexes of those of them that carry a PCR.
std::vector<size_t> FindPcrPackets(ByteSpan stream, uint16_t pid);

uint16_t PidOf(ByteSpan packet);
ByteSpan PayloadOf(ByteSpan packet);
std::optional<int64_t> PcrOf(ByteSpan packet);

// The adaptation field must have room for it.
void SetPcr(Packet packet, int64_t pcr);
void MakeNull(Packet packet);

// The five bytes of a PTS or DTS in a PES header.
Bytes TimeStampField(int prefix, int64_t ticks);
int64_t ReadTimeStamp(ByteSpan field);

// 192 puts a time stamp before each packet, 204 and 208 put parity bytes after it.
Bytes WithPacketSize(ByteSpan stream, size_t packetSize);

}  // namespace strevan::test
