// The settings. The record is also the content of the configuration file, so its layout is fixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// UTF-16 with a terminator; platform/utf16.h reads and writes it.
using QueldoText = std::array<char16_t, 260>;

enum class _QUELDO_ANALYZE_MODE_e : int32_t { Mpeg2, Dvb, Atsc, Isdb };
enum class _QUELDO_INPUT_PORT_e : int32_t { TsIn, File, Ip, Rf };
enum class _QUELDO_INPUT_FILE_SPEED_e : int32_t { RealTime = 1, Max = 100 };
enum class _QUELDO_INPUT_HW_TS_INPUT_e : int32_t { Asi, Smpte310M };
enum class _QUELDO_INPUT_HW_TS_OUTPUT_e : int32_t { Asi, Smpte310M };
enum class _QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e : int32_t { Vsb8, Qam64, Qam256 };
enum class _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e : int32_t { DvbT, DvbT2, DvbC, DvbC2 };
enum class _QUELDO_INPUT_HW_RF_SOURCE_e : int32_t { Frequency, KorT, KorC, EuNormal, EuSpecial, EuDigital };
// Handed to the demodulator as it is.
enum class QUELDO_INPUT_HW_RF_Spectrum_e : int32_t {};
enum class _QUELDO_TR101290_PROFILE_e : int32_t { Atsc, Dvb, User };

struct _QUELDO_INPUT_HW_RF_DVB_T_t {
    int32_t s4_Bandwidth;  // 0 to 4: 1.7, 5, 6, 7, 8 MHz
    int32_t s4_Stream;     // 0 high priority, 1 low
};

struct _QUELDO_INPUT_HW_RF_DVB_T2_t {
    int32_t s4_Bandwidth;
    int32_t s4_PlpId;     // -1 is automatic
    int32_t s4_LockMode;  // 0 to 2
};

struct _QUELDO_INPUT_HW_RF_DVB_C_t {
    uint32_t u4_SymbolRate;    // symbols per second
    int32_t s4_Constellation;  // 0 is automatic, then 16 to 256 QAM
};

struct _QUELDO_INPUT_HW_RF_DVB_C2_t {
    int32_t s4_DataSliceId;  // -1 is automatic
    int32_t s4_PlpId;        // -1 is automatic
};

struct _QUELDO_SETTINGS_DISPLAY_Config_t {
    int32_t s4_RefreshSec;  // 1 to 10
    int32_t s4_AnalyzeOtherSI;
    int32_t s4_AutoSelectProgram;
    int32_t s4_HevcDecodeMode;  // 0 to 3
    int32_t s4_Deinterlace;
    int32_t s4_DecimalNumbers;
};

struct _QUELDO_RECORD_Config_t {
    int32_t s4_TsRecord;  // The engine clears it when a recording ends.
    QueldoText sz_TsRecordPath;
    int32_t s4_TsRecordTimeLimitOn;
    int32_t s4_TsRecordSizeLimitOn;
    uint8_t u1_TsRecordMaxMinutes;
    uint8_t padding1;
    uint16_t u2_TsRecordMaxMiB;

    int32_t s4_LogEnable;
    int32_t s4_LogSystem;
    int32_t s4_LogTableUpdate;
    int32_t s4_LogMinorTableUpdate;  // RRT, EIT, ETT and STT of ATSC
    int32_t s4_LogTr;
    QueldoText sz_LogPath;

    int32_t s4_EventRecordEnable;
    uint16_t u2_EventRecordMaxFiles;
    uint8_t u1_EventRecordSeconds;  // Buffers kept before an alarm; twice as many alarmed ones end a file.
    uint8_t padding2;
    QueldoText sz_EventRecordPath;
};

// Switches (1 is on) and limits, named by the numbers of the checks on the settings pages.
struct _QUELDO_TR_Config_t {
    _QUELDO_TR101290_PROFILE_e s4_Profile;

