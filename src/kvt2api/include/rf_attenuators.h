// The output attenuators and the sky-band up-converter. Levels are in 0.1 dBm, frequencies in Hz.
#pragma once

#include "rf_module.h"

// Board type 1: five attenuators and an attenuator DAC. SetGo() applies the level and the frequency.
class KVT_API CRfAtten : public CRfModule {
public:
    CRfAtten() : CRfModule(Kind::Atten) {}
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }
    uint32_t GetID(KVT_AttenuatorID_u* id, uint8_t command) { return Get(command, &id->u4_Value, 50); }

    uint32_t SetDefault(uint8_t value, uint8_t command) { return Put(command, value, 13'000); }
    uint32_t SetGo(uint8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t SetCd(uint8_t value, uint8_t command) { return Put(command, value, 500); }
    uint32_t GetTempe(int8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetSwitch(uint8_t value, uint8_t command) { return Put(command, value, 200); }
    uint32_t GetSwitch(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetOutput(int16_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetOutput(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetFreq(uint32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetFreq(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetCal(int8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetCal(int8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set0Attn(uint8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t Get0Attn(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set1Attn(uint8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t Get1Attn(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set2Attn(uint8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t Get2Attn(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set3Attn(uint8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t Get3Attn(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set4Attn(uint8_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t Get4Attn(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetDac(uint16_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetDac(uint16_t* value, uint8_t command) { return Get(command, value, 50); }

    uint32_t CLI(const char* prefix);
};

// Board types 2 and 3: four gains.
class KVT_API CRfAtten2 : public CRfModule {
public:
    CRfAtten2() : CRfModule(Kind::Atten2) {}
    uint32_t SetKorvatSPIPtr(CKorvat2SPI* spi) { return Set(spi_, spi); }
    uint32_t GetID(KVT_AttenuatorID_u* id, uint8_t command) { return Get(command, &id->u4_Value, 50); }

    // These two wait (two minutes, 150 ms) whatever the module answered.
    uint32_t SetDefault(uint8_t value, uint8_t command);
    uint32_t SetCal(int32_t value, uint8_t command);
    uint32_t GetCal(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    uint32_t GetTempe(int8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetSwitch(uint8_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t GetSwitch(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetOutput(int16_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t GetOutput(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetFreq(uint32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetFreq(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set1Gain(uint8_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t Get1Gain(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set2Gain(uint8_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t Get2Gain(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set3Gain(uint8_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t Get3Gain(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set4Gain(uint8_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t Get4Gain(uint8_t* value, uint8_t command) { return Get(command, value, 50); }

    uint32_t CLI(const char* prefix);
};

// Board type 1: moves the output into the S band or the L band.
class KVT_API CRfSkyBand : public CRfModule {
public:
    static constexpr uint32_t kSBandMin = 2'633'000'000;
    static constexpr uint32_t kSBandMax = 2'660'000'000;
    static constexpr uint32_t kLBandMin = 1'452'000'000;
    static constexpr uint32_t kLBandMax = 1'492'000'000;
    static constexpr int16_t kLevelMin = -1000;
    static constexpr int16_t kLevelMax = 0;

    CRfSkyBand() : CRfModule(Kind::SkyBand) {}
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }
    uint32_t GetID(KVT_SkyBandID_u* id, uint8_t command) { return Get(command, &id->u4_Value, 50); }

    uint32_t SetDefault(uint8_t value, uint8_t command) { return Put(command, value, 13'000); }
    uint32_t SetOutLevel(int16_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetOutLevel(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetLevelSelector(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLevelSelector(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetBandCtrl(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetBandCtrl(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetFreq(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetFreq(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t Set1Attn(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t Get1Attn(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetCal(int16_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetCal(int16_t* value, uint8_t command) { return Get(command, value, 50); }

    static uint32_t GetSBandRFMin(uint32_t* hz) { return Set(*hz, kSBandMin); }
    static uint32_t GetSBandRFMax(uint32_t* hz) { return Set(*hz, kSBandMax); }
    static uint32_t GetLBandRFMin(uint32_t* hz) { return Set(*hz, kLBandMin); }
    static uint32_t GetLBandRFMax(uint32_t* hz) { return Set(*hz, kLBandMax); }
    static uint32_t GetOutLevelMin(int16_t* level) { return Set(*level, kLevelMin); }
    static uint32_t GetOutLevelMax(int16_t* level) { return Set(*level, kLevelMax); }

    // Splits a level between the level selector, the attenuator before this module and its own ATT1
    // (in 0.1 dB); 0x11010 outside the range.
    static uint32_t GetParamFromLevel(int16_t level, int16_t* selector, int16_t* attenLevel, int16_t* atten);

    uint32_t CLI(const char* prefix);
};

extern KVT_API CRfAtten gc_RfAtten;
extern KVT_API CRfAtten2 gc_RfAtten2;
extern KVT_API CRfSkyBand gc_RfSkyBand;
