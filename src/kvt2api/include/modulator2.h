// The modulator of board types 2 and 3.
#pragma once

#include "dds_chips.h"
#include "modulator_base.h"
#include "pll_chips.h"
#include "rf_converters.h"

class CDvbS2Remux;

// The board's control word, BAR0 register 0x210.
union Korvat2PCI_GPO_u {
    uint32_t u4_Value;
};

union Modulator2Control_u {
    uint16_t u2_Value;
    struct {
        uint16_t : 1;
        uint16_t bf1_DacReset : 1;
        uint16_t : 1;
        uint16_t bf1_DdsReset : 1;
        uint16_t bf3_DacProfile : 3;
        uint16_t : 5;
        uint16_t bf1_PhaseStep : 1;
        uint16_t bf1_PhaseUp : 1;
    };
};

union Modulator2Status_u {
    uint16_t u2_Value;
    struct {
        uint16_t : 4;
        uint16_t bf1_HMC829_Lock : 1;
        uint16_t : 1;
        uint16_t bf1_PhaseReady : 1;
        uint16_t : 1;
        uint16_t bf1_SecondLock : 1;
    };
};

class KVT_API CModulator2 : public CModulatorBase {
public:
    enum Register : uint8_t {
        kIdAndStatus = 0,
        kControl = 1,
        kMode = 2,
        kNoise = 4,
        kRate = 5,
        kFirstLayer = 5,
        kDeviation = 6,
        kDeviationTest = 7,
        kCwLevel = 7,
    };

    CModulator2() : CModulatorBase({32, kMode, kFirstLayer}, 30'000, 2'500'000) {}

    // This generation never uses the first one's master.
    static uint32_t SetKorvatSPIPtr(CKorvatSPI*) { return KVT_OK; }
    uint32_t SetKorvat2SPIPtr(CKorvat2SPI* spi) { return Set(spi_, spi); }
    uint32_t SetAD9957Ptr(CAD9957* chip) { return Set(dac_, chip); }
    uint32_t SetHMC829Ptr(CHMC829* chip) { return Set(synthesizer_, chip); }
    uint32_t SetHMC830Ptr(CHMC830* chip) { return Set(dacClock_, chip); }
    uint32_t SetRfUpConvPtr(CRfUpConv2* module) { return Set(upConv_, module); }
    uint32_t SetDvbS2RemuxPtr(CDvbS2Remux* remux) { return Set(dvbS2Remux_, remux); }

    uint32_t Init(KVT_BroadcastType_e type);
    uint32_t SetBcType(KVT_BroadcastType_e type) override;
    uint32_t GetID(KVT_ModulatorID_u* id) override;
    uint32_t Sync(bool full) override;
    // Restarts the modulator with its present settings.
    uint32_t ReSyncModulator();
    // Hold the stream while a setting changes, and let it run on as `control` says.
    uint32_t SyncBefore(Korvat2PCI_GPO_u control);
    uint32_t SyncAfter(Korvat2PCI_GPO_u control);

    uint32_t Write(uint8_t reg, uint32_t value) { return WriteAndPause(reg, value); }
    uint32_t Read(uint8_t reg, uint32_t* value) { return ReadRegister(reg, value); }
    uint32_t SetControl(Modulator2Control_u control);
    uint32_t GetControl(Modulator2Control_u* control);
    uint32_t GetStatus(Modulator2Status_u* status);

    // Needs no Sync().
    uint32_t SetRF(double khz) override;
    uint32_t GetRF(double* khz) override;
    uint32_t SetBandWidth(double mhz) override;
    uint32_t GetBandWidth(double* mhz) override;
    uint32_t SetSymRate(double kbaud) override;
    uint32_t GetSymRate(double* kbaud) override;
    uint32_t GetBitRate(double* kbps) override;

    uint32_t DVB_TH_SetMode(DVB_TH_Mode_u mode) override;
    uint32_t DVB_TH_SetCellID(uint16_t id);
    uint32_t DVB_TH_GetCellID(uint16_t* id);
    uint32_t DVB_C_SetConst(KVT_DVB_C_Constel_e constellation) override;
    uint32_t DVB_S_SetCodeRate(KVT_DVB_S_CodeRate_e rate) { return Write(kMode, rate); }
    uint32_t DVB_S_GetCodeRate(KVT_DVB_S_CodeRate_e* rate);
    uint32_t DVBS2_SetMode(KVT_DVB_S2_Constel_e constellation, KVT_DVB_S2_CodeRate_e rate,
                           KVT_DVB_S2_Alpha_e rollOff, bool pilots);
    uint32_t ISDB_T_SetParameter(const _ISDB_Layer_Parameter_t layers[3], _ISDB_OfdmConfig_t config) override;
    uint32_t ISDB_T_SetParameter_NoChangeGain(const _ISDB_Layer_Parameter_t layers[3],
                                              _ISDB_OfdmConfig_t config) {
        return WriteIsdbLayers(layers, config);
    }
    uint32_t ATSC_MH_SetMH_PID(uint16_t pid) override;
    uint32_t CW_SetLevel_20dBm() override;
    uint16_t CW_GetLevelCtrl_20dBm() const override { return 0xFFF; }
    uint16_t CW_GetLevelCtrlMax() const override { return 0x7FFF; }

    uint32_t AWGN_SetSignalNoise(uint32_t signal, uint32_t noise) {
        return WriteRegister(kNoise, signal << 16 | noise);
    }
    uint32_t AWGN_GetSignalNoise(uint32_t* signal, uint32_t* noise);

    // The phase of the DAC's data clock, in steps of 2.81 degrees since the last Sync().
    uint32_t UpClkPhase() { return StepClockPhase(+1); }
    uint32_t DownClkPhase() { return StepClockPhase(-1); }
    uint32_t SetClkPhase(int target);
    uint32_t GetClkPhase(int* phase) const { return Set(*phase, clockPhase_); }
    // Sets the phase that the symbol rate of a satellite standard needs; 0x11004 if it never gets ready.
    uint32_t ControlPhase();

    uint32_t CLI(const char* line);

private:
    struct ClockPlan;

    uint32_t StartFpga(KVT_BroadcastType_e type);
    uint32_t ReleaseResets(KVT_BroadcastType_e type);
    uint32_t SetOutputScale(KVT_BroadcastType_e type);
    uint32_t PlanClocks(ClockPlan* plan);
    uint32_t ProgramClocks(const ClockPlan& plan);
    uint32_t WriteRateWord();
    uint32_t StepClockPhase(int direction);
    uint32_t SetDtmbLevel(uint32_t frameHeader) override;
    uint32_t TuneUpConverter();
    bool IsSatellite() const { return type_ == KVT_BC_DVB_S || type_ == KVT_BC_DVB_S2; }

    CAD9957* dac_ = nullptr;
    CHMC829* synthesizer_ = nullptr;
    CHMC830* dacClock_ = nullptr;
    CRfUpConv2* upConv_ = nullptr;
    CDvbS2Remux* dvbS2Remux_ = nullptr;
    KVT_DVB_S2_Alpha_e rollOff_ = KVT_DVB_S2_ALPHA_0_35;
    bool skipImageLoad_ = false;
    bool controlPhase_ = true;
    Modulator2Control_u control_{};
    int clockPhase_ = 0;
};

extern KVT_API CModulator2 gc_Modulator2;
