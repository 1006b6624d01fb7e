// The phase-locked loops that make the local oscillators of the modulator boards.
// Every operation returns 0, a code named here, or the code of the transfer that failed.
#pragma once

#include <initializer_list>

#include "korvat_spi.h"

// Bits 1 and 0 of every ADF latch say which latch it is.
union ADF4153_NDivider_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 2;
        uint32_t bf12_Frac : 12;
        uint32_t bf9_Int : 9;
    };
};

union ADF4153_RDivider_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 2;
        uint32_t bf12_Mod : 12;
        uint32_t bf4_RCounter : 4;
        uint32_t bf1_Prescaler : 1;  // 0 is 4/5, 1 is 8/9
    };
};

union ADF4153_Control_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 11;
        uint32_t bf1_RefDoubler : 1;
    };
};

union ADF4153_NoiseSpur_u {
    uint32_t u4_Value;
};

// The fractional-N synthesizer that follows the RF on board type 1. With `mb_UseUpConv` it sits inside
// the up-converter module and is reached through that. Frequencies take effect at the next SyncHigh().
class KVT_API CADF4153 {
public:
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }

    uint32_t Init(bool useUpConv, bool send);
    // 0x30311000 and 0x30411002 to 0x30711002 when R, MOD, INT or FRAC does not fit its field.
    uint32_t SyncHigh(bool send);
    uint32_t Write(uint32_t latch);
    // Latch 0 to 3, else 0x30111002.
    uint32_t Read(uint32_t* value, int latch);

    // 10,000 to 250,000, else 0x30811002.
    uint32_t SetRefFreqKHz(double khz);
    uint32_t GetRefFreqKHz(double* khz) const { return Set(*khz, referenceKhz_); }
    // 900,000 to 2,400,000, else 0x30911002.
    uint32_t SetOutFreqKHz(double khz);
    uint32_t GetOutFreqKHz(double* khz) const { return Set(*khz, outputKhz_ - stepKhz_ / 2); }
    // 4 to 4,000, else 0x30A11002.
    uint32_t SetStepResKHz(double khz);
    uint32_t GetStepResKHz(double* khz) const { return Set(*khz, stepKhz_); }

    // Straight over SPI, also in module mode.
    uint32_t SetNDivider(ADF4153_NDivider_u value);
    // These do nothing: Write() and Read() reach the latches.
    static uint32_t GetNDivider(ADF4153_NDivider_u*) { return KVT_OK; }
    static uint32_t SetRDivider(ADF4153_RDivider_u) { return KVT_OK; }
    static uint32_t GetRDivider(ADF4153_RDivider_u*) { return KVT_OK; }
    static uint32_t SetControl(ADF4153_Control_u) { return KVT_OK; }
    static uint32_t GetControl(ADF4153_Control_u*) { return KVT_OK; }
    static uint32_t SetNoiseSpur(ADF4153_NoiseSpur_u) { return KVT_OK; }
    static uint32_t GetNoiseSpur(ADF4153_NoiseSpur_u*) { return KVT_OK; }

    uint32_t PrintMember();
    uint32_t CLI(const char* prefix);

private:
    uint32_t& Shadow(uint32_t latch);

    CKorvatSPI* spi_ = nullptr;
    ADF4153_NDivider_u nDivider_{0b00};
    ADF4153_RDivider_u rDivider_{0b01};
    ADF4153_Control_u control_{0b10};
    ADF4153_NoiseSpur_u noiseSpur_{0b11};
    double referenceKhz_ = 0;
    // Half a step above the requested frequency, so that truncating the dividers rounds it.
    double outputKhz_ = 0;
    double stepKhz_ = 0;
    bool mb_UseUpConv = false;
};

union ADF4360_Control_u {
    uint32_t u4_Value;
    struct {
        uint32_t : 12;
        uint32_t bf2_OutputPower : 2;
        uint32_t bf3_CurrentSetting1 : 3;
    };
};

union ADF4360_NCounter_u {
    uint32_t u4_Value;
};