    int32_t s4_Chk_P1;     // priority 1 group
    int32_t s4_Chk_1_1;    // TS sync loss
    int32_t s4_Chk_1_2;    // sync byte error
    int32_t s4_Chk_1_3;    // PAT error
    int32_t s4_Chk_1_4;    // continuity count error
    int32_t s4_Chk_1_5;    // PMT error
    int32_t s4_Chk_1_6;    // PID error
    int32_t s4_Chk_1_3_1;  // PAT repetition
    int32_t s4_Chk_1_3_2;  // PAT table ID mismatching
    int32_t s4_Chk_1_3_3;  // PAT scramble control
    int32_t s4_Chk_1_5_1;  // PMT repetition
    int32_t s4_Chk_1_5_2;  // PMT table ID mismatching
    int32_t s4_Chk_1_5_3;  // PMT scramble control
    int32_t s4_Ms_1_3_1;   // PAT repetition limit
    int32_t s4_Ms_1_5_1;   // PMT repetition limit

    int32_t s4_Chk_P2;     // priority 2 group
    int32_t s4_Chk_2_1;    // transport error
    int32_t s4_Chk_2_2;    // CRC error
    int32_t s4_Chk_2_3;    // PCR error
    int32_t s4_Chk_2_4;    // PCR accuracy
    int32_t s4_Chk_2_5;    // PTS error
    int32_t s4_Chk_2_6;    // CAT error
    int32_t s4_Chk_2_3_1;  // PCR repetition
    int32_t s4_Chk_2_3_2;  // PCR discontinuity indicator
    int32_t s4_Chk_2_6_1;  // CAT table ID mismatching
    int32_t s4_Chk_2_6_2;  // CAT scramble control
    int32_t s4_Ms_2_3_1;   // PCR repetition limit
    int32_t s4_Ms_2_3_2;   // PCR discontinuity limit
    int32_t s4_Ms_2_5;     // PTS repetition limit
    int32_t s4_Ns_2_4;     // PCR accuracy limit

    int32_t s4_Chk_P3;              // priority 3 group
    int32_t s4_Chk_3_1;             // NIT error
    int32_t s4_Chk_3_2;             // SI repetition error
    int32_t s4_Chk_3_3;             // buffer error
    int32_t s4_Chk_3_4;             // unreferenced PID
    int32_t s4_Chk_3_5;             // SDT error
    int32_t s4_Chk_3_6;             // EIT error
    int32_t s4_Chk_3_7;             // RST error
    int32_t s4_Chk_3_8;             // TDT error
    int32_t s4_Chk_3_9;             // empty buffer
    int32_t s4_Chk_3_10;            // data delay
    int32_t s4_Chk_3_1_1;           // NIT actual repetition
    int32_t s4_Chk_3_1_2;           // NIT other repetition
    int32_t s4_Chk_3_1_3;           // NIT table ID mismatching
    int32_t s4_Chk_3_2_1;           // BAT repetition
    int32_t s4_Chk_3_2_2;           // TOT repetition
    int32_t s4_Chk_3_2_3;           // EIT actual schedule repetition
    int32_t s4_Chk_3_2_4;           // EIT other schedule repetition
    int32_t s4_Chk_3_2_3_FirstDay;  // first full day (table_id 0x50, 0x51)
    int32_t s4_Chk_3_2_3_All;       // all sections (table_id 0x52 to 0x5F)
    int32_t s4_Chk_3_2_4_FirstDay;  // first full day (table_id 0x60, 0x61)
    int32_t s4_Chk_3_2_4_All;       // all sections (table_id 0x62 to 0x6F)
    int32_t s4_Chk_3_5_1;           // SDT actual repetition
    int32_t s4_Chk_3_5_2;           // SDT other repetition
    int32_t s4_Chk_3_5_3;           // SDT table ID mismatching
    int32_t s4_Chk_3_6_1;           // EIT actual P/F repetition
    int32_t s4_Chk_3_6_2;           // EIT other P/F repetition
    int32_t s4_Chk_3_6_3;           // EIT table ID mismatching
    int32_t s4_Chk_3_6_4;           // EIT present/following exist
    int32_t s4_Chk_3_7_1;           // RST repetition
    int32_t s4_Chk_3_7_2;           // RST table ID mismatching
    int32_t s4_Chk_3_8_1;           // TDT repetition
    int32_t s4_Chk_3_8_2;           // TDT table ID mismatching
    int32_t s4_MinMs_3_1_1;         // NIT actual minimum interval
    int32_t s4_MaxMs_3_1_1;         // NIT actual maximum interval
    int32_t s4_Ms_3_1_2;            // NIT other limit
    int32_t s4_Ms_3_2_1;            // BAT limit
    int32_t s4_Ms_3_2_2;            // TOT limit
    int32_t s4_Ms_3_2_3_FirstDay;   // EIT actual schedule first full day limit
    int32_t s4_Ms_3_2_3_All;        // EIT actual schedule all sections limit
    int32_t s4_Ms_3_2_4_FirstDay;   // EIT other schedule first full day limit
    int32_t s4_Ms_3_2_4_All;        // EIT other schedule all sections limit
    int32_t s4_MinMs_3_5_1;         // SDT actual minimum interval
    int32_t s4_MaxMs_3_5_1;         // SDT actual maximum interval
    int32_t s4_Ms_3_5_2;            // SDT other limit
    int32_t s4_MinMs_3_6_1;         // EIT actual P/F minimum interval
    int32_t s4_MaxMs_3_6_1;         // EIT actual P/F maximum interval
    int32_t s4_Ms_3_6_2;            // EIT other P/F limit
    int32_t s4_MinMs_3_7_1;         // RST minimum interval
    int32_t s4_MinMs_3_8_1;         // TDT minimum interval
    int32_t s4_MaxMs_3_8_1;         // TDT maximum interval

