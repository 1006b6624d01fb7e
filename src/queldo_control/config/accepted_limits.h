// Whether the limits of a configuration lie within what the settings pages accept. A file that holds
// others was not written by them, and would make a clean stream raise errors without end.
#pragma once

#include "queldo_control/include/config.h"

namespace strevan {

// Like the settings pages, it judges a TR limit only while its check, and those above it, are on, and a
// record limit only while it is on.
bool HasAcceptedLimits(const _QUELDO_CONFIG_t& config);

}  // namespace strevan
