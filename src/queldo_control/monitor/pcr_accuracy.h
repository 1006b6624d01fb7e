// ETSI TR 101 290, 5.3.2: how far each PCR strays from what a constant rate predicts.
#pragma once

#include <array>
#include <span>

#include "queldo_control/packets/pcr_step.h"

namespace strevan {

// ISO/IEC 13818-1, 2.4.2.2: at a constant rate the PCRs of a PID lie on one straight line through bytes and
// time, and each is judged by how far it lies from it. Where the rate varies, as in a stream without null
// packets, the PCRs stray from any line by milliseconds, while even badly inaccurate PCRs of a constant rate
// stray by microseconds: a run of PCRs has a line only where all but a few of its first PCRs agree on one
// within twenty times the limit. The line is robust (medians of slopes and of intercepts), and only PCRs
// within the limit refit it, so one bad PCR neither tilts it nor hides itself. The first PCRs of a run are
// judged once their line is known. A PCR further off than that is judged when the next one shows what it
// was: the line goes on, and it alone was off, or a few in a row agree on another, and a run begins with
// them. Offsets count 188 bytes a packet, so that nothing depends on the packet size; each step is taken as
// the program's clock measured it.
class PcrAccuracy {
public:
    // What one PCR was found to be: its value less the value that the line gives its offset.
    struct Verdict {
        int64_t position;
        int32_t accuracyNs;
    };
    static constexpr size_t kWindow = 16;
    static constexpr size_t kSuspectsForChange = 4;
    struct Verdicts {
        std::array<Verdict, kWindow + kSuspectsForChange> list;
        uint32_t count = 0;

        std::span<const Verdict> Span() const { return std::span(list).first(count); }
        void Add(int64_t position, int32_t accuracyNs) { list[count++] = {position, accuracyNs}; }
    };

    // A PCR at offset `at`, `position` in the input. `continues` when the PCR is of the time base of the one
    // before and not announced as a discontinuity; then `stepTicks` is its step from the one before, which
    // the program's clock has measured already. Adds to `verdicts` those of the PCRs that can be judged now.
    void Take(int64_t at, int64_t position, int64_t stepTicks, bool continues, int32_t limitNs,
              Verdicts& verdicts);
    // No PCR follows: those far off the line are judged as they stand.
    void Finish(Verdicts& verdicts);
    // A run begins at this PCR.
    void Begin(int64_t at, int64_t position);
    void Restart() {
        count_ = 0;
        suspects_ = 0;
        isFitted_ = false;
    }

private:
    static constexpr size_t kFewestToFit = kWindow;
    static constexpr size_t kRefitEvery = 8;

    struct Point {
        double x;  // offset from the run's first PCR
        double y;  // ticks from it
    };
    struct Suspect {
        Point point;
        int64_t position;
    };

    double Strays(const Point& point) const { return point.y - (intercept_ + slope_ * point.x); }
    void Add(Point point, int64_t position);
    // The run has no line yet: it may have one now.
    void Seek(const Point& point, int64_t position, double spread, Verdicts& verdicts);
    // Far off the line: its verdict waits for the next PCR.
    void Suspect(const Point& point, int64_t position);
    // Fits the line to the window; whether all but a few of its PCRs lie within `spread` of it.
    bool FitRun(double spread);
    // Refits the line to the window, whose PCRs all keep to it.
    void Fit();
    template <bool IsFull>
    void FitWindow();

    int64_t firstAt_ = 0;
    int64_t lastTicks_ = 0;
    double slope_ = 0;
    double intercept_ = 0;
    double limitTicks_ = 0;
    uint32_t count_ = 0;  // in the window, up to kWindow
    uint32_t head_ = 0;   // the oldest
    uint32_t sinceFit_ = 0;
    uint32_t suspects_ = 0;
    bool isFitted_ = false;
    std::array<Point, kWindow> window_{};
    // Of the PCRs of the window while the run has no line, which wait for their verdicts.
    std::array<int64_t, kWindow> positions_{};
    std::array<struct Suspect, kSuspectsForChange> suspected_{};
};

}  // namespace strevan
