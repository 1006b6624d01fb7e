#include "queldo_control/monitor/program_clock.h"

#include <algorithm>
#include <cmath>

namespace strevan {

// What each of its PCRs reads first: three cache lines.
static_assert(sizeof(ProgramClock) <= 192);

// Made for every PCR: what it calls is made inline, adding a point above all, which the compiler would
// otherwise call apart.
[[gnu::flatten]] PcrStep ProgramClock::Take(const PcrSample& pcr, int64_t at, StreamTime time) {
    if (points_.empty()) {
        points_.push_back({at, pcr.value, pcr.value});
        pace_.Begin(pcr, at);
        lastTime_ = time;
        released_ = false;
        return {0, 0, false, false, false};
    }
    const Point& last = points_.back();
    const int64_t bytes = at - last.at;
    const auto waited = ElapsedTicks(lastTime_, time);
    // The stream's time line tells how long the bytes between took. By the program's own rate, a first step
    // of any length would pass for the time between, and a run of steps each four times the one before would
    // carry the clock away by years.
    // A line that stood still still says that little passed: a rate of 0 would say that nothing is known.
    const auto explain = [&] {
        return waited && bytes > 0
                   ? static_cast<double>(std::max<int64_t>(*waited, 1)) / static_cast<double>(bytes)
                   : Rate();
    };
    const auto elapsed = [&](int64_t between) {
        return waited ? *waited : NearestWhole(static_cast<double>(between) * Rate());
    };
    PcrStep step = pace_.Take(pcr, at, explain, elapsed);
    const bool waitedTooLong = released_ || !waited || *waited > kLongestWait;
    if (step.isContinuous && !waitedTooLong) {
        points_.push_back({at, last.ticks + step.ticks, pcr.value});
    } else {
        // Across a jump, or while the PCRs stand still, the time goes on from the bytes; after a long wait,
        // from where the released clock had put it.
        step.isContinuous = false;
        if (waitedTooLong) step.elapsed = waited.value_or(0);
        const int64_t ticks = released_ || !waited ? TicksAt(at) : last.ticks + step.elapsed;
        points_.push_back({at, ticks, pace_.LastValue()});
    }
    lastTime_ = time;
    released_ = false;
    return step;
}

void ProgramClock::Restart() {
    points_.clear();
    pace_.Restart();
    released_ = false;
    lastTime_ = {};
    ++epoch_;
}

void ProgramClock::Prune() {
    if (points_.size() > 1) points_.erase(points_.begin(), points_.end() - 1);
}

int64_t ProgramClock::TicksAt(int64_t at) const {
    return ReadingAt(at).ticks;
}

// The value is on the time base of the PCR before: across a jump, that of the PCR before the jump.
ProgramClock::Reading ProgramClock::ReadingAt(int64_t at) const {
    const auto next = std::ranges::upper_bound(points_, at, {}, &Point::at);
    const Point& from = next == points_.begin() ? points_.front() : *(next - 1);
    int64_t ticks = 0;
    if (next == points_.end() || next == points_.begin()) {
        ticks = from.ticks + NearestWhole(static_cast<double>(at - from.at) * Rate());
    } else {
        const double share = static_cast<double>(at - from.at) / static_cast<double>(next->at - from.at);
        ticks = from.ticks + NearestWhole(static_cast<double>(next->ticks - from.ticks) * share);
    }
    return {ticks, ForwardTicks(0, from.value + (ticks - from.ticks))};
}

int64_t ProgramClock::FirstOffsetAt(int64_t ticks, int64_t limit) const {
    const auto after = std::ranges::upper_bound(points_, ticks, {}, &Point::ticks);
    if (after == points_.begin()) return std::min(points_.front().at, limit);
    const Point& from = *(after - 1);
    const bool isLast = after == points_.end();
    const double slope =
        isLast ? Rate()
               : static_cast<double>(after->ticks - from.ticks) / static_cast<double>(after->at - from.at);
    if (slope <= 0) return isLast ? limit : after->at;
    const auto at = static_cast<int64_t>(
        std::ceil(static_cast<double>(from.at) + static_cast<double>(ticks - from.ticks) / slope));
    return std::min(at, limit);
}

}  // namespace strevan
