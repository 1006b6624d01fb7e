// The 32-bit frequency words of synthesizers and numerically controlled oscillators.
#pragma once

#include <cstdint>

namespace strevan {

constexpr double kTuningWordScale = 4'294'967'296.0;

// The low 32 bits of the integer part; 0 for what has none, such as a division by a clock of 0.
inline uint32_t Truncated(double value) {
    return value > -9e18 && value < 9e18 ? static_cast<uint32_t>(static_cast<int64_t>(value)) : 0;
}

inline uint32_t Rounded(double value) {
    return Truncated(value + 0.5);
}

// `frequency` as a fraction of `clock`, in steps of 2^-32.
inline double TuningWord(double frequency, double clock) {
    return clock != 0 ? frequency * kTuningWordScale / clock : 0;
}

}  // namespace strevan
