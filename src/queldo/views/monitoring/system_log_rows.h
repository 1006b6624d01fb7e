// An event of the engine as a row of the system log.
#pragma once

#include "platform/local_time.h"
#include "queldo/shell/panel.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

TreeRow SystemLogRow(const PanelContext& context, const _EventLogUnit_t& event);

// "2017-02-09, 14:03:07"
std::string LocalTimeText(const LocalTime& time);

}  // namespace strevan
