// The configuration file: the record and its CRC, in the working directory, one for each kind of board.
#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "queldo_control/include/config.h"
#include "queldo_control/include/status.h"

namespace strevan {

// Nothing when the file is missing, short, damaged or not a plain file, or holds a value that the settings
// pages would not give it.
std::optional<_QUELDO_CONFIG_t> LoadConfig(BoardVariant board);

// The input file is not remembered. Where the file cannot be written, the one that was there stays.
[[nodiscard]] std::error_code SaveConfig(_QUELDO_CONFIG_t config, BoardVariant board);
// For the user, after a failed save.
std::string SaveFailureText(BoardVariant board, std::error_code error);

}  // namespace strevan
