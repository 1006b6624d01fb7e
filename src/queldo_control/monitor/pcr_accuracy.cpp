#include "queldo_control/monitor/pcr_accuracy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace strevan {
namespace {

constexpr double kConstantRateSpread = 20;
constexpr double kTicksPerNs = kPcrHz / 1e9;
constexpr size_t kMedianRoom = 16;

// Batcher's odd-even merge sort of `Size` values, a power of two: a fixed order of compare-exchanges. A
// selection among so few mispredicts a dozen branches, and the fit is the dearest part of a PCR.
struct Exchange {
    uint8_t low;
    uint8_t high;
};

template <size_t Size>
struct SortingNetwork {
    std::array<Exchange, Size * Size> exchanges{};
    size_t count = 0;

    constexpr SortingNetwork() {
        for (size_t p = 1; p < Size; p <<= 1) {
            for (size_t k = p; k >= 1; k >>= 1) {
                for (size_t j = k % p; j + k < Size; j += 2 * k) {
                    for (size_t i = 0; i < std::min(k, Size - j - k); ++i) {
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                            exchanges[count++] = {static_cast<uint8_t>(i + j),
                                                  static_cast<uint8_t>(i + j + k)};
                    }
                }
            }
        }
    }
};

template <size_t Size>
constexpr SortingNetwork<Size> kNetwork;

// Unrolled, so that each exchange names its two values and they may stay in registers.
template <size_t Size, size_t... Exchanges>
void SortByNetwork(std::array<double, kMedianRoom>& values, std::index_sequence<Exchanges...> /*order*/) {
    const auto exchange = [&values](Exchange pair) {
        const double a = values[pair.low];
        const double b = values[pair.high];
        values[pair.low] = std::min(a, b);
        values[pair.high] = std::max(a, b);
    };
    (exchange(kNetwork<Size>.exchanges[Exchanges]), ...);
}

template <size_t Size>
void SortByNetwork(std::array<double, kMedianRoom>& values) {
    SortByNetwork<Size>(values, std::make_index_sequence<kNetwork<Size>.count>());
}

// The middle one of the first `count` values, the one that std::nth_element would put at count / 2; the rest
// of `values` is overwritten.
double MedianOf(std::array<double, kMedianRoom>& values, size_t count) {
    std::fill(values.begin() + static_cast<ptrdiff_t>(count), values.end(), INFINITY);
    if (count <= kMedianRoom / 2) {
        SortByNetwork<kMedianRoom / 2>(values);
    } else {
        SortByNetwork<kMedianRoom>(values);
    }
    return values[count / 2];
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
    static_assert(kWindow == kMedianRoom);
    std::array<double, kWindow> scratch;
    const size_t half = count_ / 2;
    for (size_t i = 0; i + half < count_; ++i) {
        scratch[i] = (at(i + half).y - at(i).y) / (at(i + half).x - at(i).x);
    }
    const double slope = MedianOf(scratch, count_ - half);
    for (size_t i = 0; i < count_; ++i) {
        scratch[i] = at(i).y - slope * at(i).x;
    }
    const double intercept = MedianOf(scratch, count_);
    for (size_t i = 0; i < count_; ++i) {
        if (std::abs(at(i).y - (intercept + slope * at(i).x)) > spread) return false;
    }
    slope_ = slope;
    intercept_ = intercept;
    return true;
}

}  // namespace strevan
