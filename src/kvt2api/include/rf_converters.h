// The up-converters to the output band, and the down-converter.
#pragma once

#include "rf_module.h"

using YLM_DCID_u = KVT_ModuleID_u;

// The modules' firmware gives these values their meaning; they are passed on unchanged.
enum _YlmPreAmp_e : uint32_t {};
// An underlying type fixed at uint32_t makes each 32-bit pattern a valid value, so Get() can cast
// a reply word to the enum without changing a bit.
enum _YlmAgcState_e : uint32_t {};
enum UpConv2_Status_e : uint32_t {};

// Board type 1. It also holds the two ADF synthesizers.
class KVT_API CRfUpConv : public CRfModule {
public:
    CRfUpConv() : CRfModule(Kind::UpConv) {}
    // The pointer is kept but not owned, so the SPI object must outlive the last exchange. The
    // parameter type ties this class to CKorvatSPI, although spi_ itself has the base type that
    // both board generations share.
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }
    // Queries need bit 7 of the command set: a register written with 0x12 is read with 0x92.
    // GetValidId() refuses the kinds 0x00 and 0xFF, so KVT_OK also means that a module has
    // identified itself.
    uint32_t GetID(KVT_UpConverterID_u* id, uint8_t command) {
        return GetValidId(command, &id->u4_Value, 50);
    }

    // The 5 s are the wait of the exchange itself, so the SPI lock stays held meanwhile and other
    // users of that SPI device wait too.
    uint32_t SetCalDefault(uint8_t value, uint8_t command) { return Put(command, value, 5'000); }
    uint32_t SetOutput(int16_t value, uint8_t command) { return Put(command, value, 150); }
    // Narrowing the reply word to 16 bits restores the sign: both 0xFF38 and 0xFFFFFF38 give -200.
    uint32_t GetOutput(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetCal(int16_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetCal(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    // In 0.1 dB, so -10 stands for -1.0 dB. The module applies a new offset when it is tuned, so a
    // SetFreq() must follow before the output changes.
    uint32_t SetOffSetOutLevel(int16_t value, uint8_t command) { return Put(command, value, 100); }
    uint32_t GetOffSetOutLevel(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    // In Hz: CModulator passes its kHz value times 1000. The 32 bits end at 4,294,967,295 Hz.
    uint32_t SetFreq(uint32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetFreq(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetAd5323Reg(uint16_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetAd5323Reg(uint16_t* value, uint8_t command) { return Get(command, value, 50); }
    // 0 to 63 are accepted; 64 is the first value refused.
    uint32_t SetPe4302Reg(uint8_t value, uint8_t command) { return PutPe4302(command, value, 150); }
    uint32_t GetPe4302Reg(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetPe4302Reg_2(uint8_t value, uint8_t command) { return PutPe4302(command, value, 150); }
    uint32_t GetPe4302Reg_2(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    // The low byte of the reply counts as signed: 0xF6 gives -10.
    uint32_t GetTemperature(int8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t GetRfMon(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t GetVMon(uint32_t* value, uint8_t command) { return Get(command, value, 50); }

    // These move the bits of the float.
    uint32_t SetStepFreq(float value, uint8_t command);
    // Get() would convert the reply as a number, turning the word 0x3F800000 into 1065353216.0,
    // while its bits stand for 1.0f. Put() would likewise cut 0.5 down to 0 on the way to int64_t.
    uint32_t GetStepFreq(float* value, uint8_t command);
    // The transfer is the same as for the step frequency; the command byte alone decides which
    // register is meant.
    uint32_t SetDownFreq(float value, uint8_t command) { return SetStepFreq(value, command); }
    uint32_t GetDownFreq(float* value, uint8_t command) { return GetStepFreq(value, command); }

    // The module has no output switch: the driver only remembers the value.
    uint32_t DummySetSwitch(uint8_t value, uint8_t) { return Set(switch_, value); }
    // Succeeds without a module, since neither the command nor the SPI device is used.
    uint32_t DummyGetSwitch(uint8_t* value, uint8_t) const { return Set(*value, switch_); }

    uint32_t CLI(const char* prefix);

private:
    // Starts at 0 for each new object and is not read back from hardware.
    uint8_t switch_ = 0;
};

// Board types 2 and 3.
class KVT_API CRfUpConv2 : public CRfModule {
public:
    CRfUpConv2() : CRfModule(Kind::UpConv2) {}
    uint32_t SetKorvatSPIPtr(CKorvat2SPI* spi) { return Set(spi_, spi); }
    uint32_t GetID(KVT_UpConverterID_u* id, uint8_t command) {
        return GetValidId(command, &id->u4_Value, 50);
    }

    // Waits 50 ms in the exchange and 5 s after it. The long part comes only after success, so a
    // failed exchange returns without it.
    uint32_t SetCalDefault(uint8_t value, uint8_t command) { return Put(command, value, 50, 5'000); }
    uint32_t SetStatusUpConv(UpConv2_Status_e value, uint8_t command) { return Put(command, value, 50); }
    uint32_t GetStatusUpConv(UpConv2_Status_e* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetFreq(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetFreq(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetAttenPlusReset(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAttenPlusReset(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    // The extra 150 ms let the new calibration value settle before the caller's next step.
    uint32_t SetCal(int16_t value, uint8_t command) { return Put(command, value, 10, 150); }
    uint32_t GetCal(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetAd5323Reg(uint16_t value, uint8_t command) { return Put(command, value, 50); }
    uint32_t GetAd5323Reg(uint16_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetPe4302Reg(uint8_t value, uint8_t command) { return PutPe4302(command, value, 50); }
    uint32_t GetPe4302Reg(uint8_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t GetTemperature(int8_t* value, uint8_t command) { return Get(command, value, 50); }
    // This one does query the module, so the result need not match a value given to
    // SetOffSetOutLevel(), which sends nothing.
    uint32_t GetOffSetOutLevel(int16_t* value, uint8_t command) { return Get(command, value, 50); }
    // The module has no such setting: nothing is sent.
    static uint32_t SetOffSetOutLevel(int16_t, uint8_t) { return KVT_OK; }

    uint32_t CLI(const char* line);
};

// Board type 1.
class KVT_API CRfDC : public CRfModule {
public:
    CRfDC() : CRfModule(Kind::DownConverter) {}
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }
    // Takes the first reply whatever its kind byte, so a kind of 0x00 or 0xFF also comes back with
    // KVT_OK, unlike in the up-converters.
    uint32_t GetID(YLM_DCID_u* id, uint8_t command) { return Get(command, &id->u4_Value, 50); }

    // Blocks the caller for 13 s, the longest wait in this header.
    uint32_t SetDefault(uint8_t value, uint8_t command) { return Put(command, value, 13'000); }
    uint32_t SetAgcSpeed(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAgcSpeed(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    // The enum is unscoped, so it converts to the int64_t of Put() by itself; an enum class would
    // need a cast here.
    uint32_t SetAgcState(_YlmAgcState_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAgcState(_YlmAgcState_e* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetAGCLevel(int32_t value, uint8_t command) { return Put(command, value, 10); }
    // The reply gets 150 ms although the write is given only 10.
    uint32_t GetAGCLevel(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    uint32_t SetAGCLevelManual(int32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetAGCLevelManual(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    uint32_t SetAtt2_Componsation_01dB(int32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetAtt2_Componsation_01dB(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    uint32_t SetCal(int32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetCal(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    uint32_t SetAt1(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAt1(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetAt2(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAt2(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetAtt2_Componsation_Idx01dB(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAtt2_Componsation_Idx01dB(uint32_t* value, uint8_t command) {
        return Get(command, value, 50);
    }
    // An exchange carries 32 bits, so the 64-bit FS word cannot travel in one. Each half is an
    // exchange with its own lock, and another thread's exchange can fall between two such calls.
    uint32_t SetFS_HIGH(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetFS_HIGH(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetFS_LOW(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetFS_LOW(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetRange(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetRange(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetStatus(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetStatus(uint32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t SetSwitch30dBDown(_YlmPreAmp_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetSwitch30dBDown(_YlmPreAmp_e* value, uint8_t command) { return Get(command, value, 50); }
    // The word is reinterpreted as signed: 0xFFFFFFF6 gives -10.
    uint32_t GetGain(int32_t* value, uint8_t command) { return Get(command, value, 50); }
    uint32_t GetTempe(int8_t* value, uint8_t command) { return Get(command, value, 50); }

    // 30 MHz to 1 GHz, else 0x11000.
    uint32_t SetWdncFreqHz(uint32_t hz, uint8_t command);
    uint32_t GetWdncFreqHz(uint32_t* hz, uint8_t command);
    // The frequency as the 64-bit FS word; reading a word of 0 gives 0x11000.
    uint32_t SetFS(uint32_t hz);
    uint32_t GetFS(uint32_t* hz);
};

// Its SPI pointer starts as null, so SetKorvatSPIPtr() comes before the first exchange.
extern KVT_API CRfUpConv gc_RfUpConv;
extern KVT_API CRfUpConv2 gc_RfUpConv2;
// Holds one SPI pointer at a time: setting another moves the object to that device.
extern KVT_API CRfDC gc_RfDC;
