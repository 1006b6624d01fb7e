// The settings, result codes and status records of the receiver boards.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t KVT_FREQUENCY_OUT_OF_RANGE = 0x16F000;
constexpr uint32_t KVT_NO_FRONT_END = 0x16F001;
// A failure of the VSB/QAM driver or of the DVB front end is added to these.
constexpr uint32_t KVT_US_FRONT_END_ERROR = 0x160000;
constexpr uint32_t KVT_EU_FRONT_END_ERROR = 0x161000;

enum KVT_TunerStandard_e : int32_t {
    KVT_TUNER_NONE = 0,
    KVT_TUNER_8VSB = 1,
    KVT_TUNER_64QAM = 2,
    KVT_TUNER_256QAM = 3,
    KVT_TUNER_DVB_T = 5,
    KVT_TUNER_DVB_T2 = 6,
    KVT_TUNER_DVB_C = 7,
    KVT_TUNER_DVB_C2 = 8,
};

enum KvtAPlus_SpectrumInverted_t : int32_t { KVT_SPECTRUM_NORMAL, KVT_SPECTRUM_INVERTED };
enum _KvtAPlus_RxPath_e : int32_t { KVT_RX_TS_PORT, KVT_RX_RF };
enum _KvtAPlus_PortType_e : int32_t { KVT_PORT_ASI, KVT_PORT_SMPTE_310M };
enum _KvtAPlus_SMPTE_PLLType_e : int32_t { KVT_SMPTE_PLL_0, KVT_SMPTE_PLL_1, KVT_SMPTE_PLL_2 };

enum _KvtAPlus_RFSignalCondition_e : int32_t {
    KVT_SIGNAL_NONE = 0,
    KVT_SIGNAL_WEAK = 1,
    KVT_SIGNAL_MODERATE = 2,
    KVT_SIGNAL_STRONG = 4,
    KVT_SIGNAL_VERY_STRONG = 8,
};

// For a PLP id, a data-slice id or a DVB-C constellation: the demodulator chooses.
constexpr int32_t KVT_AUTOMATIC = -1;

// The codes in the status records; -1 is unknown.
//   constellation   0 QAM16, 1 QAM32, 2 QAM64, 3 QAM128, 4 QAM256, 5 QPSK, 6 8PSK, 7 QAM1024, 8 QAM4096
//   FFT mode        0 2K, 1 4K, 2 8K, 3 16K, 4 32K
//   guard interval  0 1/32, 1 1/16, 2 1/8, 3 1/4, 4 1/128, 5 19/128, 6 19/256, 7 1/64
//   code rate       0 1/2, 1 2/3, 2 3/4, 3 4/5, 4 5/6, 5 7/8, 6 8/9, 7 9/10, 8 1/3, 10 2/5, 11 3/5
// An error rate or count that the demodulator does not have is -1. C/N is in dB, RSSI in dBm and the
// TS bit rate in kbit/s. The receiver is locked when both lock fields are 1.

struct _KvtAPlus_Status_DVB_T_ {
    int32_t s4_DemodLock;
    int32_t s4_FecLock;
    int32_t s4_FftMode;
    int32_t s4_Constellation;
    int32_t s4_CodeRateHP;
    int32_t s4_CodeRateLP;
    int32_t s4_GuardInterval;
    int32_t s4_BandwidthHz;
    double f8_BER;
    double f8_PER;
    double f8_CN;
    int32_t s4_UncorCount;
    int32_t s4_FreqOffset;
    float f4_RSSI;
    int32_t s4_TsBitrate;
};

struct _KvtAPlus_Status_DVB_T2_ {
    int32_t s4_DemodLock;
    int32_t s4_FecLock;  // repeats s4_DemodLock
    int32_t s4_FftMode;
    int32_t s4_T2Profile;  // 1 base, 2 lite, 3 other
    int32_t s4_BwExtended;
    int32_t s4_Constellation;
    int32_t s4_Rotated;
    int32_t s4_GuardInterval;
    int32_t s4_BandwidthHz;
    int32_t s4_T2Version;  // 111, 121 or 131
    int32_t s4_Fef;
    int32_t s4_TxMode;        // 0 SISO, 1 MISO
    int32_t s4_PilotPattern;  // 1 to 8
    int32_t s4_NumPlp;
    int32_t s4_PlpId;
    int32_t s4_ShortFrame;
    double f8_FER;
    double f8_BER;
    double f8_PER;
    double f8_CN;
    int32_t s4_UncorCount;
    int32_t s4_FreqOffset;
    float f4_RSSI;
    int32_t s4_TsBitrate;
};

