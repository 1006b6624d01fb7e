// What one PCR of a PID says of the time since the one before.
#pragma once

#include <concepts>

#include "queldo_control/packets/stream_time.h"

namespace strevan {

// ISO/IEC 13818-1, 2.7.2: PCRs at most 100 ms apart.
constexpr int64_t kLongestPcrGap = 100 * kTicksPerMs;

struct PcrSample {
    int64_t offset;  // of its packet in the pass, or in the stream
    int64_t value;
    uint16_t pid;
    bool discontinuity;
};

// Where a line from offsets to times passes through a known time.
struct TimeAnchor {
    int64_t at;
    int64_t ticks;
};

struct PcrStep {
    int64_t ticks;  // from the PCR before, the shorter way round
    // The PCRs are of one time base, so the step is the time between them; else the time base jumped.
    bool isContinuous;
};

// `bytes` lie between the two PCRs, and `rateOf()` gives the rate before, in ticks a byte, or 0: only a long
// step that nothing announces asks for it, which spares most PCRs the division that makes it. A step back, or
// one of more than 100 ms that the discontinuity_indicator announces, is a jump; so is a longer unannounced
// step than even a rate that fell to a quarter explains. A gap of missing PCRs keeps the time base.
template <std::invocable RateOf>
PcrStep StepBetween(int64_t from, const PcrSample& to, int64_t bytes, RateOf rateOf) {
    const int64_t step = SignedTicks(to.value, from);
    if (step < 0) return {step, false};
    if (step <= kLongestPcrGap) return {step, true};
    if (to.discontinuity) return {step, false};
    const double ticksPerByte = rateOf();
    const double expected = static_cast<double>(bytes) * ticksPerByte;
    return {step, ticksPerByte <= 0 || static_cast<double>(step) <= 4 * expected + kLongestPcrGap};
}

// The same, with the rate at hand.
inline PcrStep StepBetween(int64_t from, const PcrSample& to, int64_t bytes, double ticksPerByte) {
    return StepBetween(from, to, bytes, [ticksPerByte] { return ticksPerByte; });
}

}  // namespace strevan
