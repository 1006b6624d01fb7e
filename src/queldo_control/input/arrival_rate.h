// The rate of a live input, from the times at which its datagrams arrived. Counted so, the pattern in
// which the capture hands its banks over cannot bias the figure.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace strevan {

class ArrivalRate {
public:
    using Clock = std::chrono::system_clock;

    explicit ArrivalRate(Clock::time_point start);

    void Add(Clock::time_point arrival, uint64_t bytes);
    // In bits per second, over the last whole second that lies a moment before `now`, or over the time
    // since the start when that is shorter.
    uint32_t BitsPerSecond(Clock::time_point now);

private:
    using Bucket = std::chrono::duration<int64_t, std::centi>;
    // A second of buckets and room for the arrivals that are still on their way.
    static constexpr int64_t kWindow = 100;
    static constexpr size_t kRing = 256;
    // libpcap holds frames back for up to 20 ms, and a busy capture thread takes a while to drain them.
    static constexpr Bucket kSettling{10};

    struct Count {
        int64_t bucket = -1;
        uint64_t bytes = 0;
    };

    static int64_t BucketOf(Clock::time_point time);

    int64_t first_;
    std::array<Count, kRing> counts_{};
};

}  // namespace strevan
