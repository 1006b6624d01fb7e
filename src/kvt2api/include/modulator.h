// The modulator of board type 1.
#pragma once

#include "dds_chips.h"
#include "modulator_base.h"
#include "pll_chips.h"
#include "rf_converters.h"

union ModulatorControl_u {
    uint16_t u2_Value;
    struct {
        uint16_t bf2_AD9857_PS : 2;
        uint16_t bf1_AD9857_Reset : 1;
        uint16_t bf1_AD9850_Reset : 1;
    };
};

union ModulatorStatus_u {
    uint16_t u2_Value;
    struct {
        uint16_t bf1_Lock0 : 1;
        uint16_t bf1_Lock1 : 1;
        uint16_t bf1_Lock2 : 1;
    };
};

class KVT_API CModulator : public CModulatorBase {
public:
    enum Register : uint8_t {
        kId = 0,
        kStatus = 1,
        kControl = 2,
        kMode = 3,
        kCwLevel = 4,
        kCellId = 4,
        kSignalLevel = 6,
        kNoiseLevel = 7,
    };

    CModulator() : CModulatorBase({16, kMode, kMode}, 50'000, 870'000) {}

    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }
    uint32_t SetAD9850Ptr(CAD9850* chip) { return Set(sampleClock_, chip); }
    uint32_t SetAD9857Ptr(CAD9857* chip) { return Set(ifConverter_, chip); }
    uint32_t SetADF4360Ptr(CADF4360* chip) { return Set(fixedSynthesizer_, chip); }
    uint32_t SetADF4153Ptr(CADF4153* chip) { return Set(rfSynthesizer_, chip); }
    uint32_t SetRfUpConvPtr(CRfUpConv* module) { return Set(upConv_, module); }

    // Without `loadImage`, takes over a modulator that is running. Succeeds without an up-converter.
    uint32_t Init(KVT_BroadcastType_e type, bool loadImage);
    uint32_t SetBcType(KVT_BroadcastType_e type) override;
    uint32_t GetID(KVT_ModulatorID_u* id) override;
    uint32_t Sync(bool full) override;

    uint32_t Write(uint8_t reg, uint16_t value);
    uint32_t Read(uint8_t reg, uint16_t* value);
    uint32_t SetControl(ModulatorControl_u control) { return WriteRegister(kControl, control.u2_Value); }
    uint32_t GetControl(ModulatorControl_u* control) { return Read(kControl, &control->u2_Value); }
    uint32_t GetStatus(ModulatorStatus_u* status) { return Read(kStatus, &status->u2_Value); }

    // Follow it with Sync().
    uint32_t SetRF(double khz) override;
    uint32_t GetRF(double* khz) override;
    uint32_t SetBandWidth(double mhz) override;
    uint32_t GetSymRate(double* kbaud) override;

    uint32_t DVB_TH_SetMode(DVB_TH_Mode_u mode) override;
    uint32_t DVB_C_SetConst(KVT_DVB_C_Constel_e constellation) override;
    uint32_t ISDB_T_SetParameter(const _ISDB_Layer_Parameter_t layers[3], _ISDB_OfdmConfig_t config) override;
    uint32_t ATSC_MH_SetMH_PID(uint16_t pid) override;
    // 0x11015 for an IF other than 34 or 44 MHz.
    uint32_t CW_SetLevel_20dBm() override;
    uint16_t CW_GetLevelCtrl_20dBm() const override;
    uint16_t CW_GetLevelCtrlMax() const override { return 0x2000; }

    uint32_t AWGN_SetSignal(uint32_t level) { return WriteRegister(kSignalLevel, level & 0xFFFF); }
    uint32_t AWGN_SetNoise(uint32_t level) { return WriteRegister(kNoiseLevel, level & 0xFFFF); }
    uint32_t AWGN_GetSignal(uint32_t* level) { return ReadRegister(kSignalLevel, level); }
    uint32_t AWGN_GetNoise(uint32_t* level) { return ReadRegister(kNoiseLevel, level); }

    uint32_t CLI(const char* prefix);

private:
    struct ClockPlan;

    uint32_t InitFpgaAndDds(KVT_BroadcastType_e type, bool loadImage);
    uint32_t TakeTypeSettings(KVT_BroadcastType_e type, bool loadImage);
    uint32_t ReadRfFromUpConverter();
    uint32_t PlanClocks(ClockPlan* plan);
    uint32_t SetDtmbLevel(uint32_t frameHeader) override;
    uint32_t SetLevelOffset(int16_t offset);
    uint32_t TuneUpConverter();

    CAD9850* sampleClock_ = nullptr;
    CAD9857* ifConverter_ = nullptr;
    CADF4360* fixedSynthesizer_ = nullptr;
    CADF4153* rfSynthesizer_ = nullptr;
    CRfUpConv* upConv_ = nullptr;
    double loKhz_ = 0;
};

extern KVT_API CModulator gc_Modulator;
