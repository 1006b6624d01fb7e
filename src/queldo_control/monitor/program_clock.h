// A program's own time, from the PCRs of its PCR_PID.
#pragma once

#include <vector>

#include "queldo_control/packets/pcr_step.h"

namespace strevan {

// Like the time line of the stream, it passes through each PCR, and a packet's time lies between the two
// that bracket it. Across a jump of the time base, and while the PCRs stand still, it goes on by the time
// that the stream's line gives the bytes between; after the PCRs have stayed away for five seconds of that
// line, from the bytes at the rate of its PCRs of the last second or more, until they come back.
class ProgramClock {
public:
    static constexpr int64_t kLongestWait = 5 * kPcrHz;

    // Once for each PCR, with its offset in the stream and its time on the stream's time line. Returns how
    // it follows the one before.
    PcrStep Take(const PcrSample& pcr, int64_t at, StreamTime time);
    // The PCRs stayed away: times go on from the last at its rate.
    void Release() { released_ = true; }
    void Restart();
    // The points before the last are needed no more.
    void Prune();

    bool HasPcr() const { return !points_.empty(); }
    // Times after the last PCR are known: those of a released clock.
    bool IsReleased() const { return released_; }
    bool IsMeasured() const { return pace_.Window().IsMeasured(); }
    // Of the last PCR, on the stream's time line.
    StreamTime LastPcrTime() const { return lastTime_; }

    // Ticks along the PCRs, which keep growing across a jump.
    int64_t TicksAt(int64_t at) const;
    int64_t LastTicks() const { return points_.back().ticks; }
    // The ticks at `at`, and the value that the program's system clock had there, found at once.
    struct Reading {
        int64_t ticks;
        int64_t value;
    };
    Reading ReadingAt(int64_t at) const;
    // The first offset whose ticks are `ticks` or more; at most `limit`.
    int64_t FirstOffsetAt(int64_t ticks, int64_t limit) const;
    uint32_t Epoch() const { return epoch_; }

private:
    struct Point {
        int64_t at;
        int64_t ticks;
        int64_t value;
    };

    // Ticks per offset after the last point: the window's, kept as sums and divided only where a time
    // beyond the last point is asked for, which few PCRs need.
    double Rate() const { return pace_.Window().TicksPerByte(); }

    std::vector<Point> points_;
    StreamTime lastTime_;
    uint32_t epoch_ = 1;
    bool released_ = false;
    PcrPace pace_;
};

}  // namespace strevan
