// DTMB (GB 20600): how much of a transport stream each mode carries.
#pragma once

#include <optional>

#include "kvt2api/include/modulator_types.h"

namespace strevan {

struct DtmbCapacity {
    double packetsPerFrame;
    int bitRate;
    // The input that gives a whole number of coded frames and super-frames.
    uint32_t unitBytes;
};

struct DtmbSettings {
    _t_KVT_DTMB_CONFIG config{};
    int sourceBitRate = 0;
};

// Empty for a mode that the standard does not have.
std::optional<DtmbCapacity> DtmbCapacityOf(const _t_KVT_DTMB_CONFIG& config);

// Symbols of a frame for each byte of its input; 0 for a packet size other than 188 and 204.
double CalcDtmbRevision(uint32_t constellation, uint32_t codeRate, int packetSize);

}  // namespace strevan
