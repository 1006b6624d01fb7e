// The capture adapter of the settings follows the adapter, not its place in the list, which changes as
// adapters come and go. The file keeps a mark of the adapter's name in the three bytes that the PID block
// leaves free, so that its layout stays as it is.
#pragma once

#include <span>
#include <string>

#include "queldo_control/include/config.h"

namespace strevan {

// Before a save: the mark of the chosen adapter. A choice of none keeps the mark of the last one.
void MarkAdapter(_QUELDO_CONFIG_t& config, std::span<const std::string> names);

enum class AdapterChoice {
    Unmarked,  // by a file from before the marks, whose place is taken as it stands
    Found,
    Gone,  // the choice is none, and the mark stays for the adapter's return
};

// After a load: the place of the marked adapter in `names`.
AdapterChoice FindMarkedAdapter(_QUELDO_CONFIG_t& config, std::span<const std::string> names);

}  // namespace strevan
