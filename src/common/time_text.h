// The dates and times that tables carry, as text. All of it is UTC: the time zone plays no part.
#pragma once

#include <cstdint>
#include <string>

namespace strevan {

// Seconds since 1980-01-06 (ATSC A/65) as "2017-07-01, 12:00:18", without leap-second correction.
std::string FormatGpsTime(uint32_t gpsSeconds);

// A Modified Julian Date and six BCD digits (EN 300 468, Annex C) as "1993-10-13, 12:45:00", or
// "Undefined".
std::string FormatMjdTime(uint16_t mjd, uint32_t bcdTime);

// The same, of the whole 40-bit field.
std::string FormatMjdTime(uint64_t field);

// Six BCD digits as "01:30:00"; a digit that is not decimal shows as it is.
std::string FormatBcdTime(uint32_t bcdTime);

}  // namespace strevan
