#include "queldo_control/monitor/pcr_accuracy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace strevan {
namespace {

constexpr double kConstantRateSpread = 20;
// How far, in the middle distance of the PCRs from their line, those lie that place it.
constexpr double kScatter = 3;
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

// Of the exchanges of the network, those that the value at `Place` depends on, in their order: the same
// compare-exchanges on the same values, so the same value, with fewer of them. Where only one end of an
// exchange is read later, only that one is made.
struct Selection {
    Exchange exchange;
    bool low;   // the smaller value is needed
    bool high;  // the larger
};

template <size_t Size, size_t Place>
struct SelectionNetwork {
    std::array<Selection, Size * Size> exchanges{};
    size_t count = 0;

    constexpr SelectionNetwork() {
        std::array<bool, Size> needed{};
        needed[Place] = true;
        std::array<Selection, Size * Size> backwards{};
        for (size_t i = kNetwork<Size>.count; i-- > 0;) {
            const Exchange pair = kNetwork<Size>.exchanges[i];
            const bool low = needed[pair.low];
            const bool high = needed[pair.high];
            if (!low && !high) continue;
            backwards[count++] = {pair, low, high};
            needed[pair.low] = needed[pair.high] = true;
        }
        for (size_t i = 0; i < count; ++i) {
            exchanges[i] = backwards[count - 1 - i];
        }
    }
};

template <size_t Size, size_t Place>
constexpr SelectionNetwork<Size, Place> kSelection;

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

template <size_t Size, size_t Place, size_t... Exchanges>
double SelectByNetwork(std::array<double, kMedianRoom>& values, std::index_sequence<Exchanges...> /*order*/) {
    const auto exchange = [&values](Selection selection) {
        const double a = values[selection.exchange.low];
        const double b = values[selection.exchange.high];
        if (selection.low) values[selection.exchange.low] = std::min(a, b);
        if (selection.high) values[selection.exchange.high] = std::max(a, b);
    };
    (exchange(kSelection<Size, Place>.exchanges[Exchanges]), ...);
    return values[Place];
}

template <size_t Size>
double SelectMiddle(std::array<double, kMedianRoom>& values) {
    constexpr size_t kMiddle = Size / 2;
    return SelectByNetwork<Size, kMiddle>(values,
                                          std::make_index_sequence<kSelection<Size, kMiddle>.count>());
}

// The middle one of the first `count` values, the one that std::nth_element would put at count / 2; the rest
// of `values` is overwritten. A full window, as nearly every fit has, needs only the middle one.
double MedianOf(std::array<double, kMedianRoom>& values, size_t count) {
    if (count == kMedianRoom) return SelectMiddle<kMedianRoom>(values);
    if (count == kMedianRoom / 2) return SelectMiddle<kMedianRoom / 2>(values);
    std::fill(values.begin() + static_cast<ptrdiff_t>(count), values.end(), INFINITY);
    if (count <= kMedianRoom / 2) {
        SortByNetwork<kMedianRoom / 2>(values);
    } else {
        SortByNetwork<kMedianRoom>(values);
    }
    return values[count / 2];
}

// `ticks` in whole ns, half away from zero, as NearestWhole gives the quotient. Each PCR waits for it, and a
// division takes long: the product with the inverse is off from the quotient by less than 2^-21 below 2^30,
// and rounds the same unless it lies that close to a half, where the quotient is taken.
int32_t WholeNs(double ticks) {
    constexpr double kNsPerTick = 1 / kTicksPerNs;
    constexpr double kNear = 0x1p-20;
    const double product = ticks * kNsPerTick;
    if (std::abs(product) < 0x1p30) {
        const auto whole = static_cast<int64_t>(product);
        const double fromHalf = std::abs(product - static_cast<double>(whole)) - 0.5;
        if (std::abs(fromHalf) > kNear) {
            const int64_t away = product < 0 ? -1 : 1;
            return static_cast<int32_t>(whole + (fromHalf > 0 ? away : 0));
        }
    }
    // Clamped to bounds that are whole before it is rounded, which gives the same.
    return static_cast<int32_t>(NearestWhole(std::clamp<double>(ticks / kTicksPerNs, -INT32_MAX, INT32_MAX)));
}

}  // namespace

void PcrAccuracy::Take(int64_t at, int64_t position, int64_t stepTicks, bool continues, int32_t limitNs,
                       Verdicts& verdicts) {
    if (!continues || count_ == 0) return Begin(at, position);
    // Unwrapped, from the run's first PCR.
    lastTicks_ += stepTicks;
    const Point point{static_cast<double>(at - firstAt_), static_cast<double>(lastTicks_)};
    limitTicks_ = std::max(limitNs, 1) * kTicksPerNs;
    const double spread = kConstantRateSpread * limitTicks_;
    if (!isFitted_) return Seek(point, position, spread, verdicts);
    const double strays = Strays(point);
    if (std::abs(strays) > spread) return Suspect(point, position);
    // The line goes on: what strayed far from it just before was off alone.
    Finish(verdicts);
    verdicts.Add(position, WholeNs(strays));
    Add(point, position);
    if (++sinceFit_ == kRefitEvery) Fit();
}

void PcrAccuracy::Finish(Verdicts& verdicts) {
    for (const struct Suspect& suspect : std::span(suspected_).first(suspects_)) {
        verdicts.Add(suspect.position, WholeNs(Strays(suspect.point)));
    }
    suspects_ = 0;
}

void PcrAccuracy::Begin(int64_t at, int64_t position) {
    firstAt_ = at;
    lastTicks_ = 0;
    count_ = 0;
    head_ = 0;
    suspects_ = 0;
    isFitted_ = false;
    Add({0, 0}, position);
}

