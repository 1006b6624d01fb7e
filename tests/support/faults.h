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

}  // namespace strevan::test
