#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace strevan {
namespace {

class SystemClock final : public Clock {
public:
    TimePoint Monotonic() override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point Wall() override { return std::chrono::system_clock::now(); }
    Duration BeginWait(Duration duration) override { return duration; }
};

}  // namespace

Clock& CurrentClock() {
    // Never destroyed: the libraries' own statics still wait and read the time while they unload.
    static Clock& systemClock = *new SystemClock;
    Clock* replacement = replacementOf<Clock>;
    return replacement != nullptr ? *replacement : systemClock;
}

TimePoint Now() {
    return CurrentClock().Monotonic();
}

LocalTime LocalNow() {
    using namespace std::chrono;
    const auto now = CurrentClock().Wall();
    const auto wholeSeconds = floor<seconds>(now);
    const std::time_t time = system_clock::to_time_t(wholeSeconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    const auto field = [](auto value) { return static_cast<uint16_t>(value); };
    return {.year = field(parts.tm_year + 1900),
            .month = field(parts.tm_mon + 1),
            .dayOfWeek = field(parts.tm_wday),
            .day = field(parts.tm_mday),
            .hour = field(parts.tm_hour),
            .minute = field(parts.tm_min),
            .second = field(parts.tm_sec),
            .millisecond = field(duration_cast<milliseconds>(now - wholeSeconds).count())};
}

void SleepFor(Duration duration) {
    std::this_thread::sleep_for(CurrentClock().BeginWait(duration));
}

bool SleepFor(Duration duration, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    return !WaitFor(never, lock, duration, stop, [&] { return stop.stop_requested(); });
}

}  // namespace strevan
