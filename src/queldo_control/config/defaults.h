// The settings of a new installation, and the two built-in profiles of the checks.
#pragma once

#include "queldo_control/include/config.h"

namespace strevan {

_QUELDO_CONFIG_t DefaultConfig();

// Any profile but DVB gives the ATSC values.
_QUELDO_TR_Config_t TrProfile(_QUELDO_TR101290_PROFILE_e profile);

// Whether every switch of the checks is 0 or 1, as the settings pages set them.
bool HasPlainTrSwitches(const _QUELDO_TR_Config_t& tr);

}  // namespace strevan
