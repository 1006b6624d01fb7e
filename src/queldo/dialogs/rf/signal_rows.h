// The transmission parameters that the EU board's demodulator has found, as rows.
#pragma once

#include "queldo/tools/tree_row.h"
#include "queldo_control/include/rf_status.h"

namespace strevan {

TreeRows DvbTRows(const RfSignalDvbT& signal);
TreeRows DvbCRows(const RfSignalDvbC& signal);
TreeRows DvbT2Rows(const RfSignalDvbT2& signal, const _QUELDO_INPUT_HW_RF_EU_TxID_DVB_T2_& transmitter);
TreeRow PlpRow(const _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_& plp);

// The top row; it says "No Information" when there are no rows to put under it.
TreeRow SignalRoot(const std::string& standard, TreeRows rows);

}  // namespace strevan
