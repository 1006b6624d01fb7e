// The second family of RF modules. Their command bytes are the caller's to know.
#pragma once

#include "rf_module.h"

using YLM2_AttenuatorID_u = KVT_ModuleID_u;
using YLM2_DownConverterID_u = KVT_ModuleID_u;
using YLM2_UpConverterID_u = KVT_ModuleID_u;

// The modules' firmware gives these values their meaning; they are passed on unchanged.
enum YLM2AP_Status_e : uint32_t {};
// The separate enum types keep a power value from being passed where a status is expected. That
// check ends at the setter's signature, because Put() takes a plain number.
enum YLM2AP_CtrlPower_e : uint32_t {};
enum YLM2AP_RFOutEnb_e : uint32_t {};
enum YLM2DC_Status_e : uint32_t {};
enum _Ylm2AGCStatus_e : uint32_t {};
enum RF_IN_Port_e : uint32_t {};
enum YLM2UC_Status_e : uint32_t {};

// Holds what the modules of this family have in common: the SPI pointer, the identity and the
// frequency. Retries and locking come from CRfModule, so the derived classes differ in their
// registers and waits, and a change here reaches each of them.
class KVT_API CYlm2Module : public CRfModule {
public:
    // The caller keeps ownership of the SPI object, which must stay alive as long as the module is
    // used. Until this call spi_ is null.
    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }
    // Each of the up to five asks uses a 10 ms wait, where the first family's up-converters use
    // 50.
    uint32_t GetID(KVT_ModuleID_u* id, uint8_t command) { return GetValidId(command, &id->u4_Value, 10); }
    // The value goes out as given, with no scaling or range check at this level.
    uint32_t SetFreq(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetFreq(uint32_t* value, uint8_t command) { return Get(command, value, 10); }

protected:
    // Protected, so only the derived classes can be created. They share one Kind, which means that
    // CRfModule cannot tell them apart by it.
    CYlm2Module() : CRfModule(Kind::SecondFamily) {}
};