union ADF4360_RCounter_u {
    uint32_t u4_Value;
};

// The fixed integer-N synthesizer of board type 1. Its latch setters take effect at the next Sync().
class KVT_API CADF4360 {
public:
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }

    // 1,056,000, 1,176,000 or 1,184,000 kHz, else 0x11002.
    uint32_t Init(bool useUpConv, double outKhz, bool send);
    uint32_t Sync(bool send);
    static uint32_t SyncHigh(bool) { return KVT_OK; }
    // The module has no fourth latch: 0x40111002.
    uint32_t Write(uint32_t latch);

    uint32_t SetControl(ADF4360_Control_u value) { return Set(control_, value); }
    uint32_t GetControl(ADF4360_Control_u* value) const { return Set(*value, control_); }
    uint32_t SetNCounter(ADF4360_NCounter_u value) { return Set(nCounter_, value); }
    uint32_t GetNCounter(ADF4360_NCounter_u* value) const { return Set(*value, nCounter_); }
    uint32_t SetRCounter(ADF4360_RCounter_u value) { return Set(rCounter_, value); }
    uint32_t GetRCounter(ADF4360_RCounter_u* value) const { return Set(*value, rCounter_); }
    uint32_t SetRefFreqKHz(double khz) { return Set(referenceKhz_, khz); }
    uint32_t GetRefFreqKHz(double* khz) const { return Set(*khz, referenceKhz_); }
    uint32_t SetOutFreqKHz(double khz) { return Set(outputKhz_, khz); }
    uint32_t GetOutFreqKHz(double* khz) const { return Set(*khz, outputKhz_); }

    uint32_t CLI(const char* prefix);

private:
    CKorvatSPI* spi_ = nullptr;
    ADF4360_Control_u control_{0b00};
    ADF4360_NCounter_u nCounter_{0b10};
    ADF4360_RCounter_u rCounter_{0b01};
    double referenceKhz_ = 0;
    double outputKhz_ = 0;
    bool useUpConv_ = false;
};

// What the two synthesizers of board types 2 and 3 share: 24-bit registers in one framing.
class KVT_API CHmcPll {
public:
    virtual ~CHmcPll() = default;

    virtual uint32_t Init() = 0;
    uint32_t SoftWareReset();
    uint32_t Write(uint8_t reg, uint32_t value);
    uint32_t Read(uint8_t reg, uint32_t* value);

protected:
    struct Setting {
        uint8_t reg;
        uint32_t value;
    };

    CHmcPll(CKorvat2SPI* spi, uint8_t select, uint8_t readClockDivide)
        : spi_(spi), select_(select), readClockDivide_(readClockDivide) {}
    CHmcPll(const CHmcPll&) = default;
    CHmcPll& operator=(const CHmcPll&) = default;

    uint32_t Restart();
    uint32_t WriteAll(std::initializer_list<Setting> settings);

private:
    CKorvat2SPI* spi_;
    uint8_t select_;
    uint8_t readClockDivide_;
};

class KVT_API CHMC829 : public CHmcPll {
public:
    explicit CHMC829(CKorvat2SPI* spi) : CHmcPll(spi, 2, 8) {}

    uint32_t Init() override;
    uint32_t CLI(const char* line);
};

// Clocks the AD9957.
class KVT_API CHMC830 : public CHmcPll {
public:
    explicit CHMC830(CKorvat2SPI* spi) : CHmcPll(spi, 1, 5) {}

    uint32_t Init() override;
    // Above 4,687.5 and up to 3,000,000 kHz, else 0x11002.
    uint32_t SetFreq(double khz);
    // 0x11000 when the chip reports no output divider.
    uint32_t GetFreq(double* khz);
    uint32_t CLI(const char* line);
};

extern KVT_API CADF4153 gc_ADF4153;
extern KVT_API CADF4360 gc_ADF4360;
extern KVT_API CHMC829 gc_HMC829;
extern KVT_API CHMC830 gc_HMC830;
