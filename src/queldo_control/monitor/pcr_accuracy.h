// ETSI TR 101 290, 5.3.2: how far each PCR strays from what a constant rate predicts.
#pragma once

#include <array>
#include <optional>

#include "queldo_control/packets/pcr_step.h"

namespace strevan {

// The rate of a stream is constant where the PCRs of a PID lie on one straight line through bytes and
// time; where it varies, as in a stream without null packets, they stray from any line by milliseconds,
// while even badly inaccurate PCRs of a constant rate stray by microseconds. So a run of PCRs counts as
// constant-rate while each lies within twenty times the limit of the line that the ones before it draw, and
// only then is a PCR judged: by the line through the PCRs before it alone, so that no verdict depends on
// what comes after it, and by offsets of 188 bytes a packet, so that none depends on the packet size.
class PcrAccuracy {
public:
    // Whether the PCR is judged; then `accuracyNs` is the PCR less the value that the constant rate predicts.
    // `continues` when the PCR is of the time base of the one before and not announced as a discontinuity;
    // then `stepTicks` is its step from the one before, which the program's clock has measured already.
    bool Take(int64_t at, int64_t stepTicks, bool continues, int32_t limitNs, int32_t& accuracyNs);
    // A run begins at this PCR.
    void Begin(int64_t at);
    void Restart() { count_ = 0; }

private:
    static constexpr size_t kWindow = 16;
    static constexpr size_t kFewestToFit = 4;
    static constexpr size_t kRefitEvery = 8;

    struct Point {
        double x;  // offset from the run's first PCR
        double y;  // ticks from it
    };

    void Add(Point point);
    // Fits the line to the window; whether every PCR of it lies within `spread` of it.
    bool Fit(double spread);
    template <bool IsFull>
    bool FitWindow(double spread);

    int64_t firstAt_ = 0;
    int64_t lastTicks_ = 0;
    double slope_ = 0;
    double intercept_ = 0;
    uint32_t count_ = 0;  // in the run, up to kWindow
    uint32_t head_ = 0;   // the oldest
    uint32_t sinceFit_ = 0;
    bool isFitted_ = false;
    std::array<Point, kWindow> window_{};
};

}  // namespace strevan