    int32_t s4_Chk_A78;    // ATSC A/78 group
    int32_t s4_Chk_4_1;    // MGT error
    int32_t s4_Chk_4_2;    // VCT error
    int32_t s4_Chk_4_3;    // RRT error
    int32_t s4_Chk_4_4;    // EIT error
    int32_t s4_Chk_4_5;    // ETT error
    int32_t s4_Chk_4_6;    // STT error
    int32_t s4_Chk_4_1_1;  // MGT repetition
    int32_t s4_Chk_4_1_2;  // MGT table ID mismatching
    int32_t s4_Chk_4_1_3;  // MGT scramble control
    int32_t s4_Chk_4_2_1;  // VCT repetition
    int32_t s4_Chk_4_2_2;  // VCT table ID mismatching
    int32_t s4_Chk_4_2_3;  // VCT scramble control
    int32_t s4_Chk_4_3_1;  // RRT repetition
    int32_t s4_Chk_4_3_2;  // RRT table ID mismatching
    int32_t s4_Chk_4_3_3;  // RRT scramble control
    int32_t s4_Chk_4_4_1;  // EIT-0 repetition
    int32_t s4_Chk_4_4_2;  // EIT-1 repetition
    int32_t s4_Chk_4_4_3;  // EIT-2 repetition
    int32_t s4_Chk_4_4_4;  // EIT-3 repetition
    int32_t s4_Chk_4_4_5;  // EIT table ID mismatching
    int32_t s4_Chk_4_4_6;  // EIT scramble control
    int32_t s4_Chk_4_5_1;  // ETT table ID mismatching
    int32_t s4_Chk_4_5_2;  // ETT scramble control
    int32_t s4_Chk_4_6_1;  // STT repetition
    int32_t s4_Chk_4_6_2;  // STT table ID mismatching
    int32_t s4_Ms_4_1_1;   // MGT repetition limit
    int32_t s4_Ms_4_2_1;   // VCT repetition limit
    int32_t s4_Ms_4_3_1;   // RRT repetition limit
    int32_t s4_Ms_4_4_1;   // EIT-0 repetition limit
    int32_t s4_Ms_4_4_2;   // EIT-1 repetition limit
    int32_t s4_Ms_4_4_3;   // EIT-2 repetition limit
    int32_t s4_Ms_4_4_4;   // EIT-3 repetition limit
    int32_t s4_Ms_4_6_1;   // STT repetition limit

