// The direct digital synthesizers and quadrature up-converters of the modulator boards.
// Every operation returns 0 or the code of the transfer that failed.
#pragma once

#include "korvat_spi.h"

// The clock synthesizer of board type 1. Its setters take effect at the next Sync().
class KVT_API CAD9850 {
public:
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }

    uint32_t Init(bool send);
    uint32_t Sync(bool send);
    uint32_t Write(uint32_t ftw, uint8_t control);
    uint32_t PowerDown();
    uint32_t PowerUp();

    uint32_t SetClkInKHz(double khz) { return Set(clockInKhz_, khz); }
    uint32_t GetClkInKHz(double* khz) const { return Set(*khz, clockInKhz_); }
    uint32_t SetClkOutKHz(double khz) { return Set(clockOutKhz_, khz); }
    uint32_t GetClkOutKHz(double* khz) const { return Set(*khz, clockOutKhz_); }
    uint32_t SetPhaseDelay(uint8_t phase) { return Set(phase_, phase); }
    uint32_t GetPhaseDelay(uint8_t* phase) const { return Set(*phase, phase_); }

    uint32_t CLI(const char* prefix);

private:
    CKorvatSPI* spi_ = nullptr;
    uint8_t control_ = 0;
    uint32_t ftw_ = 0;
    uint8_t phase_ = 0;
    double clockOutKhz_ = 0;
    double clockInKhz_ = 0;
    bool poweredDown_ = false;
};

union AD9857_CtrlReg00_u {
    uint8_t u1_Value;
    struct {
        uint8_t bf5_RefClkMul : 5;
        uint8_t bf1_IgnorePllLock : 1;
        uint8_t bf1_LsbFirst : 1;
        uint8_t bf1_SdioInputOnly : 1;
    };
};

union AD9857_CtrlReg01_u {
    uint8_t u1_Value;
    struct {
        uint8_t bf2_Mode : 2;  // 0 quadrature, 1 single tone, 2 interpolating DAC
        uint8_t bf1_AutoPowerDown : 1;
        uint8_t bf1_FullSleep : 1;
        uint8_t bf1_Unnamed : 1;
        uint8_t bf1_AlwaysZero : 1;
        uint8_t bf1_InvSincBypass : 1;
        uint8_t bf1_CicClear : 1;
    };
};

union AD9857_CICReg_u {
    uint8_t u1_Value;
    struct {
        uint8_t bf1_InvCicBypass : 1;
        uint8_t bf1_SpectralInvert : 1;
        uint8_t bf6_Rate : 6;  // 1 bypasses the filter
    };
};

// The IF up-converter of board type 1, with its profiles 0 to 3.
class KVT_API CAD9857 {
public:
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }

    uint32_t Init();
    uint32_t Write(uint8_t address, uint8_t value);
    uint32_t Read(uint8_t address, uint8_t* value);

    uint32_t SetCtrlReg00(AD9857_CtrlReg00_u value);
    uint32_t GetCtrlReg00(AD9857_CtrlReg00_u* value);
    uint32_t SetCtrlReg01(AD9857_CtrlReg01_u value);
    uint32_t GetCtrlReg01(AD9857_CtrlReg01_u* value);
    uint32_t SetCICReg(uint8_t profile, AD9857_CICReg_u value);
    uint32_t GetCICReg(uint8_t profile, AD9857_CICReg_u* value);
    uint32_t SetOSF(uint8_t profile, uint8_t scale);
    uint32_t GetOSF(uint8_t profile, uint8_t* scale);
    uint32_t SetFTW(uint8_t profile, uint32_t ftw);
    uint32_t GetFTW(uint8_t profile, uint32_t* ftw);

    uint32_t CLI(const char* prefix);

private:
    CKorvatSPI* spi_ = nullptr;
};

// A synthesizer that no board has fitted. Its setters take effect at the next Sync().
class KVT_API CAD9952 {
public:
    static constexpr double kReferenceKhz = 50'000;

    explicit CAD9952(CKorvat2SPI* spi) : spi_(spi) {}

    uint32_t Init(bool send);
    uint32_t Sync(bool send);

    uint32_t SetClkMul(uint8_t multiplier) { return Set(multiplier_, multiplier); }
    uint32_t GetClkMul(uint8_t* multiplier) const { return Set(*multiplier, multiplier_); }
    uint32_t SetClkOutKHz(double khz) { return Set(clockOutKhz_, khz); }
    uint32_t GetClkOutKHz(double* khz) const { return Set(*khz, clockOutKhz_); }

    uint32_t CLI(const char* line);

private:
    CKorvat2SPI* spi_;
    uint32_t ftw_ = 0;
    double clockOutKhz_ = 0;
    uint8_t multiplier_ = 0;
};

