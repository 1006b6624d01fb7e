/*
 * Formats play time and receiver lock as short texts.
 */
#include "queldo/dialogs/input_texts.h"

#include <fmt/printf.h>

namespace strevan {

std::string PlayTimeText(int64_t bytes, uint32_t bitrate) {
    const int64_t bytesPerSecond = bitrate / 8;
    // Also covers rates below 8 bps, which would divide by zero.
    if (bytesPerSecond == 0) return "0";
    const int64_t seconds = bytes / bytesPerSecond;
    // 3725 seconds give "02:05" here and "1:02:05" in the end.
    const std::string inHour = fmt::sprintf("%02d:%02d", seconds / 60 % 60, seconds % 60);
    return seconds < 3600 ? inHour : fmt::sprintf("%d:%s", seconds / 3600, inHour);
}

std::string LockText(bool locked, double merDb, int powerDbm) {
    return locked ? fmt::sprintf("Locked / MER %ddB / %d dBm", int(merDb), powerDbm) : "Unlocked";
}

}  // namespace strevan
