// Reads the PCRs, and the times they tell, off the packets of a stream, as a monitor should: independently
// of the engine, by ISO/IEC 13818-1 and ETSI TR 101 290.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace strevan::test {

constexpr int64_t kTicksPerMs = 27'000;

struct PcrRead {
    size_t index;  // of its packet
    int64_t value;
    bool signalled;  // discontinuity_indicator
};

// How each PCR follows the one before: ISO/IEC 13818-1, 2.4.2.2 has the bytes between them arrive at a
// constant rate, which is measured over the intervals of the last second or more. A step back, one that the
// discontinuity_indicator announces, or one of more than 100 ms that even a quarter of that rate does not
// explain, is a jump of the time base: the time between comes from the bytes at that rate.
struct PcrStep {
    int64_t step;
    int64_t elapsed;
    bool isJump;
};

std::vector<PcrRead> ReadPcrs(ByteSpan stream, uint16_t pid, size_t packetSize = 188);
std::vector<PcrStep> StepsOf(const std::vector<PcrRead>& pcrs);
// The time of every packet on the clock of that PID: between the two PCRs that bracket it.
std::vector<int64_t> PacketTimes(ByteSpan stream, uint16_t pid, size_t packetSize = 188);
// The packets that start a section of this table, or without one a PES packet with a PTS.
std::vector<size_t> Starts(ByteSpan stream, uint16_t pid, std::optional<uint8_t> tableId,
                           size_t packetSize = 188);
// The 2.3 errors that the PCR values call for: a repetition error for a PCR more than 40 ms after the one
// before (in the time that elapsed, across a jump), a discontinuity error for a step below 0 or above 100 ms
// without discontinuity_indicator, or for the first PCR that repeats the value before.
std::vector<std::string> PcrErrorsOf(ByteSpan stream, uint16_t pid, uint16_t program,
                                     size_t packetSize = 188);

}  // namespace strevan::test