    int32_t s4_Chk_RF;       // RF measurement group (MER and RF power checks)
    int32_t s4_Chk_PtsPcr;   // PTS-PCR / DTS-PCR check
    int32_t s4_Chk_Mer;      // MER window check
    int32_t s4_Chk_RfPower;  // RF power window check
    uint8_t u1_MerMinDb;     // MER lower bound
    uint8_t u1_MerMaxDb;     // MER upper bound
    int8_t s1_RfMinDbm;      // RF power lower bound
    int8_t s1_RfMaxDbm;      // RF power upper bound
    int32_t s4_Ms_PtsPcr;    // PTS-PCR / DTS-PCR limit
};

// PIDs that the user adds to the streams of a program.
struct _QUELDO_SETTINGS_PID_Config_t {
    static constexpr size_t kCapacity = 10;

    int32_t s4_PidNumberStyle;  // non-zero is decimal
    std::array<uint16_t, kCapacity> u2_UserProgram;
    std::array<uint16_t, kCapacity> u2_UserPid;
    uint8_t u1_UserPidCount;
    std::array<uint8_t, 3> padding;
};

struct _QUELDO_CONFIG_t {
    _QUELDO_ANALYZE_MODE_e s4_AnalyzeMode;

    QueldoText sz_FilePath;
    uint32_t u4_FileBitrate;  // bits of the file per second; 0 is unknown
    _QUELDO_INPUT_FILE_SPEED_e s4_FileSpeed;
    int32_t s4_FileLoopback;

    QUELDO_INPUT_HW_RF_Spectrum_e s4_RF_Spectrum;
    _QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e s4_RF_DemodSel_US;
    _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e s4_RF_DemodSel_EU;
    _QUELDO_INPUT_HW_RF_SOURCE_e s4_RF_Source;
    uint32_t u4_RF_FreqOrChannel;  // kHz, or a position in the source's channel plan
    _QUELDO_INPUT_HW_RF_DVB_T_t dvbT;
    _QUELDO_INPUT_HW_RF_DVB_T2_t dvbT2;
    _QUELDO_INPUT_HW_RF_DVB_C_t dvbC;
    _QUELDO_INPUT_HW_RF_DVB_C2_t dvbC2;

    _QUELDO_INPUT_HW_TS_INPUT_e s4_HW_TSIn_Port;
    _QUELDO_INPUT_HW_TS_OUTPUT_e s4_HW_TSOut_Port;

    uint8_t u1_IP_DeviceNum;  // index into the adapters of the status record
    std::array<uint8_t, 4> u1_IP_DestAddr;
    uint8_t padding;
    uint16_t u2_IP_DestPort;

    _QUELDO_INPUT_PORT_e s4_InputPort;

    _QUELDO_SETTINGS_DISPLAY_Config_t display;
    _QUELDO_RECORD_Config_t record;
    _QUELDO_TR_Config_t tr;
    _QUELDO_SETTINGS_PID_Config_t pids;

    bool IsFileInput() const { return s4_InputPort == _QUELDO_INPUT_PORT_e::File; }
    bool IsFileAtRealTime() const {
        return IsFileInput() && s4_FileSpeed == _QUELDO_INPUT_FILE_SPEED_e::RealTime;
    }
    bool IsFileAtMax() const { return IsFileInput() && !IsFileAtRealTime(); }
};

static_assert(std::has_unique_object_representations_v<_QUELDO_CONFIG_t>, "no hidden padding");
static_assert(offsetof(_QUELDO_CONFIG_t, dvbT) == 556);
static_assert(offsetof(_QUELDO_CONFIG_t, u2_IP_DestPort) == 606);
static_assert(offsetof(_QUELDO_CONFIG_t, display) == 612);
static_assert(offsetof(_QUELDO_CONFIG_t, record) == 636);
static_assert(offsetof(_QUELDO_CONFIG_t, tr) == 2240);
static_assert(offsetof(_QUELDO_CONFIG_t, pids) == 2728);
static_assert(sizeof(_QUELDO_CONFIG_t) == 2776);
