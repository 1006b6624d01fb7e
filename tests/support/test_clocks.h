// Clocks for tests. Each is in force, in the libraries too, for as long as it lives.
#pragma once

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace strevan::test {

// Stands still until somebody waits, and then jumps ahead. For code that runs on one thread.
class InstantClock final : public Clock {
public:
    TimePoint Monotonic() override { return TimePoint(Elapsed()); }
    std::chrono::system_clock::time_point Wall() override { return start_ + Elapsed(); }
    Duration BeginWait(Duration duration) override {
        elapsed_ += duration.count();
        return Duration::zero();
    }

    Duration Elapsed() const { return Duration(elapsed_); }

private:
    const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    std::atomic<Duration::rep> elapsed_ = 0;
    Replacement<Clock> inForce_{*this};
};

// Runs `factor` times faster than real time. For code with threads.
class FastClock final : public Clock {
public:
    explicit FastClock(int factor) : factor_(factor) {}

    TimePoint Monotonic() override { return start_ + Elapsed(); }
    std::chrono::system_clock::time_point Wall() override { return wallStart_ + Elapsed(); }
    Duration BeginWait(Duration duration) override { return duration / factor_; }

    Duration Elapsed() const { return (std::chrono::steady_clock::now() - start_) * factor_; }

private:
    const int factor_;
    const TimePoint start_ = std::chrono::steady_clock::now();
    const std::chrono::system_clock::time_point wallStart_ = std::chrono::system_clock::now();
    Replacement<Clock> inForce_{*this};
};

// Polls until `condition()` holds. The limit is real time, and generous: it only ends a failing test.
template <class Condition>
[[nodiscard]] bool Eventually(Condition condition, Duration limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace strevan::test
