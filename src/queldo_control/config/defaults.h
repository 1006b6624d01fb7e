// The settings of a new installation, and the two built-in profiles of the checks.
#pragma once

#include "queldo_control/include/config.h"

namespace strevan {

_QUELDO_CONFIG_t DefaultConfig();

// Any profile but DVB gives the ATSC values.
_QUELDO_TR_Config_t TrProfile(_QUELDO_TR101290_PROFILE_e profile);

}  // namespace strevan
