// Changes of a stream after which every verdict about its time must stay as it was, or change only as the
// change itself calls for: what a legal remultiplexer, a lossy network or a faulty encoder does to the PCRs
// and the bytes between them. `pcr` counts the PCRs of `pcrPid` in the stream, from 0.
#pragma once

#include <functional>

#include "support/packets.h"

namespace strevan::test {

// Null packets taken out: `keep(interval, nth)` says whether the nth null packet (from 0) after the PCR
// `interval` of the PID stays (interval 0 is what comes before the first PCR).
Bytes RemoveNulls(ByteSpan stream, uint16_t pcrPid, const std::function<bool(size_t, size_t)>& keep);
Bytes WithoutNulls(ByteSpan stream);
Bytes WithEveryOtherNull(ByteSpan stream);
// All the null packets between the PCR `pcr` and the next.
Bytes WithoutNullsAfter(ByteSpan stream, uint16_t pcrPid, size_t pcr);

// An adaptation-only packet right after the packet of the PCR `pcr`, with the counter of the PID repeated
// (it has no payload) and the PCR that its place between that PCR and the next calls for. It takes the place
// of the first null packet between them, if there is one.
Bytes WithExactPcrAfter(ByteSpan stream, uint16_t pcrPid, size_t pcr);

// The packets between the PCR `pcr` and the PCR `pcr + count` are lost, as datagrams are.
Bytes CutAfter(ByteSpan stream, uint16_t pcrPid, size_t pcr, size_t count = 1);

// From the PCR `pcr + 1` on, every PCR and time stamp of the stream moves by `ticks`, and the first PCR of
// every PID from there on carries discontinuity_indicator: a new time base, announced.
void AnnounceJumpAfter(Bytes& stream, uint16_t pcrPid, size_t pcr, int64_t ticks);

// The PCRs of the PID keep the value of the PCR `pcr` for `ticks` of the time that their values say.
// Returns how many stood still.
size_t FreezePcrsAfter(Bytes& stream, uint16_t pcrPid, size_t pcr, int64_t ticks);

// The continuity errors that a loss between two packets makes, by PID: a PID whose counter does not go on.
std::vector<uint16_t> PidsWithBrokenCounters(ByteSpan stream);

}  // namespace strevan::test
