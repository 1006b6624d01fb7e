// ISDB-T: recognises the kinds of input, and keeps the user's layer and OFDM parameters.
#pragma once

#include <array>
#include <filesystem>

#include "kvt2api/include/modulator_types.h"

namespace strevan {

enum class IsdbInput {
    Unknown,
    WithTmcc,        // 204-byte packets whose last 16 bytes carry the TMCC information
    OneSegmentOnly,  // the one-segment PMT, and no PAT
    WithoutIip,      // that PMT and a PAT
    WithIip,
    PlainStream,  // a PAT, and no one-segment PMT
};

IsdbInput RecogniseIsdbInput(const std::filesystem::path& path);

// Fills in what follows from the mode (ARIB STD-B31, table 3-2).
_ISDB_OfdmConfig_t IsdbOfdmConfig(uint8_t mode, uint8_t guardInterval);

struct IsdbSettings {
    std::array<_ISDB_Layer_Parameter_t, 3> layers{{{1, 1, 1, 1}, {3, 2, 1, 12}, {7, 7, 7, 0}}};
    _ISDB_OfdmConfig_t ofdm = IsdbOfdmConfig(3, 2);
    bool fullSegmentOutput = true;
};

}  // namespace strevan
