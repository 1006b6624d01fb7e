// The texts of events and errors that the log file and the window share.
#pragma once

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "queldo_control/include/events.h"
#include "queldo_control/include/export.h"
#include "queldo_control/include/tr_records.h"

namespace strevan {

// The last error of a check, as "PAT Repetition Error [600 ms]", or "Unknown". `tableName` is the name of
// the table_id in p2; only a CRC error shows it.
QUELDO_API std::string TrEventText(const TrItem& item, NumberStyle numbers, std::string_view tableName);

// EV_TABLE_UPDATED as "[0x0100] PMT Updated (Version:0x03) (Program:0x0001)" ("[0x0013] RST Updated" for a
// table that has no version), EV_TABLE_UPDATE_FAILED as
// "[0x0100] PMT Update failed (Program:0x0001)", and EV_TOTAL_INFO_FAILED as "Total info update failed: PAT".
// `tableName` is the name of the table_id in p1.
QUELDO_API std::string TableEventText(const _EventLogUnit_t& event, NumberStyle numbers,
                                      std::string_view tableName);

// EV_TS_RECORD as "TS Record Start", "TS Record Stop" or "TS Record Stop : Cannot Write", and
// EV_EVENT_RECORD as "Event Record Activation (1/1000)" or "Event Record Stop : Cannot Write (1/1000)".
QUELDO_API std::string RecordEventText(const _EventLogUnit_t& event);

// EV_INPUT_BUFFER_OVERFLOW as "Input Buffer Overflow" where a whole buffer went, or as "Input Buffer
// Overflow (Lost Datagrams : 12)" where the capture of a live input lost datagrams.
QUELDO_API std::string OverflowEventText(const _EventLogUnit_t& event);

// EV_INPUT_UNKNOWN_DATAGRAMS as "Input Not 188-byte TS (Datagrams : 12)".
QUELDO_API std::string UnknownDatagramsText(const _EventLogUnit_t& event);

inline bool IsRecordFailure(const _EventLogUnit_t& event) {
    return (event.code == EV_TS_RECORD && event.p1 == kRecordFailed) ||
           (event.code == EV_EVENT_RECORD && event.p3 == kRecordFailed);
}

// A place in a file as "02:05" or "1:02:05".
QUELDO_API std::string FileTimeText(uint32_t seconds);

}  // namespace strevan
