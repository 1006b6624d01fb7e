// The registers of analogue FM and HD Radio.
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator2.h"

using namespace strevan;

namespace {

constexpr bool kFm = true;
constexpr bool kHdRadio = false;
constexpr uint32_t kInt2xBypass = Bit(0);
constexpr uint32_t kArbBypass = Bit(1);

}  // namespace

uint32_t CKvtAPI::WriteRadioRegister(bool fm, uint8_t reg, uint32_t value) {
    KVT_TRY(CheckModulator2());
    return fm && boardId_.u2_BoardType != KVT_BOARD_MODULATOR2 ? KVT_UNSUPPORTED
                                                               : gc_Modulator2.Write(reg, value);
}

uint32_t CKvtAPI::ReadRadioRegister(bool fm, uint8_t reg, uint32_t* value) {
    *value = 0;
    KVT_TRY(CheckModulator2());
    return fm && boardId_.u2_BoardType != KVT_BOARD_MODULATOR2 ? KVT_UNSUPPORTED
                                                               : gc_Modulator2.Read(reg, value);
}

uint32_t CKvtAPI::Analog_FM_SetArbRate(uint32_t value) {
    return WriteRadioRegister(kFm, CModulator2::kRate, value);
}

uint32_t CKvtAPI::Analog_FM_GetArbRate(uint32_t* value) {
    return ReadRadioRegister(kFm, CModulator2::kRate, value);
}

uint32_t CKvtAPI::Analog_FM_SetDevFactor(uint32_t value) {
    return WriteRadioRegister(kFm, CModulator2::kDeviation, value);
}

uint32_t CKvtAPI::Analog_FM_GetDevFactor(uint32_t* value) {
    return ReadRadioRegister(kFm, CModulator2::kDeviation, value);
}

uint32_t CKvtAPI::Analog_FM_SetDevTestValue(uint32_t value) {
    return WriteRadioRegister(kFm, CModulator2::kDeviationTest, value);
}

uint32_t CKvtAPI::Analog_FM_GetDevTestValue(uint32_t* value) {
    return ReadRadioRegister(kFm, CModulator2::kDeviationTest, value);
}

uint32_t CKvtAPI::Analog_FM_SetAwgn(uint32_t value) {
    return WriteRadioRegister(kFm, CModulator2::kNoise, value);
}

uint32_t CKvtAPI::Analog_FM_GetAwgn(uint32_t* value) {
    return ReadRadioRegister(kFm, CModulator2::kNoise, value);
}

uint32_t CKvtAPI::Analog_FM_SetArbBypassFlag(uint32_t value) {
    return WriteRadioRegister(kFm, CModulator2::kMode, value);
}

uint32_t CKvtAPI::Analog_FM_GetArbBypassFlag(uint32_t* value) {
    return ReadRadioRegister(kFm, CModulator2::kMode, value);
}

uint32_t CKvtAPI::Hdradio_SetArbRate(uint32_t value) {
    return WriteRadioRegister(kHdRadio, CModulator2::kRate, value);
}

uint32_t CKvtAPI::Hdradio_GetArbRate(uint32_t* value) {
    return ReadRadioRegister(kHdRadio, CModulator2::kRate, value);
}

uint32_t CKvtAPI::Hdradio_SetFlags(uint32_t value) {
    return WriteRadioRegister(kHdRadio, CModulator2::kMode, value);
}

uint32_t CKvtAPI::Hdradio_GetFlags(uint32_t* value) {
    return ReadRadioRegister(kHdRadio, CModulator2::kMode, value);
}

uint32_t CKvtAPI::SetHdRadioFlag(uint32_t bit, bool on) {
    uint32_t flags = 0;
    KVT_TRY(Hdradio_GetFlags(&flags));
    return Hdradio_SetFlags(on ? flags | bit : flags & ~bit);
}

uint32_t CKvtAPI::GetHdRadioFlag(uint32_t bit, bool* on) {
    uint32_t flags = 0;
    const uint32_t result = Hdradio_GetFlags(&flags);
    *on = flags & bit;
    return result;
}

uint32_t CKvtAPI::Hdradio_SetArbBypassFlag(bool on) {
    return SetHdRadioFlag(kArbBypass, on);
}

uint32_t CKvtAPI::Hdradio_GetArbBypassFlag(bool* on) {
    return GetHdRadioFlag(kArbBypass, on);
}

uint32_t CKvtAPI::Hdradio_SetInt2xBypassFlag(bool on) {
    return SetHdRadioFlag(kInt2xBypass, on);
}

uint32_t CKvtAPI::Hdradio_GetInt2xBypassFlag(bool* on) {
    return GetHdRadioFlag(kInt2xBypass, on);
}
