// The facade's operations on every receiver: finding the front end, bring-up, tuning, and the ports.
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/receiver/capture_unit.h"
#include "kvt2api/receiver/eu_front_end.h"
#include "kvt2api/receiver/i2c_port.h"
#include "kvt2api/receiver/vsb_qam.h"

using namespace strevan;

namespace {

constexpr uint16_t kSi2176Id = 0x011F;
constexpr uint16_t kSi2177Id = 0x2177;
constexpr uint16_t kVsbQamId = 0x3305;
constexpr uint16_t kSi2164Id = 0x2164;

constexpr double kI2cKhz = 400;
constexpr int kResetMs = 10;

// From KVT_TUNER_8VSB and from KVT_TUNER_DVB_T on.
constexpr DemodMode kUsModes[] = {DemodMode::Vsb, DemodMode::Qam64, DemodMode::Qam256};
constexpr Si21xxStandard kEuStandards[] = {Si21xxStandard::DvbT, Si21xxStandard::DvbT2, Si21xxStandard::DvbC,
                                           Si21xxStandard::DvbC2};

bool IsUsStandard(KVT_TunerStandard_e standard) {
    return standard >= KVT_TUNER_8VSB && standard <= KVT_TUNER_256QAM;
}

bool IsEuStandard(KVT_TunerStandard_e standard) {
    return standard >= KVT_TUNER_DVB_T && standard <= KVT_TUNER_DVB_C2;
}

uint32_t SetControlBits(uint32_t bits, bool set) {
    return gc_KorvatPCI.KorvatBar0Update(Register::BoardControl, bits, set ? bits : 0);
}

uint32_t ResetFrontEndAndBus() {
    KVT_TRY(SetControlBits(BoardControl::FrontEndRuns, false));
    APlusFE_Sleep(kResetMs);
    KVT_TRY(SetControlBits(BoardControl::FrontEndRuns, true));

    KVT_TRY(gc_I2CMaster.SetDivider(UINT16_MAX, false));
    KVT_TRY(gc_I2CMaster.SetBit22(true, false));
    KVT_TRY(gc_I2CMaster.SetEnable(false, true));
    KVT_TRY(gc_I2CMaster.SetFrequency(kI2cKhz));
    return gc_I2CMaster.SetEnable(true, true);
}

}  // namespace

bool CKvtAPI::HasUsFrontEnd() const {
    return tuner_ != Tuner::None && demodulator_ == Demodulator::VsbQam;
}

bool CKvtAPI::HasEuFrontEnd() const {
    return tuner_ == Tuner::Si2177 && demodulator_ == Demodulator::Si2164;
}

bool CKvtAPI::HasStandard() const {
    return (HasUsFrontEnd() && IsUsStandard(standard_)) || (HasEuFrontEnd() && IsEuStandard(standard_));
}

