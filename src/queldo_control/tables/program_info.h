// A program as the PAT and its PMT describe it, for the stages that follow the tables.
#pragma once

#include <cstdint>
#include <vector>

#include "queldo_control/include/es_records.h"
#include "queldo_control/packets/stream_time.h"

namespace strevan {

struct ProgramInfo {
    struct Stream {
        uint16_t pid;
        uint8_t streamType;  // 0 for one of the user's PID list
        // Pictures or sound, whose time stamps must come at least every 0.7 s (ISO/IEC 13818-1, 2.7.4).
        bool isMedia = false;
    };

    uint16_t number = 0;
    uint16_t pmtPid = 0;
    // The rest is empty until the PMT has come.
    bool hasPmt = false;
    uint16_t pcrPid = 0;
    std::vector<Stream> streams;
    std::vector<_CC_INFORMATION_UNIT_t> captions;
    // When the PMT in force came.
    StreamTime pmtSince;
};

}  // namespace strevan
