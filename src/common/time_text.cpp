#include "common/time_text.h"

#include <fmt/printf.h>

#include <chrono>

namespace strevan {
namespace {

using namespace std::chrono;

constexpr sys_days kGpsEpoch = 1980y / January / 6;
constexpr sys_days kMjdEpoch = 1858y / November / 17;
constexpr uint32_t kBcdTimeMask = 0xFFFFFF;

std::string FormatDate(year_month_day date) {
    return fmt::sprintf("%04d-%02u-%02u, ", int{date.year()}, unsigned{date.month()}, unsigned{date.day()});
}

}  // namespace

std::string FormatGpsTime(uint32_t gpsSeconds) {
    const sys_seconds moment = kGpsEpoch + seconds(gpsSeconds);
    const sys_days date = floor<days>(moment);
    const hh_mm_ss time(moment - date);
    return FormatDate(date) + fmt::sprintf("%02d:%02d:%02d", time.hours().count(), time.minutes().count(),
                                           time.seconds().count());
}

std::string FormatMjdTime(uint16_t mjd, uint32_t bcdTime) {
    bcdTime &= kBcdTimeMask;
    // Only all 40 bits set leave the time undefined (EN 300 468, 5.2.4).
    if (mjd == 0xFFFF && bcdTime == kBcdTimeMask) return "Undefined";
    return FormatDate(kMjdEpoch + days(mjd)) + FormatBcdTime(bcdTime);
}

std::string FormatMjdTime(uint64_t field) {
    return FormatMjdTime(static_cast<uint16_t>(field >> 24), static_cast<uint32_t>(field));
}

std::string FormatBcdTime(uint32_t bcdTime) {
    return fmt::sprintf("%02X:%02X:%02X", bcdTime >> 16 & 0xFF, bcdTime >> 8 & 0xFF, bcdTime & 0xFF);
}

}  // namespace strevan