uint32_t CKvtAPI::CheckOpen(bool supported) const {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    return supported ? KVT_OK : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::CheckFrontEnd(bool supported) {
    KVT_TRY(KorvatAPlus_Tuner_PowerDetect());
    return CheckOpen(supported);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_PowerDetect() {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    uint32_t control = 0;
    gc_KorvatPCI.KorvatBar0Read(Register::BoardControl, &control);
    return control & BoardControl::FrontEndPresent ? KVT_OK : KVT_NO_FRONT_END;
}

int32_t CKvtAPI::KorvatAPlus_Tuner_CountDevice() {
    tuner_ = Tuner::None;
    demodulator_ = Demodulator::None;
    const uint16_t type = boardId_.u2_BoardType;
    if (CheckFrontEnd(type >= KVT_BOARD_RECEIVER && type <= KVT_BOARD_RECEIVER_EU) != KVT_OK) return 0;

    uint32_t ids = 0;
    gc_KorvatPCI.KorvatBar0Read(Register::FrontEndId, &ids);
    const uint16_t tunerId = ids >> 16;
    const auto demodulatorId = static_cast<uint16_t>(ids);
    if (tunerId == kSi2176Id) tuner_ = Tuner::Si2176;
    if (tunerId == kSi2177Id) tuner_ = Tuner::Si2177;
    if (demodulatorId == kVsbQamId) demodulator_ = Demodulator::VsbQam;
    if (demodulatorId == kSi2164Id) demodulator_ = Demodulator::Si2164;
    if (!HasUsFrontEnd() && !HasEuFrontEnd()) return 0;

    if (HasUsFrontEnd())
        APlusFE_SetTunerType(tuner_ == Tuner::Si2176 ? UsTunerType::Si2176 : UsTunerType::Si2177);
    if (HasCaptureUnit(boardId_)) ResetCaptureUnit();
    return 1;
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_Standard_Initialize(KVT_TunerStandard_e standard,
                                                        KvtAPlus_SpectrumInverted_t spectrum) {
    KVT_TRY(KorvatAPlus_Tuner_PowerDetect());
    KVT_TRY(ResetFrontEndAndBus());
    const bool inverted = spectrum != KVT_SPECTRUM_NORMAL;

    if (HasUsFrontEnd() && IsUsStandard(standard)) {
        const DemodMode mode = kUsModes[standard - KVT_TUNER_8VSB];
        const uint32_t tunerResult = APlusFE_TunerInit(tunerHz_, mode, inverted);
        standard_ = standard;
        return Offset(KVT_US_FRONT_END_ERROR, FirstFailure(APlusFE_DemodSetMode(mode), tunerResult));
    }
    if (!HasEuFrontEnd()) return KVT_UNSUPPORTED;
    EuFrontEnd().Init();
    if (!IsEuStandard(standard)) return KVT_UNSUPPORTED;
    KVT_TRY(APlusFE_Si21xxSwitchStandard(kEuStandards[standard - KVT_TUNER_DVB_T], inverted));
    return Set(standard_, standard);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_Get_Standard(KVT_TunerStandard_e* standard) const {
    return Set(*standard, standard_);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_SetFreq(uint32_t hz) {
    KVT_TRY(KorvatAPlus_Tuner_PowerDetect());
    uint32_t minHz = 0;
    uint32_t maxHz = 0;
    KVT_TRY(KorvatAPlus_Tuner_GetFreqSpec(&minHz, &maxHz));
    if (hz < minHz || hz > maxHz) return KVT_FREQUENCY_OUT_OF_RANGE;
    tunerHz_ = hz;
    return HasUsFrontEnd() ? Offset(KVT_US_FRONT_END_ERROR, APlusFE_TunerSetFreq(hz))
                           : APlusFE_Si21xxLockToCarrier(hz);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetFreq(uint32_t* hz) {
    KVT_TRY(CheckOpen(HasStandard()));
    return Set(*hz, tunerHz_);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetFreqSpec(uint32_t* minHz, uint32_t* maxHz) {
    KVT_TRY(CheckOpen(HasStandard()));
    *minHz = tuner_ == Tuner::Si2176 ? 54'000'000 : 40'000'000;
    *maxHz = tuner_ == Tuner::Si2176 ? 866'000'000 : 1'002'000'000;
    return KVT_OK;
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetTemperature(int8_t* degrees) {
    KVT_TRY(CheckFrontEnd(HasStandard()));
    uint8_t value = 0;
    KVT_TRY(gc_I2CMaster.ReadTemperature(&value));
    return Set(*degrees, value);
}

template <class T>
uint32_t CKvtAPI::ReadControlBit(uint32_t bit, T* set) {
    KVT_TRY(CheckOpen(HasUsFrontEnd() || HasEuFrontEnd()));
    uint32_t control = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::BoardControl, &control));
    return Set(*set, (control & bit) != 0);
}

uint32_t CKvtAPI::SetPortType(uint32_t bit, _KvtAPlus_PortType_e type) {
    KVT_TRY(CheckOpen(HasUsFrontEnd()));
    if (type != KVT_PORT_ASI && type != KVT_PORT_SMPTE_310M) return KVT_BAD_ARGUMENT;
    return SetControlBits(bit, type == KVT_PORT_SMPTE_310M);
}

uint32_t CKvtAPI::KorvatAPlus_Input_SetPath(_KvtAPlus_RxPath_e path) {
    KVT_TRY(CheckFrontEnd(HasUsFrontEnd() || HasEuFrontEnd()));
    if (path != KVT_RX_TS_PORT && path != KVT_RX_RF) return KVT_BAD_ARGUMENT;
    return SetControlBits(BoardControl::RfPath, path == KVT_RX_RF);
}

uint32_t CKvtAPI::KorvatAPlus_Input_GetPath(_KvtAPlus_RxPath_e* path) {
    return ReadControlBit(BoardControl::RfSelected, path);
}

uint32_t CKvtAPI::KorvatAPlus_Input_SetPortType(_KvtAPlus_PortType_e type) {
    return SetPortType(BoardControl::SmpteInput, type);
}

uint32_t CKvtAPI::KorvatAPlus_Input_GetPortType(_KvtAPlus_PortType_e* type) {
    return ReadControlBit(BoardControl::SmpteInput, type);
}

uint32_t CKvtAPI::KorvatAPlus_Output_SetPortType(_KvtAPlus_PortType_e type) {
    return SetPortType(BoardControl::SmpteOutput, type);
}

uint32_t CKvtAPI::KorvatAPlus_Output_GetPortType(_KvtAPlus_PortType_e* type) {
    return ReadControlBit(BoardControl::SmpteOutput, type);
}

uint32_t CKvtAPI::KorvatAPlus_Input_ASI_SMPTE_GetLock(bool* locked) {
    if (CheckDevice()) *locked = false;
    return ReadControlBit(BoardControl::InputLocked, locked);
}

uint32_t CKvtAPI::KorvatAPlus_Output_is_SMPTE_SetPLL(_KvtAPlus_SMPTE_PLLType_e preset) {
    return boardId_.u2_BoardType == KVT_BOARD_RECEIVER_US ? gc_I2CMaster.SetSmptePll(preset)
                                                          : KVT_UNSUPPORTED;
}
