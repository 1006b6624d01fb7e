// The rate of a live input, from the times at which its datagrams arrived. Counted so, the pattern in
// which the capture hands its banks over cannot bias the figure.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace strevan {

class ArrivalRate {
public:
    using Clock = std::chrono::system_clock;

    explicit ArrivalRate(Clock::time_point start);

    void Add(Clock::time_point arrival, uint64_t bytes);
    // In bits per second, over the last stretch that ends with the last arrival, or, once the arrivals
    // have paused, a moment before `now`; over the time since the start when that is shorter. The stretch
    // and the time until the next reading, taken to be that since the last one, come to 800 ms, so that
    // the figure follows a change within a second: 350 ms where it is asked for every half second, up to
    // 750 ms where often. Its bytes are divided by the time since the arrival before them, not by its
    // length, so that a slow stream of large datagrams is not off by one of them.
    uint32_t BitsPerSecond(Clock::time_point now);

private:
    using Bucket = std::chrono::milliseconds;
    static constexpr Bucket kShortestWindow{350};
    static constexpr Bucket kLongestWindow{750};
    static constexpr Bucket kFollowing{800};
    // How far back the arrival before the stretch is looked for.
    static constexpr Bucket kLookBack{250};
    // libpcap holds frames back for up to 20 ms, and a busy capture thread takes a while to drain them:
    // arrivals that pause for longer have stopped.
    static constexpr Bucket kSettling{100};
    static constexpr size_t kRing = 2048;
    static_assert(kRing > static_cast<size_t>((kLongestWindow + kLookBack + kSettling).count()));

    struct Count {
        int64_t bucket = -1;
        uint64_t bytes = 0;
        Clock::time_point last{};
    };

    static int64_t BucketOf(Clock::time_point time);
    Count& At(int64_t bucket) { return counts_[static_cast<size_t>(bucket) % kRing]; }

    Clock::time_point start_;
    // Of the reading before.
    std::optional<Clock::time_point> asked_;
    Clock::time_point last_{};
    bool hasArrived_ = false;
    std::array<Count, kRing> counts_{};
};

}  // namespace strevan
