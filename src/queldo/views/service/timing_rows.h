// The rows of the service timing tree: the state of each timing check of one program.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/tree_row.h"
#include "queldo/views/service/service_selection.h"

namespace strevan {

// The one top row. A row with a history has a GraphChoice as its payload.
TreeRow TimingRows(const PanelContext& context, ServiceSelection selection);

}  // namespace strevan
