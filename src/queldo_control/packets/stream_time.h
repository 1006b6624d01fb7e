// Times on the 27 MHz clock of a stream, and their differences across its wrap.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/transport_stream.h"

namespace strevan {

constexpr int64_t kTicksPerMs = kPcrHz / 1000;

// From `from` forwards to `to`.
constexpr int64_t ForwardTicks(int64_t from, int64_t to) {
    const int64_t difference = to - from;
    // Times on the clock differ by less than a wrap: the remainder is seldom needed.
    if (difference >= 0 && difference < kPcrWrap) return difference;
    if (difference < 0 && difference >= -kPcrWrap) return difference + kPcrWrap;
    return (difference % kPcrWrap + kPcrWrap) % kPcrWrap;
}

// `a` - `b`, the shorter way round.
constexpr int64_t SignedTicks(int64_t a, int64_t b) {
    const int64_t forward = ForwardTicks(b, a);
    return forward > kPcrWrap / 2 ? forward - kPcrWrap : forward;
}

// When a packet arrived. Times compare only within an epoch, a stretch of unbroken time line, and grow along
// it; they do not wrap.
struct StreamTime {
    static constexpr uint32_t kNoEpoch = 0;

    int64_t ticks = 0;
    uint32_t epoch = kNoEpoch;
};

constexpr std::optional<int64_t> ElapsedTicks(StreamTime from, StreamTime to) {
    if (to.epoch == StreamTime::kNoEpoch || from.epoch != to.epoch) return std::nullopt;
    return to.ticks > from.ticks ? to.ticks - from.ticks : 0;
}

// The nearest whole number, half away from zero, as std::llround gives it, which the library does not
// inline. Beyond 2^52 every double is whole, and so is left to it.
inline int64_t NearestWhole(double value) {
    if (!(std::abs(value) < 0x1p52)) return std::llround(value);
    const auto whole = static_cast<int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// In whole milliseconds, as histories keep them.
constexpr uint32_t WholeMs(int64_t ticks) {
    return static_cast<uint32_t>(ticks / kTicksPerMs);
}

}  // namespace strevan