struct _KvtAPlus_Status_DVB_C_ {
    int32_t s4_DemodLock;
    int32_t s4_FecLock;  // repeats s4_DemodLock
    int32_t s4_Constellation;
    int32_t s4_SymbolRate;
    double f8_BER;
    double f8_PER;
    double f8_CN;
    int32_t s4_UncorCount;
    int32_t s4_FreqOffset;
    float f4_RSSI;
    int32_t s4_TsBitrate;
};

struct _KvtAPlus_Status_DVB_C2_ {
    int32_t s4_DemodLock;
    int32_t s4_FecLock;
    int32_t s4_Constellation;
    int32_t s4_CodeRate;
    int32_t s4_GuardInterval;
    int32_t s4_BandwidthHz;
    int32_t s4_DataSliceId;
    int32_t s4_NumPlp;
    int32_t s4_PlpId;
    double f8_FER;  // always -1
    double f8_BER;
    double f8_PER;
    double f8_CN;
    int32_t s4_UncorCount;
    int32_t s4_FreqOffset;
    float f4_RSSI;
    int32_t s4_TsBitrate;
};

// The L1 fields of one PLP (EN 302 755, 7.2.3.1). A field that the demodulator splits stays split.
struct _KvtAPlus_PlpInfo_DVB_T2_ {
    uint8_t u1_PlpId;
    uint8_t u1_Reserved1_1;
    uint8_t u1_InBandBFlag;
    uint8_t u1_InBandAFlag;
    uint8_t u1_StaticFlag;
    uint8_t u1_PlpMode;
    uint8_t u1_Reserved1_2;
    uint8_t u1_StaticPaddingFlag;
    uint8_t u1_PlpPayloadType;
    uint8_t u1_PlpType;
    uint8_t u1_FirstFrameIdxMsb;  // times 16
    uint8_t u1_FirstRfIdx;
    uint8_t u1_FfFlag;
    uint8_t u1_PlpGroupIdMsb;  // times 16
    uint8_t u1_FirstFrameIdxLsb;
    uint8_t u1_PlpModMsb;  // times 4
    uint8_t u1_PlpCod;
    uint8_t u1_PlpGroupIdLsb;
    uint8_t u1_PlpNumBlocksMaxMsb;  // times 128
    uint8_t u1_PlpFecType;
    uint8_t u1_PlpRot;
    uint8_t u1_PlpModLsb;
    uint8_t u1_FrameIntervalMsb;  // times 128
    uint8_t u1_PlpNumBlocksMaxLsb;
    uint8_t u1_TimeIlLengthMsb;  // times 128
    uint8_t u1_FrameIntervalLsb;
    uint8_t u1_TimeIlType;
    uint8_t u1_TimeIlLengthLsb;
};

struct _KvtAPlus_TxID_DVB_T2_ {
    uint8_t u1_TxIdAvailability;
    uint32_t u4_CellId;
    uint32_t u4_NetworkId;
    uint32_t u4_T2SystemId;
};

struct _KvtAPlus_SysInfo_DVB_C2_ {
    uint8_t u1_NumDslice;
    uint32_t u4_C2SystemId;
    uint32_t u4_Reserved4;
    uint32_t u4_NetworkId;
    uint32_t u4_C2BandwidthHz;
    uint32_t u4_StartFrequencyHz;
};

struct _KvtAPlus_DsInfo_DVB_C2_ {
    uint8_t u1_DsId;
    uint8_t u1_NumPlp;
    uint8_t u1_Reserved2;
    uint32_t u4_TunePosHz;
};

struct _KvtAPlus_PlpInfo_DVB_C2_ {
    uint8_t u1_PlpId;
    uint8_t u1_PlpPayloadType;
    uint8_t u1_PlpType;
    uint8_t u1_PlpBundled;
};

static_assert(sizeof(_KvtAPlus_Status_DVB_T_) == 72 && sizeof(_KvtAPlus_Status_DVB_T2_) == 112);
static_assert(sizeof(_KvtAPlus_Status_DVB_C_) == 56 && sizeof(_KvtAPlus_Status_DVB_C2_) == 88);
static_assert(offsetof(_KvtAPlus_Status_DVB_C2_, f8_FER) == 40);
static_assert(sizeof(_KvtAPlus_PlpInfo_DVB_T2_) == 28 && sizeof(_KvtAPlus_TxID_DVB_T2_) == 16);
static_assert(sizeof(_KvtAPlus_SysInfo_DVB_C2_) == 24 && sizeof(_KvtAPlus_DsInfo_DVB_C2_) == 8);
