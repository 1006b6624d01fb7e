#include "queldo_control/packets/time_line.h"

#include <algorithm>

namespace strevan {
namespace {

// How far the bytes of a file, or the arrivals of a live input, may stray from the PCRs over a gap.
constexpr int64_t kFileSlack = 20 * kTicksPerMs;
constexpr int64_t kLiveSlack = 200 * kTicksPerMs;

}  // namespace

void TimeLine::Follow(std::span<const PcrSample> pcrs, uint16_t pid, const PcrLine* fit, bool fresh,
                      int64_t length, const BufferOrigin& origin) {
    const bool isLive = origin.arrival >= 0;
    const bool had = valid_;
    const int64_t end = start_ + std::llround(slope_ * static_cast<double>(length_));
    const double bytes = static_cast<double>(std::max<int64_t>(length, 1));

    // The line that the bytes, or the arrival clock, give this pass.
    int64_t start = end;
    double slope = 0;
    if (isLive) {
        const int64_t since = had && lastArrival_ >= 0 && origin.arrival > lastArrival_
                                  ? origin.arrival - lastArrival_
                                  : kPcrHz / 2;
        if (!had) start = origin.arrival - since;
        // A pass without packets only moves the line on.
        if (length == 0) start += since;
        slope = static_cast<double>(since) / bytes;
    } else {
        const double perFileByte =
            origin.bitRate > 0 ? 8.0 * kPcrHz / static_cast<double>(origin.bitRate) : 0;
        slope = measuredSlope_ > 0 ? measuredSlope_
                                   : perFileByte * static_cast<double>(origin.filePacketSize) / kPacketSize;
        if (slope == 0) slope = static_cast<double>(origin.nominalTicks) / bytes;
        if (!had) start = std::llround(static_cast<double>(origin.position) * perFileByte);
    }
    if (!had) ++epoch_;

    const auto isFollowed = [pid](const PcrSample& pcr) { return pcr.pid == pid; };
    const auto first = std::ranges::find_if(pcrs, isFollowed);
    if (fit != nullptr) {
        if (fresh) {
            const int64_t guessed = Wrapped(start + std::llround(slope * static_cast<double>(first->offset)));
            const bool known = anchor_ && anchor_->pid == pid;
            if (!had) {
                shift_ = 0;
            } else if (!known || Jumps(*anchor_, *first, guessed, isLive)) {
                // A jump, or the PCRs of another clock: either way the time line goes on from the guess.
                if (known) ++epoch_;
                shift_ = SignedTicks(guessed, first->value);
            } else {
                // A mere gap: the PCRs go on from the last one before it.
                shift_ = SignedTicks(anchor_->ticks, anchor_->pcr);
            }
        }
        start_ = Wrapped(fit->At(0).ticks + shift_);
        slope_ = fit->TicksPerByte();
        measuredSlope_ = slope_;
    } else {
        start_ = Wrapped(start);
        slope_ = slope;
        // The PCRs that did not make a line still show a jump.
        bool jumped = false;
        for (auto pcr = first; pcr != pcrs.end(); ++pcr) {
            if (pcr->pid != pid) continue;
            const int64_t ticks = At(pcr->offset).ticks;
            if (anchor_ && anchor_->pid == pid && !jumped && Jumps(*anchor_, *pcr, ticks, isLive)) {
                ++epoch_;
                jumped = true;
            }
            anchor_ = Anchor{pcr->value, ticks, pid};
        }
    }
    valid_ = true;
    length_ = length;
    lastArrival_ = origin.arrival;
    const auto last = std::ranges::find_if(pcrs.rbegin(), pcrs.rend(), isFollowed);
    if (last != pcrs.rend()) anchor_ = Anchor{last->value, At(last->offset).ticks, pid};
}

void TimeLine::Restart() {
    valid_ = false;
    length_ = 0;
    slope_ = 0;
    measuredSlope_ = 0;
    lastArrival_ = -1;
    anchor_.reset();
}

bool TimeLine::Jumps(const Anchor& anchor, const PcrSample& pcr, int64_t ticks, bool isLive) const {
    const int64_t step = SignedTicks(pcr.value, anchor.pcr);
    const int64_t elapsed = SignedTicks(ticks, anchor.ticks);
    const int64_t stray = std::abs(step - elapsed);
    if (pcr.discontinuity) return stray > kTicksPerMs;
    if (step <= 0) return true;
    return stray > std::max(elapsed / 4, isLive ? kLiveSlack : kFileSlack);
}

}  // namespace strevan