union AD9957_CFR1_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 6;
        uint32_t bf1_DacPowerDown : 1;
    };
};

union AD9957_CFR2_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 13;
        uint32_t bf1_Rate4R : 1;
    };
};

union AD9957_CFR3_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 1;
        uint32_t bf7_RefClkMul : 7;
        uint32_t bf1_PllEnable : 1;
        uint32_t : 5;
        uint32_t bf1_RefClkDivRst : 1;
        uint32_t bf1_RefClkDivByp : 1;
        uint32_t : 3;
        uint32_t bf3_Icp : 3;
        uint32_t : 2;
        uint32_t bf3_VcoSel : 3;
        uint32_t : 1;
        uint32_t bf2_Drv0 : 2;
    };
};

// Bits 63 to 32 of a profile.
union AD9957_ProfH_u {
    uint32_t u4_Value;
    struct {
        uint32_t bf16_POW : 16;
        uint32_t bf8_OSF : 8;
        uint32_t bf1_InvCCIBypass : 1;
        uint32_t bf1_SpectInv : 1;
        uint32_t bf6_R : 6;
    };
};

// The IF up-converter of board types 2 and 3.
class KVT_API CAD9957 {
public:
    explicit CAD9957(CKorvat2SPI* spi) : spi_(spi) {}

    uint32_t Init();
    // Programs the chip again with the values that the driver holds.
    uint32_t ReInit();
    uint32_t Sync(double refclkHz, uint8_t multiplier, bool rate4R, uint8_t interpolation, uint32_t ftw);
    uint32_t SetDAC_PowerDown(bool down);
    uint32_t SetFOut(uint32_t hz);
    uint32_t GetFOut(uint32_t* hz);
    static uint8_t GetVCOSel(uint32_t hz);

    // These take effect at the next Sync() or ReInit().
    uint32_t SetOutScaleFact(uint8_t scale);
    uint32_t GetOutScaleFact(uint8_t* scale) const { return Set(*scale, profile_.bf8_OSF); }
    uint32_t SetSpectrumInv(uint8_t inverted);
    uint32_t GetSpectrumInv(uint8_t* inverted) const { return Set(*inverted, profile_.bf1_SpectInv); }

    // These go straight to the chip, and the next Sync() or ReInit() undoes them.
    uint32_t Write(uint8_t address, uint32_t value);
    uint32_t Read(uint8_t address, uint32_t* value);
    uint32_t Write2(uint8_t address, uint32_t low, uint32_t high);
    uint32_t Read2(uint8_t address, uint32_t* low, uint32_t* high);
    uint32_t SetCFR1(AD9957_CFR1_u value) { return Write(kCfr1, value.u4_Value); }
    uint32_t GetCFR1(AD9957_CFR1_u* value) { return Read(kCfr1, &value->u4_Value); }
    uint32_t SetCFR2(AD9957_CFR2_u value) { return Write(kCfr2, value.u4_Value); }
    uint32_t GetCFR2(AD9957_CFR2_u* value) { return Read(kCfr2, &value->u4_Value); }
    uint32_t SetCFR3(AD9957_CFR3_u value) { return Write(kCfr3, value.u4_Value); }
    uint32_t GetCFR3(AD9957_CFR3_u* value) { return Read(kCfr3, &value->u4_Value); }
    uint32_t SetFSC(uint8_t fullScale) { return Write(kAuxiliaryDac, fullScale); }
    uint32_t GetFSC(uint8_t* fullScale);
    uint32_t SetProf(uint32_t ftw, AD9957_ProfH_u high) { return Write2(kProfile0, ftw, high.u4_Value); }
    uint32_t GetProf(uint32_t* ftw, AD9957_ProfH_u* high) { return Read2(kProfile0, ftw, &high->u4_Value); }

    uint32_t CLI(const char* line);

private:
    static constexpr uint8_t kCfr1 = 0x00;
    static constexpr uint8_t kCfr2 = 0x01;
    static constexpr uint8_t kCfr3 = 0x02;
    static constexpr uint8_t kAuxiliaryDac = 0x03;
    static constexpr uint8_t kProfile0 = 0x0E;

    uint32_t WriteRegistersAfterCfr1();

    CKorvat2SPI* spi_;
    double systemClockHz_ = 0;
    AD9957_CFR1_u cfr1_{};
    AD9957_CFR2_u cfr2_{};
    AD9957_CFR3_u cfr3_{};
    uint8_t fullScale_ = 0;
    uint32_t ftw_ = 0;
    AD9957_ProfH_u profile_{};
};

extern KVT_API CAD9850 gc_AD9850;
extern KVT_API CAD9857 gc_AD9857;
extern KVT_API CAD9957 gc_AD9957;
