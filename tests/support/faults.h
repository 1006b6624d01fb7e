// Single faults for a built stream. None changes its length, so the PCRs of the rest stay exact.
// `index` counts the stream's packets: take it from FindPackets() or FindPcrPackets().
#pragma once

#include "support/packets.h"

namespace strevan::test {

// Replaces the packet with a null packet: a continuity error on its PID.
void LosePacket(Bytes& stream, size_t index);
// Sends the packet twice, which is legal. The packets up to the next null packet move back by one.
void DuplicatePacket(Bytes& stream, size_t index);
void BreakSyncBytes(Bytes& stream, size_t index, size_t count = 1);
void SetTransportError(Bytes& stream, size_t index);
void SetScrambling(Bytes& stream, size_t index, uint8_t control = 0b10);
// The packet must have an adaptation field, as those with a PCR do.
void SetDiscontinuityIndicator(Bytes& stream, size_t index);
// Moves this one PCR by `ticks` of 27 MHz.
void ShiftPcr(Bytes& stream, size_t index, int64_t ticks);
// Moves every PCR, PTS and DTS from this packet on.
void ShiftTimeBase(Bytes& stream, size_t index, int64_t ticks);
// Adds `step` to the continuity counters of this packet's PID from here on.
void ShiftCounters(Bytes& stream, size_t index, int step);
// Takes the PCR out of the packet, which becomes a null packet when it has no payload.
void RemovePcr(Bytes& stream, size_t index);

// A stream of varying rate, as one program recorded out of a multiplex is: the same packets at the same
// PCRs, with fewer null packets between them. Between the k-th and the next PCR of the PID, one null packet
// is kept of every `keepOneOf[k % size]`. This does change the length.
Bytes ThinNullPackets(ByteSpan stream, uint16_t pcrPid, std::span<const size_t> keepOneOf);

}  // namespace strevan::test
