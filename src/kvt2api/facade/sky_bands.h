// How board type 1 reaches a frequency: directly, or through the sky-band module.
#pragma once

#include <optional>

#include "kvt2api/include/rf_attenuators.h"

namespace strevan {

struct SkyBand {
    // What the module adds to the modulator's frequency.
    uint32_t shiftHz;
    uint32_t control;
};

constexpr bool IsDirectBand(uint32_t hz) {
    return hz >= 50'000'000 && hz <= 870'000'000;
}

constexpr std::optional<SkyBand> SkyBandOf(uint32_t hz) {
    if (hz >= CRfSkyBand::kSBandMin && hz <= CRfSkyBand::kSBandMax) return SkyBand{2'400'000'000, 1};
    if (hz >= CRfSkyBand::kLBandMin && hz <= CRfSkyBand::kLBandMax) return SkyBand{1'200'000'000, 0};
    return std::nullopt;
}

// Board types 2 and 3 have one band.
constexpr uint32_t kWideBandMinHz = 30'000'000;
constexpr uint32_t kWideBandMaxHz = 2'500'000'000;

constexpr bool IsWideBand(uint32_t hz) {
    return hz >= kWideBandMinHz && hz <= kWideBandMaxHz;
}

}  // namespace strevan
