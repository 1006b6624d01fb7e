// What one PCR of a PID says of the time since the one before, judged by the pace of the PCRs before it.
#pragma once

#include <concepts>

#include "queldo_control/packets/stream_time.h"

namespace strevan {

// ISO/IEC 13818-1, 2.7.2: PCRs at most 100 ms apart.
constexpr int64_t kLongestPcrGap = 100 * kTicksPerMs;

struct PcrSample {
    int64_t offset;  // of its packet in the pass, or in the stream
    int64_t value;
    uint16_t pid;
    bool discontinuity;
};

// Where a line from offsets to times passes through a known time.
struct TimeAnchor {
    int64_t at;
    int64_t ticks;
};

struct PcrStep {
    int64_t ticks;    // from the PCR before, the shorter way round
    int64_t elapsed;  // the time between them: the step itself, or else that of the bytes between
    // The PCRs are of one time base, so the step is the time between them; else the time base jumped, or the
    // PCR stands still.
    bool isContinuous;
    bool standsStill;
    bool beginsStandstill;  // the first PCR that does
};

// The bytes between the PCRs of the last second or more, over the ticks that they took: one interval, of a
// packet or of a second, moves the rate only by its share. Kept as sums, in two halves, each of a second
// once full, so that the oldest goes whole; and the densest interval of each, which the slowest PCRs that a
// varying rate has are compared with.
class PcrWindow {
public:
    void Add(int64_t bytes, int64_t ticks) {
        if (bytes <= 0 || ticks <= 0) return;
        Share& share = current_;
        share.bytes += bytes;
        share.ticks += ticks;
        if (share.densestBytes == 0 || ticks * share.densestBytes < share.densestTicks * bytes) {
            share.densestTicks = ticks;
            share.densestBytes = bytes;
        }
        if (share.ticks >= kPcrHz) {
            previous_ = share;
            share = {};
        }
    }
    bool IsMeasured() const { return current_.bytes + previous_.bytes > 0; }
    // In ticks a byte, or 0.
    double TicksPerByte() const {
        const int64_t bytes = current_.bytes + previous_.bytes;
        return bytes > 0 ? static_cast<double>(current_.ticks + previous_.ticks) / static_cast<double>(bytes)
                         : 0;
    }
    // `bytes` in `ticks` come far faster than in any interval of the window: a PCR that stands still.
    bool IsOutrunBy(int64_t ticks, int64_t bytes) const {
        constexpr double kSlack = 16;
        const auto outruns = [&](const Share& share) {
            return share.densestBytes > 0 &&
                   static_cast<double>(ticks) * kSlack * static_cast<double>(share.densestBytes) <
                       static_cast<double>(bytes) * static_cast<double>(share.densestTicks);
        };
        return IsMeasured() && (previous_.densestBytes == 0 || outruns(previous_)) &&
               (current_.densestBytes == 0 || outruns(current_));
    }
    void Clear() { *this = {}; }

private:
    struct Share {
        int64_t bytes = 0;
        int64_t ticks = 0;
        int64_t densestTicks = 0;
        int64_t densestBytes = 0;
    };
    Share current_;
    Share previous_;
};

// How the PCRs of one PID follow each other. A step back, or any step that discontinuity_indicator announces,
// is a jump; so is a long unannounced step that even a rate that fell to a quarter does not explain, while a
// gap of missing PCRs keeps the time base. A PCR that does not advance while bytes go by (the same value, or
// one so little ahead that no rate of the window explains it) stands still: the time goes on from the bytes
// until the PCRs advance again, from the value the time base would have had.
class PcrPace {
public:
    void Begin(const PcrSample& pcr, int64_t at) {
        lastValue_ = pcr.value;
        lastAt_ = at;
        isStill_ = false;
    }
    void Restart() { *this = {}; }

    // `explain()` gives the ticks a byte by which a long unannounced step is judged, or 0 when none is known;
    // `elapsed(bytes)` the time that the bytes since the PCR before took, for a step that does not tell it.
    template <std::invocable Explain, std::invocable<int64_t> Elapsed>
    PcrStep Take(const PcrSample& pcr, int64_t at, Explain explain, Elapsed elapsed) {
        const int64_t bytes = at - lastAt_;
        const int64_t shown = isStill_ ? stillValue_ : lastValue_;
        if (isStill_) {
            const int64_t held = SignedTicks(pcr.value, stillValue_);
            if (!pcr.discontinuity && held >= 0 && (held == 0 || window_.IsOutrunBy(held, at - stillAt_)))
                return GoOn(at, {held, elapsed(bytes), false, true, false});
            isStill_ = false;
        }
        const int64_t step = SignedTicks(pcr.value, lastValue_);
        if (!pcr.discontinuity && step >= 0 && bytes > 0 && (step == 0 || window_.IsOutrunBy(step, bytes))) {
            isStill_ = true;
            stillValue_ = pcr.value;
            stillAt_ = at;
            return GoOn(at, {step, elapsed(bytes), false, true, true});
        }
        bool isContinuous = !pcr.discontinuity && step >= 0;
        if (isContinuous && step > kLongestPcrGap) {
            const double ticksPerByte = explain();
            isContinuous =
                ticksPerByte <= 0 ||
                static_cast<double>(step) <= 4 * static_cast<double>(bytes) * ticksPerByte + kLongestPcrGap;
        }
        lastValue_ = pcr.value;
        lastAt_ = at;
        // A jump is shown from the value before, which a PCR that stood still kept.
        if (!isContinuous) return {SignedTicks(pcr.value, shown), elapsed(bytes), false, false, false};
        window_.Add(bytes, step);
        return {step, step, true, false, false};
    }

    const PcrWindow& Window() const { return window_; }
    // What the time base said, or would have said, at the last PCR: it goes on while the PCRs stand still.
    int64_t LastValue() const { return lastValue_; }

private:
    PcrStep GoOn(int64_t at, PcrStep step) {
        lastValue_ = ForwardTicks(0, lastValue_ + step.elapsed);
        lastAt_ = at;
        return step;
    }

    PcrWindow window_;
    int64_t lastValue_ = 0;
    int64_t lastAt_ = 0;
    int64_t stillValue_ = 0;
    int64_t stillAt_ = 0;
    bool isStill_ = false;
};

}  // namespace strevan
