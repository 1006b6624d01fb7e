// The rows of the two bit-rate lists.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

// Each group with its PIDs, then the total.
TreeRows ServiceBitrateRows(const PanelContext& context);
// Each PID, then the total.
TreeRows PidBitrateRows(const PanelContext& context);

}  // namespace strevan
