// The checks on sections, by table_id: their switches, limits, codes and items.
#pragma once

#include <array>

#include "queldo_control/include/config.h"
#include "queldo_control/include/tr_records.h"

namespace strevan {

using TrSetting = int32_t _QUELDO_TR_Config_t::*;
using TrItemOf = TrItem _TR_101290_t::*;

// What an error names before the value that was measured.
enum class Subject { None, TableId, Pid };

struct TableCheck {
    uint8_t firstTableId;
    uint8_t lastTableId;
    std::array<TrSetting, 3> switches;  // all that are given must be on
    EventCode code;
    TrItemOf item;
    TrItemOf summary;
    Subject subject = Subject::None;
    // For repetition: an interval must be above the one and not above the other.
    TrSetting minimumMs = nullptr;
    TrSetting maximumMs = nullptr;
};

// The check of each table_id, looked up once a section rather than sought; built when the library is.
using CheckOfTableId = std::array<const TableCheck*, 256>;
extern const CheckOfTableId kRepetitionIndex;
extern const CheckOfTableId kTableIdIndex;
extern const CheckOfTableId kScramblingIndex;

// Null for a table without that check. The PMT's checks are by program and are not among these. Inline, as
// each section asks for them.
inline const TableCheck* FindRepetitionCheck(uint8_t tableId) {
    return kRepetitionIndex[tableId];
}
inline const TableCheck* FindTableIdCheck(uint8_t tableId) {
    return kTableIdIndex[tableId];
}
inline const TableCheck* FindScramblingCheck(uint8_t tableId) {
    return kScramblingIndex[tableId];
}

// The repetition of ATSC's EIT-0 to EIT-3.
extern const std::array<TableCheck, 4> kAtscEitChecks;

}  // namespace strevan
