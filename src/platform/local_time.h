// A date and a time of day on the wall clock.
#pragma once

#include <cstdint>

namespace strevan {

struct LocalTime {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;  // 0 is Sunday
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t millisecond = 0;

    bool operator==(const LocalTime&) const = default;
};

}  // namespace strevan
