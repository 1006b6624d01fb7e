#include "queldo_control/packets/time_line.h"

#include <algorithm>
#include <cmath>

namespace strevan {
namespace {

// What comes after the last PCR waits for the next at most this long at the last rate, and for no more bytes
// than this; after that it is a stretch without PCRs.
constexpr double kLongestWait = kPcrHz;
constexpr int64_t kMostWaiting = 16 << 20;

int64_t Rounded(double ticks) {
    return NearestWhole(ticks);
}

}  // namespace

TimeLine::Change TimeLine::Follow(std::span<const PcrSample> pcrs, int64_t start, int64_t length,
                                  const BufferOrigin& origin, bool ends) {
    const bool wasFollowing = following_ && rateIsMeasured_;
    Drop();
    spans_.push_back({start, length, origin.position, origin.filePacketSize});
    end_ = start + length;
    if (rate_ <= 0 && origin.arrival < 0) rate_ = FileRate(origin, length);

    const auto isFollowed = [this](const PcrSample& pcr) { return pcr.pid == pid_; };
    const auto isNamed = [this](const PcrSample& pcr) { return named_[pcr.pid]; };
    // The first PID with PCRs is followed, and another only once the stream has been without its PCRs; a
    // PID that a PMT names as soon as it brings its PCRs, when the one followed is named by none. The line
    // goes on through the first PCR of the PID that it takes, as across a jump.
    const bool isForeign = anyNamed_ && pid_ != kNullPid && !named_[pid_];
    if (!pcrs.empty() &&
        (pid_ == kNullPid || isForeign || (!following_ && std::ranges::none_of(pcrs, isFollowed)))) {
        const auto named = anyNamed_ ? std::ranges::find_if(pcrs, isNamed) : pcrs.end();
        const uint16_t chosen = named != pcrs.end() ? named->pid : pcrs.front().pid;
        if (chosen != pid_ && (!isForeign || named != pcrs.end())) {
            pid_ = chosen;
            hasLast_ = false;
        }
    }
    for (const PcrSample& pcr : pcrs) {
        if (pcr.pid != pid_) continue;
        Take(pcr, start + pcr.offset);
        lastPcrArrival_ = origin.arrival;
    }

    if (anchors_.empty() || !hasLast_) {
        // No PCRs yet: the bytes at the rate of the file, or the arrival of the buffers.
        if (origin.arrival >= 0) {
            FollowArrival(origin, start, length);
        } else if (anchors_.empty()) {
            ++epoch_;
            anchors_.push_back({start, Rounded(static_cast<double>(origin.position) * 8 * kPcrHz /
                                               static_cast<double>(std::max<int64_t>(origin.bitRate, 1)))});
            if (origin.bitRate <= 0) anchors_.back().ticks = 0;
        }
        horizon_ = std::max(horizon_, end_);
    } else if (following_) {
        const int64_t waiting = end_ - last_.offset;
        // A live input that brings nothing waits by its arrival clock.
        const bool waitsTooLong = waiting > kMostWaiting ||
                                  (rate_ > 0 && static_cast<double>(waiting) * rate_ > kLongestWait) ||
                                  (origin.arrival >= 0 && origin.arrival - lastPcrArrival_ > kLongestWait);
        if (ends || waitsTooLong) {
            following_ = false;
            horizon_ = std::max(horizon_, end_);
        } else if (rateIsMeasured_) {
            horizon_ = std::max(horizon_, last_.offset);
        }
    } else {
        // A stretch without PCRs.
        if (origin.arrival >= 0) FollowArrival(origin, start, length);
        horizon_ = std::max(horizon_, end_);
    }
    lastArrival_ = origin.arrival;

    const bool isFollowing = following_ && rateIsMeasured_;
    if (isFollowing == wasFollowing || ends) return Change::None;
    return isFollowing ? Change::FollowsPcrs : Change::LostPcrs;
}

void TimeLine::Take(const PcrSample& pcr, int64_t at) {
    if (!hasLast_) {
        // The first PCR of the PID: the line so far goes on through it.
        if (anchors_.empty()) ++epoch_;
        anchors_.push_back({at, anchors_.empty() ? pcr.value : At(at).ticks});
        pace_.Begin(pcr, at);
    } else {
        const int64_t bytes = at - last_.offset;
        const double rate = rate_;
        const PcrStep step = pace_.Take(
            pcr, at, [rate] { return rate; },
            [rate](int64_t between) { return Rounded(static_cast<double>(between) * rate); });
        // After a stretch without PCRs, the times up to here were given from the bytes.
        const bool waitedTooLong = !following_ || bytes > kMostWaiting;
        if (step.isContinuous && !waitedTooLong) {
            anchors_.push_back({at, anchors_.back().ticks + step.ticks});
            rate_ = pace_.Window().TicksPerByte();
            rateIsMeasured_ = true;
        } else {
            // A jump of the time base, a PCR that stands still, or the end of a stretch without PCRs: the
            // time between comes from the bytes at the rate of the window, and the line goes on from here.
            anchors_.push_back({at, At(at).ticks});
        }
    }
    last_ = pcr;
    last_.offset = at;
    hasLast_ = true;
    following_ = true;
}

// A live input without PCRs: a pass's bytes arrive in the time since the buffer before.
void TimeLine::FollowArrival(const BufferOrigin& origin, int64_t start, int64_t length) {
    const int64_t since =
        lastArrival_ >= 0 && origin.arrival > lastArrival_ ? origin.arrival - lastArrival_ : kPcrHz / 2;
    if (anchors_.empty()) {
        ++epoch_;
        anchors_.push_back({start, origin.arrival - since});
    }
    anchors_.push_back({start + length, At(start).ticks + since});
    // A buffer without bytes, as a silent input brings, moves the time and says nothing of the rate.
    if (length > 0) rate_ = static_cast<double>(since) / static_cast<double>(length);
}

// The passes before need no more than the last anchor: what they left waiting lies after it.
void TimeLine::Drop() {
    if (anchors_.size() > 1) anchors_.erase(anchors_.begin(), anchors_.end() - 1);
    const int64_t from = anchors_.empty() ? end_ : std::min(anchors_.front().at, horizon_ + 1);
    auto firstKept =
        std::ranges::find_if(spans_, [from](const Span& span) { return span.start + span.length > from; });
    if (firstKept == spans_.end() && !spans_.empty()) --firstKept;
    spans_.erase(spans_.begin(), firstKept);
}

double TimeLine::FileRate(const BufferOrigin& origin, int64_t length) const {
    if (origin.bitRate > 0) {
        return 8.0 * kPcrHz / static_cast<double>(origin.bitRate) *
               static_cast<double>(origin.filePacketSize) / kPacketSize;
    }
    return static_cast<double>(origin.nominalTicks) / static_cast<double>(std::max<int64_t>(length, 1));
}

void TimeLine::Restart() {
    anchors_.clear();
    pace_.Restart();
    rate_ = 0;
    rateIsMeasured_ = false;
    pid_ = kNullPid;
    following_ = false;
    hasLast_ = false;
    lastArrival_ = -1;
}

void TimeLine::NamePcrPids(std::span<const uint16_t> pids) {
    named_.assign(kPidCount, false);
    anyNamed_ = false;
    for (const uint16_t pid : pids) {
        if (pid >= kNullPid) continue;
        named_[pid] = true;
        anyNamed_ = true;
    }
}

void TimeLine::Release() {
    horizon_ = std::max(horizon_, end_);
}

StreamTime TimeLine::Find(int64_t offset) const {
    if (anchors_.empty()) return {};
    // Mostly asked in the order of the packets: the segment of the call before, or the next, comes first.
    const size_t size = anchors_.size();
    const auto isNext = [&](size_t i) {
        return (i == 0 || anchors_[i - 1].at <= offset) && (i == size || anchors_[i].at > offset);
    };
    size_t found = std::min(cursor_, size);
    if (!isNext(found)) {
        found = found < size && isNext(found + 1)
                    ? found + 1
                    : static_cast<size_t>(std::ranges::upper_bound(anchors_, offset, {}, &TimeAnchor::at) -
                                          anchors_.begin());
    }
    const auto next = anchors_.begin() + static_cast<ptrdiff_t>(found);
    cursor_ = static_cast<size_t>(next - anchors_.begin());
    if (next == anchors_.begin()) {
        const TimeAnchor& first = anchors_.front();
        return {first.ticks - Rounded(static_cast<double>(first.at - offset) * rate_), epoch_};
    }
    const TimeAnchor& from = *(next - 1);
    if (next == anchors_.end())
        return {from.ticks + Rounded(static_cast<double>(offset - from.at) * rate_), epoch_};
    return Between(from, *next, offset);
}

int64_t TimeLine::FirstOffsetAt(int64_t ticks, int64_t limit) const {
    if (anchors_.empty()) return limit;
    double offset = 0;
    const auto after = std::ranges::upper_bound(anchors_, ticks, {}, &TimeAnchor::ticks);
    if (after == anchors_.begin()) {
        const TimeAnchor& first = anchors_.front();
        offset = static_cast<double>(first.at) -
                 (rate_ > 0 ? static_cast<double>(first.ticks - ticks) / rate_ : 0);
    } else {
        const TimeAnchor& from = *(after - 1);
        const bool isLast = after == anchors_.end();
        const double slope = isLast ? rate_
                                    : static_cast<double>(after->ticks - from.ticks) /
                                          static_cast<double>(after->at - from.at);
        if (slope <= 0) return isLast ? limit : after->at;
        offset = static_cast<double>(from.at) + static_cast<double>(ticks - from.ticks) / slope;
    }
    auto at = static_cast<int64_t>(std::ceil(offset));
    // On the grid of the packets of its pass.
    const auto span = std::ranges::upper_bound(spans_, at, {}, &Span::start);
    if (span != spans_.begin()) {
        const int64_t from = (span - 1)->start;
        constexpr auto kStride = static_cast<int64_t>(kPacketSize);
        at = from + std::max<int64_t>(at - from + kStride - 1, 0) / kStride * kStride;
    }
    return std::min(at, limit);
}

int64_t TimeLine::NextAnchorAfter(int64_t offset, int64_t limit) const {
    const auto next = std::ranges::upper_bound(anchors_, offset, {}, &TimeAnchor::at);
    return next != anchors_.end() ? std::min(next->at, limit) : limit;
}

int64_t TimeLine::PositionAt(int64_t offset) const {
    const auto next = std::ranges::upper_bound(spans_, offset, {}, &Span::start);
    if (next == spans_.begin()) return spans_.empty() ? 0 : spans_.front().position;
    const Span& span = *(next - 1);
    return span.position + (offset - span.start) * span.filePacketSize / static_cast<int64_t>(kPacketSize);
}

}  // namespace strevan
