// The configuration file: the record and its CRC, in the working directory, one for each kind of board.
#pragma once

#include <optional>

#include "queldo_control/include/config.h"
#include "queldo_control/include/status.h"

namespace strevan {

// Nothing when the file is missing, short or damaged, or holds a value that cannot be.
std::optional<_QUELDO_CONFIG_t> LoadConfig(BoardVariant board);

// The input file is not remembered.
bool SaveConfig(_QUELDO_CONFIG_t config, BoardVariant board);

}  // namespace strevan
