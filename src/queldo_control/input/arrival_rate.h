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
    // In bits per second, over the last kWindow that ends with the last arrival, or, once the arrivals
    // have paused, a moment before `now`; over the time since the start when that is shorter. Read every
    // half second, the figure so follows a change within a second. The bytes of the stretch are divided
    // by the time since the arrival before them, not by its length, so that a slow stream is not off by
    // one datagram.
    uint32_t BitsPerSecond(Clock::time_point now);

private:
    using Bucket = std::chrono::milliseconds;
    static constexpr Bucket kWindow{300};
    // How far back the arrival before the stretch is looked for.
    static constexpr Bucket kLookBack{250};
    // libpcap holds frames back for up to 20 ms, and a busy capture thread takes a while to drain them:
    // arrivals that pause for longer have stopped.
    static constexpr Bucket kSettling{60};
    static constexpr size_t kRing = 1024;
    static_assert(kRing > static_cast<size_t>((kWindow + kLookBack + kSettling).count()));

    struct Count {
        int64_t bucket = -1;
        uint64_t bytes = 0;
        Clock::time_point last{};
    };

    static int64_t BucketOf(Clock::time_point time);
    Count& At(int64_t bucket) { return counts_[static_cast<size_t>(bucket) % kRing]; }

    Clock::time_point start_;
    Clock::time_point last_{};
    bool hasArrived_ = false;
    std::array<Count, kRing> counts_{};
};

}  // namespace strevan