// The setters return once the exchange and its settling time are over, so the calls may follow
// each other without extra delays.
class KVT_API CYlm2AttenPlus : public CYlm2Module {
public:
    // After a successful exchange the caller is blocked for a further 120 s. A failed one returns
    // without that pause, so a quick return is a sign of failure.
    uint32_t SetDefault(uint8_t value, uint8_t command) { return Put(command, value, 10, 120'000); }
    // 10 ms belong to the exchange and 150 ms follow it, so a GetCal() right after finds the
    // module settled.
    uint32_t SetCal(int32_t value, uint8_t command) { return Put(command, value, 10, 150); }
    // Reading the calibration needs the long wait too, 150 ms against the 10 of most getters here.
    uint32_t GetCal(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    // Signed: a negative value widens to int64_t with its sign, and the getter casts the 32-bit
    // reply back, so 0xFFFFFFFB reads as -5.
    uint32_t SetGain01dB(int32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetGain01dB(int32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetOutput(int32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetOutput(int32_t* value, uint8_t command) { return Get(command, value, 10); }
    // Any 32-bit value fits the enum, so nothing is refused here; whether the module accepts it
    // shows in the result.
    uint32_t SetPwrCtrl(YLM2AP_CtrlPower_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetPwrCtrl(YLM2AP_CtrlPower_e* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetRFOutEnb(YLM2AP_RFOutEnb_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetRFOutEnb(YLM2AP_RFOutEnb_e* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetStatus(YLM2AP_Status_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetStatus(YLM2AP_Status_e* value, uint8_t command) { return Get(command, value, 10); }
    // Only the low byte is kept, as a signed number: 0xFB gives -5.
    uint32_t GetTempe(int8_t* value, uint8_t command) { return Get(command, value, 10); }
    // The method name does not choose the register, the command does. Each of the HFAT and LFAT
    // setters sends the same exchange, so a command that belongs to another attenuator changes
    // that one without an error here.
    uint32_t SetHFAT1(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT1(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT2(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT2(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT3(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT3(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT4(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT4(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT5(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT5(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    // The full 32-bit value is passed on; unlike PutPe4302() this path has no limit of 64 steps.
    uint32_t SetLFAT1(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT1(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetLFAT2(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT2(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetLFAT3(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT3(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetLFAT4(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT4(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetLFAT5(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT5(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
};

// Its calibration and attenuator calls follow the same pattern as in CYlm2AttenPlus, with four
// HFAT and two LFAT registers instead of five each.
class KVT_API CYlm2DownConv : public CYlm2Module {
public:
    // Blocks for about two minutes on success, so it does not belong on a thread that must stay
    // responsive.
    uint32_t SetDefault(uint8_t value, uint8_t command) { return Put(command, value, 10, 120'000); }
    uint32_t SetCal(int32_t value, uint8_t command) { return Put(command, value, 10, 150); }
    uint32_t GetCal(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    uint32_t SetAgcSpeed(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAgcSpeed(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetAgcState(_Ylm2AGCStatus_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAgcState(_Ylm2AGCStatus_e* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetAGCLevel(int32_t value, uint8_t command) { return Put(command, value, 10); }
    // Asks with a 150 ms wait although the write before it takes 10; the two waits are independent
    // and should not be made equal for symmetry.
    uint32_t GetAGCLevel(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    // Unlike SetAGCLevel(), the write itself has the 150 ms wait, and it holds the SPI lock for
    // that time.
    uint32_t SetAGCLevelManual(int32_t value, uint8_t command) { return Put(command, value, 150); }
    uint32_t GetAGCLevelManual(int32_t* value, uint8_t command) { return Get(command, value, 150); }
    // The port number goes to the module unchanged, so its meaning follows the firmware and not
    // this enum.
    uint32_t SetRFIN(RF_IN_Port_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetRFIN(RF_IN_Port_e* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetRange(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetRange(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetStatus(YLM2DC_Status_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetStatus(YLM2DC_Status_e* value, uint8_t command) { return Get(command, value, 10); }
    // There is no matching setter: the gain is reported by the module as a signed word.
    uint32_t GetGain(int32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t GetTempe(int8_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT1(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT1(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT2(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT2(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT3(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT3(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetHFAT4(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetHFAT4(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetLFAT1(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT1(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetLFAT2(uint32_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetLFAT2(uint32_t* value, uint8_t command) { return Get(command, value, 10); }
};

// Mirrors CRfUpConv2 in its calls but takes a CKorvatSPI and uses shorter waits.
class KVT_API CYlm2UpConv : public CYlm2Module {
public:
    // The settling time is 5 s, against 120 s for SetDefault() of the other two modules.
    uint32_t SetCalDefault(uint8_t value, uint8_t command) { return Put(command, value, 10, 5'000); }
    uint32_t SetCal(int32_t value, uint8_t command) { return Put(command, value, 10, 150); }
    // Here 10 ms are enough, while the other two modules need 150 for the same query.
    uint32_t GetCal(int32_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetStatus(YLM2UC_Status_e value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetStatus(YLM2UC_Status_e* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t SetAd5323Reg(uint16_t value, uint8_t command) { return Put(command, value, 10); }
    uint32_t GetAd5323Reg(uint16_t* value, uint8_t command) { return Get(command, value, 10); }
    // The one setter of this class with a range check: 63 passes and 64 returns 0x20311002.
    uint32_t SetPe4302Reg(uint8_t value, uint8_t command) { return PutPe4302(command, value, 10); }
    uint32_t GetPe4302Reg(uint8_t* value, uint8_t command) { return Get(command, value, 10); }
    uint32_t GetTemperature(int8_t* value, uint8_t command) { return Get(command, value, 10); }
    // Goes to the module, although the setter below sends nothing, so it does not echo a value
    // that was set.
    uint32_t GetOffSetOutLevel(int16_t* value, uint8_t command) { return Get(command, value, 10); }
    // The module has no such setting: nothing is sent.
    static uint32_t SetOffSetOutLevel(int16_t, uint8_t) { return KVT_OK; }
};

// Has no SPI device until SetKorvatSPIPtr() is called; each of these objects needs its own call.
extern KVT_API CYlm2AttenPlus gc_Ylm2AttenPlus;
extern KVT_API CYlm2DownConv gc_Ylm2DownConv;
extern KVT_API CYlm2UpConv gc_Ylm2UpConv;
