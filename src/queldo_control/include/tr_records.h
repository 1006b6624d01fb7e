// The state of every check of ETSI TR 101 290 and ATSC A/78, and of the further measurements.
#pragma once

#include <cstdint>
#include <vector>

#include "queldo_control/include/events.h"
#include "queldo_control/include/histories.h"

enum class TrState : int32_t { NotSeen, Ok, Error };

// One check and its last error. A summary holds the last error of its group and counts all of them.
struct TrItem {
    EventTime when;
    TrState state = TrState::NotSeen;  // Error stays until the alarms are cleared.
    EventCode code{};
    int32_t count = 0;
    // By code; -1 where it has none.
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    int32_t p4 = 0;
    int32_t p5 = 0;
};

// The lists of entries below are in PAT and PMT order, and begin anew with every changed PAT or PMT.
struct TrPmtEntry {
    uint16_t pid = 0;
    uint16_t programNumber = 0;
    TrItem repetition;
    TrItem tableId;
    TrItem scramble;
    TrItem summary;
};

struct TrPcrEntry {
    uint16_t pid = 0;
    uint16_t programNumber = 0;
    TrItem repetition;
    TrItem discontinuity;
    TrItem summary;
};

struct TrPcrAccuracyEntry {
    uint16_t pid = 0;
    uint16_t programNumber = 0;
    TrItem item;
};

struct TrStreamEntry {
    uint16_t pid = 0;
    uint16_t programNumber = 0;
    uint8_t streamType = 0;
    TrItem item;
};

struct _TR_101290_t {
    TrState overall = TrState::NotSeen;
    int32_t transportStreamId = 0;  // of the last PAT section

    // Priority 1
    TrItem syncLoss;  // Unlike the others, it returns to Ok when the lock does.
    TrItem syncByte;
    TrItem patRepetition, patTableId, patScramble, patSummary;
    TrItem continuity;
    std::vector<TrPmtEntry> pmts;
    TrItem pmtSummary;

    // Priority 2
    TrItem transportError;
    TrItem crc;
    std::vector<TrPcrEntry> pcrs;
    TrItem pcrSummary;
    std::vector<TrPcrAccuracyEntry> pcrAccuracies;
    TrItem pcrAccuracySummary;
    std::vector<TrStreamEntry> ptsStreams;
    TrItem ptsSummary;
    TrItem catTableId, catScramble, catSummary;

    // Priority 3
    TrItem nitActualRepetition, nitOtherRepetition, nitTableId, nitSummary;
    TrItem batRepetition, totRepetition, eitActualScheduleRepetition, eitOtherScheduleRepetition, siSummary;
    TrItem unreferencedPid;
    TrItem sdtActualRepetition, sdtOtherRepetition, sdtTableId, sdtSummary;
    TrItem eitActualPfRepetition, eitOtherPfRepetition, eitPfTableId, eitPfExist, eitPfSummary;
    TrItem rstRepetition, rstTableId, rstSummary;
    TrItem tdtRepetition, tdtTableId, tdtSummary;

    // ATSC A/78
    TrItem mgtRepetition, mgtTableId, mgtScramble, mgtSummary;
    TrItem vctRepetition, vctTableId, vctScramble, vctSummary;
    TrItem rrtRepetition, rrtTableId, rrtScramble, rrtSummary;
    TrItem eit0Repetition, eit1Repetition, eit2Repetition, eit3Repetition;
    TrItem atscEitTableId, atscEitScramble, atscEitSummary;
    TrItem ettTableId, ettScramble, ettSummary;
    TrItem sttRepetition, sttTableId, sttSummary;
    std::array<uint16_t, 4> eitPids{};  // of EIT-0 to EIT-3; 0 where the MGT has none
};

struct _TR_101290_ETC_t {
    TrItem mer;
    TrItem rfPower;
    _TR_101290_ETC_HISTORY_t rfHistory;
    std::vector<TrStreamEntry> ptsPcrStreams;
    TrItem ptsPcrSummary;
};
