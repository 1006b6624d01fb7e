// Time and waiting. Every timed wait goes through here, so that a test can make time run faster.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/cores.h"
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

// Asks `ready()` again and again, without blocking, for at most `limit` of real time; returns `ready()`.
// For a wait that is mostly shorter than a sleeping thread takes to wake, and to warm up again where a
// processor that idles loses its caches. It costs processor time, so the limit is real time whatever the
// clock, and about as long as the awaited hand-over mostly takes: a longer wait is slept through. Where
// the waiter has no processor of its own (`WaitsMaySpin`) it asks once.
template <class Predicate>
bool SpinFor(Duration limit, Predicate ready) {
    if (ready()) return true;
    if (!WaitsMaySpin()) return false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end) return false;
#if defined(__x86_64__) || defined(__i386__)
        for (int i = 0; i < 16; ++i) {
            __builtin_ia32_pause();
        }
#else
        std::this_thread::yield();
#endif
    }
    return true;
}

}  // namespace strevan
