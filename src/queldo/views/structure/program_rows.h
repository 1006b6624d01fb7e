// One program with all that is known of it: its rate, PCR, streams, descriptors and service entry.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/views/structure/es_info_rows.h"
#include "queldo_control/include/bitrates.h"

namespace strevan {

// Program 0, which stands for none, is only its label.
TreeRow ProgramRow(const PanelContext& context, const TS_BITRATE_Total_u& rates, uint16_t programNumber,
                   uint16_t pmtPid, ProgramPage page);

}  // namespace strevan
