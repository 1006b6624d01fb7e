/*
 * Sums the bytes of arrivals in a ring of one-millisecond counts and reads a bit rate back from
 * it. Add files each datagram under its arrival time, and BitsPerSecond adds up a recent stretch.
 * Both move last_, and nothing here locks, so callers on different threads need a lock of their
 * own.
 */
#include "queldo_control/input/arrival_rate.h"

#include <algorithm>
#include <climits>

namespace strevan {

ArrivalRate::ArrivalRate(Clock::time_point start) : start_(start) {}

int64_t ArrivalRate::BucketOf(Clock::time_point time) {
    return std::chrono::floor<Bucket>(time.time_since_epoch()).count();
}

void ArrivalRate::Add(Clock::time_point arrival, uint64_t bytes) {
    const int64_t bucket = BucketOf(arrival);
    Count& count = At(bucket);
    // A late arrival never takes the place of a newer one; after the clock was set back, it does.
    if (count.bucket > bucket && count.bucket - bucket < int64_t{kRing}) return;
    // The slot still holds another round of the ring: milliseconds 3976 and 5000 both fall on slot
    // 904.
    if (count.bucket != bucket) count = {bucket, 0, arrival};
    count.bytes += bytes;
    count.last = std::max(count.last, arrival);
    if (!hasArrived_ || arrival > last_ || last_ - arrival > kRing * Bucket(1)) last_ = arrival;
    hasArrived_ = true;
}

uint32_t ArrivalRate::BitsPerSecond(Clock::time_point now) {
    // After the clock was set back, the stretch starts afresh.
    if (now < start_) start_ = now;
    if (hasArrived_ && last_ > now) last_ = now;
    const bool flows = hasArrived_ && now - last_ <= kSettling;
    // With the last arrival 200 ms ago, the stretch ends 60 ms ago, so 140 ms of silence pull the
    // rate down.
    const Clock::time_point end = flows ? last_ : now - kSettling;
    const int64_t endBucket = BucketOf(end);
    const int64_t beforeBucket = BucketOf(end - kWindow);
    uint64_t bytes = 0;
    for (int64_t bucket = beforeBucket + 1; bucket <= endBucket; ++bucket) {
        const Count& count = At(bucket);
        if (count.bucket == bucket) bytes += count.bytes;
    }
    // With 1316 bytes every 200 ms, two datagrams lie in the stretch and the one before them 400
    // ms from its end: 52,640 bit/s, where 300 ms would give 70,187.
    Clock::time_point from = end - kWindow;
    for (int64_t bucket = beforeBucket; bucket > beforeBucket - kLookBack.count(); --bucket) {
        const Count& count = At(bucket);
        if (count.bucket == bucket && count.bytes > 0) {
            from = count.last;
            break;
        }
    }
    from = std::max(from, start_);
    // Before the first arrival, `end` can lie ahead of the start.
    if (end <= from) return 0;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(end - from).count();
    const uint64_t bits = bytes * CHAR_BIT * 1'000'000 / static_cast<uint64_t>(micros);
    return static_cast<uint32_t>(std::min<uint64_t>(bits, UINT32_MAX));
}

}  // namespace strevan