void PcrAccuracy::Add(Point point, int64_t position) {
    const uint32_t at =
        count_ < kWindow ? (head_ + count_++) % kWindow : std::exchange(head_, (head_ + 1) % kWindow);
    window_[at] = point;
    positions_[at] = position;
}

void PcrAccuracy::Seek(const Point& point, int64_t position, double spread, Verdicts& verdicts) {
    Add(point, position);
    if (count_ < kFewestToFit) return;
    if (!FitRun(spread)) {
        // The oldest may belong to a stretch of another rate.
        head_ = (head_ + 1) % kWindow, --count_;
        return;
    }
    isFitted_ = true;
    sinceFit_ = 0;
    // The PCRs that waited are judged, oldest first. One far off is left out of the window; the newest, if
    // it is far off, waits for the next PCR to show whether it was off alone.
    std::array<Point, kWindow> points;
    std::array<int64_t, kWindow> positions;
    const uint32_t count = count_;
    for (uint32_t age = 0; age < count; ++age) {
        points[age] = window_[(head_ + age) % kWindow];
        positions[age] = positions_[(head_ + age) % kWindow];
    }
    count_ = head_ = 0;
    for (uint32_t age = 0; age < count; ++age) {
        const double strays = Strays(points[age]);
        if (std::abs(strays) > spread && age + 1 == count) {
            Suspect(points[age], positions[age]);
            continue;
        }
        verdicts.Add(positions[age], WholeNs(strays));
        if (std::abs(strays) <= spread) Add(points[age], positions[age]);
    }
}

void PcrAccuracy::Suspect(const Point& point, int64_t position) {
    suspected_[suspects_++] = {point, position};
    if (suspects_ < kSuspectsForChange) return;
    // A lasting change: a run begins with them, and they wait for its line.
    isFitted_ = false;
    count_ = head_ = 0;
    for (const struct Suspect& suspect : suspected_) {
        Add(suspect.point, suspect.position);
    }
    suspects_ = 0;
}

// A run's first line, as any fit: it holds when all but an eighth of the PCRs lie within `spread` of it.
bool PcrAccuracy::FitRun(double spread) {
    Fit();
    uint32_t kept = 0;
    for (uint32_t age = 0; age < count_; ++age) {
        kept += std::abs(Strays(window_[(head_ + age) % kWindow])) <= spread ? 1 : 0;
    }
    return kept + count_ / 8 >= count_;
}

// The middle one of the rates between PCRs half the window apart, through the middle one of them: a few
// inaccurate PCRs tilt it hardly at all.
void PcrAccuracy::Fit() {
    sinceFit_ = 0;
    // Nearly every fit has a full window: its loops then have a known length.
    if (count_ == kWindow) {
        FitWindow<true>();
    } else {
        FitWindow<false>();
    }
}

template <bool IsFull>
void PcrAccuracy::FitWindow() {
    const size_t count = IsFull ? kWindow : count_;
    // Oldest first. A full window is read where it lies, without turning the ring: the middle value does not
    // depend on the order of the values, and the PCRs half the window apart are those of the places half the
    // ring apart, whichever of them is the older, with the same rate either way round (a rate of 0 may turn
    // into -0, which no sum that it goes into tells apart).
    const auto point = [this](size_t age) -> const Point& {
        return window_[IsFull ? age : (head_ + age) % kWindow];
    };
    static_assert(kWindow == kMedianRoom);
    std::array<double, kWindow> scratch;
    const size_t half = count / 2;
    if (half == 0) return;
    for (size_t i = 0; i + half < count; ++i) {
        const Point& from = point(i);
        const Point& to = point(i + half);
        scratch[i] = (to.y - from.y) / (to.x - from.x);
    }
    const double slope = IsFull ? SelectMiddle<kWindow / 2>(scratch) : MedianOf(scratch, count - half);
    for (size_t i = 0; i < count; ++i) {
        scratch[i] = point(i).y - slope * point(i).x;
    }
    const double intercept = IsFull ? SelectMiddle<kWindow>(scratch) : MedianOf(scratch, count);
    // The medians find the line; the least squares of the PCRs that scatter about it as most do place it more
    // exactly. One further off, even within the limit, is left out, so that it tilts nothing.
    for (size_t i = 0; i < count; ++i) {
        scratch[i] = std::abs(point(i).y - (intercept + slope * point(i).x));
    }
    const double typical = IsFull ? SelectMiddle<kWindow>(scratch) : MedianOf(scratch, count);
    const double band = std::min(limitTicks_, std::max(kScatter * typical, 1.0));
    double sumX = 0;
    double sumY = 0;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const Point& at = point(i);
        const bool keeps = std::abs(at.y - (intercept + slope * at.x)) <= band;
        scratch[i] = keeps ? 1 : 0;
        sumX += keeps ? at.x : 0;
        sumY += keeps ? at.y : 0;
        kept += keeps ? 1 : 0;
    }
    slope_ = slope;
    intercept_ = intercept;
    if (kept < 2) return;
    const double meanX = sumX / static_cast<double>(kept);
    const double meanY = sumY / static_cast<double>(kept);
    double xx = 0;
    double xy = 0;
    for (size_t i = 0; i < count; ++i) {
        const double dx = (point(i).x - meanX) * scratch[i];
        xx += dx * dx;
        xy += dx * (point(i).y - meanY);
    }
    if (xx <= 0) return;
    slope_ = xy / xx;
    intercept_ = meanY - slope_ * meanX;
}

}  // namespace strevan
