// What the status bar says, as plain data made of the engine's records.
#pragma once

#include <string>

#include "queldo_control/include/queldo_api.h"

namespace strevan {

struct StatusTexts {
    std::string runState;
    std::string mode;
    std::string input;
    // The elapsed time, or the position in the file.
    std::string time;
    // The bit rate, or the lock and signal of the RF input.
    std::string signal;
    std::string recording;
};

StatusTexts MakeStatusTexts(const _QUELDO_CONFIG_t& config, const _QUELDO_STATUS_t& status);

}  // namespace strevan
