// Time and waiting. Every timed wait goes through here, so that a test can make time run faster.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "platform/local_time.h"
#include "platform/replaceable.h"

namespace strevan {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

class STREVAN_PROCESS_WIDE Clock {
public:
    virtual ~Clock() = default;

    virtual TimePoint Monotonic() = 0;
    virtual std::chrono::system_clock::time_point Wall() = 0;
    // Announces a wait of `duration` on this clock; returns how long the thread must really block.
    virtual Duration BeginWait(Duration duration) = 0;
};

Clock& CurrentClock();

TimePoint Now();
LocalTime LocalNow();

void SleepFor(Duration duration);

// Returns false, at once, when a stop is requested.
bool SleepFor(Duration duration, const std::stop_token& stop);

// Waits until `ready()` holds or the time is over; returns `ready()`.
template <class Predicate>
bool WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, Duration limit,
             Predicate ready) {
    return ready() || condition.wait_for(lock, CurrentClock().BeginWait(limit), ready);
}

// The same, and a stop request ends the wait too.
template <class Predicate>
bool WaitFor(std::condition_variable_any& condition, std::unique_lock<std::mutex>& lock, Duration limit,
             const std::stop_token& stop, Predicate ready) {
    return ready() || condition.wait_for(lock, stop, CurrentClock().BeginWait(limit), ready);
}

}  // namespace strevan
