// What the engine reports: the codes of its events and errors, and one logged event.
#pragma once

#include <cstdint>

#include "platform/local_time.h"

enum EventCode : int32_t {
    EV_START = 1,
    EV_RESUME = 2,
    EV_PAUSE = 3,
    EV_STOP = 4,
    EV_TS_RECORD = 5,     // p1: kRecordStarted, kRecordStopped, or kRecordFailed
    EV_EVENT_RECORD = 6,  // p1 the number of the recording, p2 the limit; p3 kRecordFailed when it ended so

    EV_DATA_PARSED = 0x1001,  // ends every pass
    EV_PCR_PREDICTION_ACTIVE = 0x1002,
    EV_TABLE_UPDATED = 0x1003,  // p1 table_id, p2 PID, p3 extension, p4 version
    // These two come at most once a pass, just before EV_DATA_PARSED, and carry nothing.
    EV_TABLE_VERSION_CHANGED = 0x1004,
    EV_SECTION_CHANGED = 0x1005,
    EV_TR_STATUS_CHANGED = 0x1006,

    EV_PCR_PREDICTION_FAILED = 0x2001,
    EV_TABLE_UPDATE_FAILED = 0x2002,  // p1 table_id, p2 PID, p3 extension
    EV_TOTAL_INFO_FAILED = 0x2003,    // p1 table_id, p2 extension
    EV_UNKNOWN_PIDS_CLEANED = 0x2004,
    EV_PLAYER_PACKET_LOSS = 0x2005,
    EV_INPUT_BUFFER_OVERFLOW = 0x2006,    // p1 the datagrams lost, where a live input counts them
    EV_INPUT_UNKNOWN_DATAGRAMS = 0x2007,  // p1 the datagrams that held no packets the input can take

    // Only the first fatal event of an engine's life is reported.
    EV_FATAL_DEVICE_REMOVED = 0x4001,
    EV_FATAL_LEFTOVER = 0x4002,
    EV_FATAL_ANALYSIS_OVERFLOW = 0x4003,
    EV_FATAL_TOO_MANY_GROUPS = 0x4004,
    EV_FATAL_SECTION_POOL = 0x4005,
    EV_FATAL_TABLE_SLOTS = 0x4006,
    EV_FATAL_UNIT_STORE = 0x4008,
    EV_FATAL_TOO_MANY_PROGRAMS = 0x4009,

    // The errors of the checks are kept in a TrItem and written to the log; they never reach the host.
    TR_SYNC_LOCK = 0x301,
    TR_SYNC_LOSS = 0x302,
    TR_SYNC_BYTE_ERROR = 0x303,
    TR_PAT_REPETITION = 0x304,
    TR_PAT_TABLE_ID = 0x305,
    TR_PAT_SCRAMBLE = 0x306,
    TR_CC_ERROR = 0x307,
    TR_PMT_REPETITION = 0x308,
    TR_PMT_TABLE_ID = 0x309,
    TR_PMT_SCRAMBLE = 0x30A,
    TR_TEI = 0x30B,
    TR_CRC = 0x30C,
    TR_PCR_REPETITION = 0x30D,
    TR_PCR_DISCONTINUITY = 0x30E,
    TR_PCR_ACCURACY = 0x30F,
    TR_PTS_REPETITION = 0x310,
    TR_CAT_TABLE_ID = 0x311,
    TR_CAT_SCRAMBLE = 0x312,
    TR_NIT_ACT_REPETITION = 0x313,
    TR_NIT_OTH_REPETITION = 0x314,
    TR_NIT_TABLE_ID = 0x315,
    TR_BAT_REPETITION = 0x316,
    TR_TOT_REPETITION = 0x317,
    TR_EIT_ACT_SCHED_REPETITION = 0x318,
    TR_EIT_OTH_SCHED_REPETITION = 0x319,
    TR_UNREFERENCED_PID = 0x31A,
    TR_SDT_ACT_REPETITION = 0x31B,
    TR_SDT_OTH_REPETITION = 0x31C,
    TR_SDT_TABLE_ID = 0x31D,
    TR_EIT_ACT_PF_REPETITION = 0x31E,
    TR_EIT_OTH_PF_REPETITION = 0x31F,
    TR_EIT_PF_TABLE_ID = 0x320,
    TR_EIT_PF_EXIST = 0x321,
    TR_RST_REPETITION = 0x322,
    TR_RST_TABLE_ID = 0x323,
    TR_TDT_REPETITION = 0x324,
    TR_TDT_TABLE_ID = 0x325,
    A78_MGT_REPETITION = 0x326,
    TR_MGT_TABLE_ID = 0x327,
    A78_MGT_SCRAMBLE = 0x328,
    A78_VCT_REPETITION = 0x329,
    TR_TVCT_TABLE_ID = 0x32A,
    A78_VCT_SCRAMBLE = 0x32B,
    A78_RRT_REPETITION = 0x32C,
    TR_RRT_TABLE_ID = 0x32D,
    A78_RRT_SCRAMBLE = 0x32E,
    A78_EIT0_REPETITION = 0x32F,
    A78_EIT1_REPETITION = 0x330,
    A78_EIT2_REPETITION = 0x331,
    A78_EIT3_REPETITION = 0x332,
    TR_EIT_TABLE_ID = 0x333,
    TR_EIT_SCRAMBLE = 0x334,
    TR_ETT_TABLE_ID = 0x335,
    TR_ETT_SCRAMBLE = 0x336,
    A78_STT_REPETITION = 0x337,
    TR_STT_TABLE_ID = 0x338,
    ETC_MER = 0x339,
    ETC_RF_POWER = 0x33A,
    ETC_PTS_PCR = 0x33B,
    TR_CAT_MISSING = 0x33C,
};

constexpr bool IsFatal(EventCode code) {
    return code >= 0x4000;
}

constexpr int32_t kRecordStarted = 0;
constexpr int32_t kRecordStopped = 255;
// The recording stopped because its file could not be written, as on a full disk.
constexpr int32_t kRecordFailed = 254;

// When something happened: the local time for a live input, the place in the file for a file.
struct EventTime {
    strevan::LocalTime localTime;
    int64_t filePosition = 0;
    uint32_t fileSeconds = 0;
};

struct _EventLogUnit_t {
    EventTime when;
    EventCode code{};
    int32_t p1 = -1;
    int32_t p2 = -1;
    int32_t p3 = -1;
    int32_t p4 = -1;
};
