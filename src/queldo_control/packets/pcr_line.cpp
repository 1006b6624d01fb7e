/*
 * Turns the PCRs of one PID into a line from byte offset to 27 MHz ticks, one buffer at a time.
 * Fit gathers the samples, has Jumps judge their steps by the slope of the line before, or by
 * MedianSlope for a fresh line, and then draws the line to the last PCR. Any failure leaves the
 * line invalid, so the next Fit starts afresh.
 */
#include "queldo_control/packets/pcr_line.h"

#include <algorithm>

namespace strevan {
namespace {

constexpr int64_t kLongestSpan = 5 * kPcrHz;
// ISO/IEC 13818-1, 2.7.2
constexpr int64_t kLongestPcrGap = 100 * kTicksPerMs;
constexpr double kOneMicrosecond = kPcrHz / 1e6;

double Wrapped(double ticks) {
    return ticks - std::floor(ticks / kPcrWrap) * kPcrWrap;
}

}  // namespace

bool PcrLine::Fit(std::span<const PcrSample> pcrs, uint16_t pid, int64_t length) {
    const bool continues = valid_;
    valid_ = false;
    // The kept PCR moves into the new buffer's offsets: at 1504 in a buffer of 1880 bytes, it
    // becomes -376.
    samples_.erase(samples_.begin(), samples_.end() - (continues ? 1 : 0));
    if (continues) samples_.front().offset -= length_;
    std::ranges::copy_if(pcrs, std::back_inserter(samples_),
                         [pid](const PcrSample& pcr) { return pcr.pid == pid; });
    if (samples_.size() < 2) return false;
    if (!continues) slope_ = MedianSlope();
    if (Jumps()) return false;

    // A continued line starts where the old one ended, not at a PCR, so time has no step between
    // buffers.
    const int64_t firstOffset = continues ? 0 : samples_.front().offset;
    const double first = continues ? origin_ + slope_ * static_cast<double>(length_)
                                   : static_cast<double>(samples_.front().value);
    const PcrSample& last = samples_.back();
    const double span = Wrapped(static_cast<double>(last.value) - first);
    if (last.offset <= firstOffset || span == 0 || span > kLongestSpan) return false;

    slope_ = span / static_cast<double>(last.offset - firstOffset);
    origin_ = Wrapped(first - slope_ * static_cast<double>(firstOffset));
    length_ = length;
    if (!continues) ++epoch_;
    return valid_ = true;
}

// PCRs that merely come seldom lie as far apart in bytes as in time; across a jump they do not.
bool PcrLine::Jumps() {
    const auto jumps = [this](const PcrSample& from, const PcrSample& to) {
        const auto step = static_cast<double>(ForwardTicks(from.value, to.value));
        const double expected = slope_ * static_cast<double>(to.offset - from.offset);
        if (to.discontinuity) return std::abs(step - expected) > kOneMicrosecond;
        // A small step back shows as nearly a whole wrap, so the first test catches it. A step of
        // 150 ms passes where 80 ms were expected, but not where 70 were.
        return step > kLongestSpan || (step > kLongestPcrGap && step > 2 * expected);
    };
    return std::ranges::adjacent_find(samples_, jumps) != samples_.end();
}

double PcrLine::MedianSlope() {
    slopes_.clear();
    for (size_t i = 1; i < samples_.size(); ++i) {
        slopes_.push_back(static_cast<double>(ForwardTicks(samples_[i - 1].value, samples_[i].value)) /
                          static_cast<double>(samples_[i].offset - samples_[i - 1].offset));
    }
    // The lower middle of an even count: index 1 of four, 2 of five.
    const auto median = slopes_.begin() + std::ssize(slopes_) / 2 - (slopes_.size() % 2 == 0 ? 1 : 0);
    std::ranges::nth_element(slopes_, median);
    return *median;
}

}  // namespace strevan
