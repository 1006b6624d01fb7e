// The straight line from byte offset to time that the PCRs of one PID give a buffer.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "queldo_control/packets/stream_time.h"

namespace strevan {

struct PcrSample {
    int64_t offset;  // of its packet in the buffer
    int64_t value;
    uint16_t pid;
    bool discontinuity;
};

// While every buffer has a line, each starts where the one before ended.
class PcrLine {
public:
    // Fails when the PID has too few PCRs in these `length` bytes, or when its time base jumps.
    bool Fit(std::span<const PcrSample> pcrs, uint16_t pid, int64_t length);
    // The next line starts afresh, in a new epoch.
    void Break() { valid_ = false; }

    bool IsValid() const { return valid_; }
    double TicksPerByte() const { return slope_; }

    StreamTime At(int64_t offset) const {
        if (!valid_) return {};
        return {std::llround(origin_ + slope_ * static_cast<double>(offset)), epoch_};
    }

private:
    bool Jumps();
    double MedianSlope();

    bool valid_ = false;
    uint32_t epoch_ = StreamTime::kNoEpoch;
    double origin_ = 0;
    double slope_ = 0;
    int64_t length_ = 0;
    // The PID's PCRs; while the line is valid, the last one of the buffer before leads them.
    std::vector<PcrSample> samples_;
    std::vector<double> slopes_;
};

}  // namespace strevan
