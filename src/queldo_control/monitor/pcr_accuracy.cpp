#include "queldo_control/monitor/pcr_accuracy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace strevan {
namespace {

constexpr double kConstantRateSpread = 20;
constexpr double kTicksPerNs = kPcrHz / 1e9;

double MedianOf(double* first, size_t count) {
    double* middle = first + count / 2;
    std::nth_element(first, middle, first + count);
    return *middle;
}

}  // namespace

bool PcrAccuracy::Take(int64_t at, int64_t value, bool continues, int32_t limitNs, int32_t& accuracyNs) {
    if (!continues || count_ == 0) {
        Begin(at, value);
        return false;
    }
    // Unwrapped, from the run's first PCR.
    lastTicks_ += SignedTicks(value, std::exchange(lastValue_, value));
    const Point point{static_cast<double>(at - firstAt_), static_cast<double>(lastTicks_)};
    const double spread = kConstantRateSpread * std::max(limitNs, 1) * kTicksPerNs;
    if (!isFitted_) {
        Add(point);
        if (count_ >= kFewestToFit) {
            isFitted_ = Fit(spread);
            // The oldest may belong to a stretch of another rate.
            if (!isFitted_) head_ = (head_ + 1) % kWindow, --count_;
        }
        return false;
    }
    const double strays = point.y - (intercept_ + slope_ * point.x);
    if (std::abs(strays) > spread) {
        // The rate changed: a run begins.
        Begin(at, value);
        return false;
    }
    Add(point);
    if (++sinceFit_ == kRefitEvery) Fit(INFINITY);
    // Clamped to bounds that are whole before it is rounded, which gives the same.
    accuracyNs =
        static_cast<int32_t>(NearestWhole(std::clamp<double>(strays / kTicksPerNs, -INT32_MAX, INT32_MAX)));
    return true;
}

void PcrAccuracy::Begin(int64_t at, int64_t value) {
    firstAt_ = at;
    lastValue_ = value;
    lastTicks_ = 0;
    count_ = 0;
    head_ = 0;
    isFitted_ = false;
    Add({0, 0});
}

void PcrAccuracy::Add(Point point) {
    if (count_ < kWindow) {
        window_[(head_ + count_++) % kWindow] = point;
    } else {
        window_[head_] = point;
        head_ = (head_ + 1) % kWindow;
    }
}

// The middle one of the rates between PCRs half the window apart, through the middle one of them: a few
// inaccurate PCRs tilt it hardly at all.
bool PcrAccuracy::Fit(double spread) {
    sinceFit_ = 0;
    const auto at = [this](size_t age) { return window_[(head_ + age) % kWindow]; };
    std::array<double, kWindow> scratch;
    const size_t half = count_ / 2;
    for (size_t i = 0; i + half < count_; ++i) {
        scratch[i] = (at(i + half).y - at(i).y) / (at(i + half).x - at(i).x);
    }
    const double slope = MedianOf(scratch.data(), count_ - half);
    for (size_t i = 0; i < count_; ++i) {
        scratch[i] = at(i).y - slope * at(i).x;
    }
    const double intercept = MedianOf(scratch.data(), count_);
    for (size_t i = 0; i < count_; ++i) {
        if (std::abs(at(i).y - (intercept + slope * at(i).x)) > spread) return false;
    }
    slope_ = slope;
    intercept_ = intercept;
    return true;
}

}  // namespace strevan
