// Texts about the input that the dialogs and the status bar both show.
#pragma once

#include <cstdint>
#include <string>

namespace strevan {

// How long that many bytes of a file play: "59:59", "1:00:00", or "0" without a bit rate.
std::string PlayTimeText(int64_t bytes, uint32_t bitrate);

// "Locked / MER 27dB / -61 dBm" or "Unlocked".
std::string LockText(bool locked, double merDb, int powerDbm);

}  // namespace strevan
