// When each packet of a buffer arrived, on one time line that goes on across gaps in the PCRs.
#pragma once

#include <optional>

#include "queldo_control/packets/pcr_line.h"

namespace strevan {

// Where a buffer comes from.
struct BufferOrigin {
    int64_t position = 0;                  // of its first byte in the file; 0 for a live input
    int64_t filePacketSize = kPacketSize;  // what a packet takes up there
    int64_t nominalTicks = kPcrHz / 2;     // how long it lasts when no PCR says so
    int64_t bitRate = 0;                   // of a file; 0 for a live input
    int64_t arrival = -1;                  // of a live buffer, on the 27 MHz clock of the machine
    bool restarts = false;                 // the file begins again at its first byte
};

// Follows the PCRs of one PID where it has them. Across a stretch without them it goes on from the byte
// positions at the last rate (a file), or from the arrival clock (a live input); a stream that has none at
// all is timed that way throughout. A new epoch begins only where the PCRs jump: a signalled discontinuity, a
// PCR that goes back, or a step that the bytes or the arrival clock in between do not explain.
class TimeLine {
public:
    // Once for every pass. `fit` is the line fitted to this pass, if any; `fresh` when it did not go on from
    // the pass before.
    void Follow(std::span<const PcrSample> pcrs, uint16_t pid, const PcrLine* fit, bool fresh, int64_t length,
                const BufferOrigin& origin);
    // The next pass begins a new epoch.
    void Restart();

    StreamTime At(int64_t offset) const {
        if (!valid_) return {};
        return {Wrapped(start_ + std::llround(slope_ * static_cast<double>(offset))), epoch_};
    }

private:
    struct Anchor {
        int64_t pcr;
        int64_t ticks;
        uint16_t pid;
    };

    static int64_t Wrapped(int64_t ticks) { return ForwardTicks(0, ticks); }
    bool Jumps(const Anchor& anchor, const PcrSample& pcr, int64_t ticks, bool isLive) const;

    bool valid_ = false;
    uint32_t epoch_ = StreamTime::kNoEpoch;
    int64_t start_ = 0;
    double slope_ = 0;
    int64_t length_ = 0;
    // Added to a PCR of the followed PID to give its time.
    int64_t shift_ = 0;
    double measuredSlope_ = 0;
    int64_t lastArrival_ = -1;
    std::optional<Anchor> anchor_;
};

}  // namespace strevan
