// What the demodulator of the EU receiver board reports.
#pragma once

#include <cstdint>
#include <variant>

// These pass through from the device library, whose header defines them.
using _QUELDO_INPUT_HW_RF_EU_TxID_DVB_T2_ = struct _KvtAPlus_TxID_DVB_T2_;
using _QUELDO_INPUT_HW_RF_EU_SysInfo_DVB_C2_ = struct _KvtAPlus_SysInfo_DVB_C2_;
using _QUELDO_INPUT_HW_RF_EU_DsInfo_DVB_C2_ = struct _KvtAPlus_DsInfo_DVB_C2_;
using _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_C2_ = struct _KvtAPlus_PlpInfo_DVB_C2_;

struct RfSignalDvbT {
    int32_t fftMode = 0;        // 0 2K, 1 4K, 2 8K
    int32_t constellation = 0;  // the demodulator's code + 1; 0 is automatic
    int32_t codeRateHp = 0;
    int32_t codeRateLp = 0;
    int32_t guardInterval = 0;
};

struct RfSignalDvbT2 {
    int32_t version = 0;  // 0 V1.1.1, 1 V1.2.1, 2 V1.3.1
    int32_t profile = 0;  // 1 base, 2 lite
    int32_t bandwidthExtension = 0;
    int32_t transmissionMode = 0;  // 0 SISO, 1 MISO
    int32_t futureExtensionFrames = 0;
    int32_t guardInterval = 0;
    int32_t fftMode = 0;
    int32_t fecFrame = 0;      // 0 short, 1 normal
    int32_t pilotPattern = 0;  // 0 is PP1
    int32_t plpCount = 0;
    int32_t plpId = 0;
};

struct RfSignalDvbC {
    int32_t constellation = 0;  // 0 is automatic, then 16 to 256 QAM
    int32_t symbolRate = 0;
};

struct RfSignalDvbC2 {
    int32_t constellation = 0;  // the demodulator's code + 1
    int32_t codeRate = 0;
    int32_t guardInterval = 0;
};

struct RfStatusEu {
    int32_t demodulatorLock = 0;
    int32_t streamLock = 0;
    double merDb = 0;
    float levelDbm = 0;
    // In the order of _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e.
    std::variant<RfSignalDvbT, RfSignalDvbT2, RfSignalDvbC, RfSignalDvbC2> signal;

    bool IsLocked() const { return demodulatorLock == 1 && streamLock == 1; }
};

// The L1 signalling of one PLP (EN 302 755, 7.2.3.1).
struct _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_ {
    uint8_t id = 0;
    uint8_t type = 0;
    uint8_t payloadType = 0;
    uint8_t ffFlag = 0;
    uint8_t firstRfIndex = 0;
    uint8_t firstFrameIndex = 0;
    uint8_t groupId = 0;
    uint8_t codeRate = 0;
    uint8_t modulation = 0;
    uint8_t rotation = 0;
    uint8_t fecType = 0;
    uint16_t maxBlocks = 0;
    uint8_t frameInterval = 0;
    uint8_t timeInterleavingLength = 0;
    uint8_t timeInterleavingType = 0;
    uint8_t inBandAFlag = 0;
    uint8_t inBandBFlag = 0;
    uint8_t mode = 0;
    uint8_t staticFlag = 0;
    uint8_t staticPaddingFlag = 0;

    bool operator==(const _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_&) const = default;
};

// The steps of setting up the receiver that RF_Play_Ready takes.
struct RfSetupSteps {
    bool initialiseStandard = false;
    bool applyDemodulator = false;
    bool tune = false;
    bool setPath = false;
};
