#include "queldo_control/input/arrival_rate.h"

#include <algorithm>
#include <climits>

namespace strevan {

ArrivalRate::ArrivalRate(Clock::time_point start) : first_(BucketOf(start)) {}

int64_t ArrivalRate::BucketOf(Clock::time_point time) {
    return std::chrono::floor<Bucket>(time.time_since_epoch()).count();
}

void ArrivalRate::Add(Clock::time_point arrival, uint64_t bytes) {
    const int64_t bucket = BucketOf(arrival);
    Count& count = counts_[static_cast<size_t>(bucket) % kRing];
    // A late arrival never takes the place of a newer one; after the clock was set back, it does.
    if (count.bucket > bucket && count.bucket - bucket < int64_t{kRing}) return;
    if (count.bucket != bucket) count = {bucket, 0};
    count.bytes += bytes;
}

uint32_t ArrivalRate::BitsPerSecond(Clock::time_point now) {
    const int64_t end = BucketOf(now) - kSettling.count();
    // The clock was set back.
    if (end < first_ - kSettling.count()) first_ = end;
    const int64_t begin = std::max(end - kWindow, first_);
    if (end <= begin) return 0;
    uint64_t bytes = 0;
    for (int64_t bucket = begin; bucket < end; ++bucket) {
        const Count& count = counts_[static_cast<size_t>(bucket) % kRing];
        if (count.bucket == bucket) bytes += count.bytes;
    }
    const uint64_t bits = bytes * CHAR_BIT * Bucket::period::den / uint64_t(end - begin);
    return static_cast<uint32_t>(std::min<uint64_t>(bits, UINT32_MAX));
}

}  // namespace strevan
