// Bringing the US front end up, tuning it, and all else that goes through the tuner's gate.
#include <cmath>

#include "kvt2api/driver/result.h"
#include "kvt2api/receiver/i2c_port.h"
#include "kvt2api/receiver/si2176.h"
#include "kvt2api/receiver/si2177.h"
#include "kvt2api/receiver/vsb_qam.h"

namespace strevan {
namespace {

constexpr uint8_t kDemodulator = 0x1C;

struct Bits {
    uint16_t reg;
    uint8_t mask;
};

constexpr Bits kMode{0x0000, 0x03};
constexpr Bits kGateClosed{0x0001, 0x20};
constexpr Bits kRuns{0x0002, 0x01};
constexpr Bits kIfEnable{0x0007, 0x40};
constexpr Bits kIfNotSixMhz{0x000D, 0xC0};
constexpr Bits kClearForVsb{0x0116, 0x80};
constexpr Bits kVsbInverted{0x0126, 0x80};
constexpr uint16_t kIfNco = 0x0106;
constexpr uint32_t kIfNcoMark = 0x40000000;
constexpr uint16_t kQamSpectrum = 0x0504;
constexpr uint8_t kQamNormal = 0x02;
constexpr uint8_t kQamApply = 0x08;

struct ModeSetting {
    uint16_t reg;
    uint8_t vsb;
    uint8_t qam64;
    uint8_t qam256;
};

constexpr ModeSetting kModeSettings[] = {
    {0x0012, 0x32, 0x2A, 0x2A}, {0x0013, 0xC4, 0x00, 0x80}, {0x0314, 0xE1, 0xE3, 0xE3},
    {0x0308, 0x80, 0x88, 0x88}, {0x0309, 0x00, 0x88, 0x88}, {0x030C, 0x30, 0x34, 0x34},
    {0x043F, 0xAA, 0xAE, 0xAE},
};

constexpr int kChannelMhz = 6;
constexpr double kSampleClockMhz = 25;
// From the centre of an 8VSB channel to its pilot.
constexpr double kPilotOffsetMhz = 2.690559;

Si2176Context si2176;
Si2177Context si2177;
UsTuner* tuner = &si2176;

uint32_t Marked(uint32_t result, uint32_t mark) {
    return result != KVT_OK ? result | mark : KVT_OK;
}

uint32_t SetBits(Bits bits, bool set) {
    uint8_t value = 0;
    KVT_TRY(APlusFE_DemodReadReg(bits.reg, &value));
    return APlusFE_DemodWriteReg(bits.reg, set ? value | bits.mask : value & ~bits.mask);
}

uint32_t APlusFE_DemodSoftReset() {
    KVT_TRY(Marked(SetBits(kRuns, false), VsbQamError::ResetOrGate));
    APlusFE_Sleep(20);
    return Marked(SetBits(kRuns, true), VsbQamError::ResetOrGate);
}

uint32_t APlusFE_TunerGate(bool open) {
    APlusFE_Sleep(1);
    KVT_TRY(Marked(SetBits(kGateClosed, !open), VsbQamError::ResetOrGate));
    APlusFE_Sleep(1);
    return KVT_OK;
}

template <class Operation>
uint32_t ThroughGate(Operation operation) {
    uint32_t result = APlusFE_TunerGate(true);
    if (result == KVT_OK) result = operation();
    return FirstFailure(result, APlusFE_TunerGate(false));
}

uint32_t APlusFE_DemodSetQamSpectrum(bool normal) {
    uint8_t value = 0;
    KVT_TRY(APlusFE_DemodReadReg(kQamSpectrum, &value));
    value = (value & ~(kQamNormal | kQamApply)) | (normal ? kQamNormal : 0);
    KVT_TRY(APlusFE_DemodWriteReg(kQamSpectrum, value));
    return APlusFE_DemodWriteReg(kQamSpectrum, value | kQamApply);
}

uint32_t APlusFE_DemodSetIf(DemodMode mode, bool inverted) {
    const bool vsb = mode == DemodMode::Vsb;
    const double ifMhz = tuner->IfMHz();
    KVT_TRY(SetBits(kIfEnable, true));
    KVT_TRY(vsb ? SetBits(kVsbInverted, inverted) : APlusFE_DemodSetQamSpectrum(!inverted));
    KVT_TRY(SetBits(kIfNotSixMhz, ifMhz <= 5.8 || ifMhz >= 6.2));

    const double steps = vsb ? (ifMhz - kPilotOffsetMhz) * (1 << 26) : ifMhz * (1 << 30);
    const uint32_t nco = static_cast<uint32_t>(std::llround(steps / kSampleClockMhz)) | kIfNcoMark;
    for (int byte = 0; byte < 4; ++byte) {
        KVT_TRY(APlusFE_DemodWriteReg(kIfNco + byte, nco >> (24 - 8 * byte)));
    }
    return KVT_OK;
}

uint32_t LoadModeSettings(DemodMode mode) {
    const bool vsb = mode == DemodMode::Vsb;
    // QAM replaces the whole register, but not on a demodulator that does not answer.
    uint8_t held = 0;
    KVT_TRY(APlusFE_DemodReadReg(kMode.reg, &held));
    KVT_TRY(APlusFE_DemodWriteReg(kMode.reg, vsb ? held | kMode.mask : static_cast<uint8_t>(mode)));
    for (const ModeSetting& setting : kModeSettings) {
        const uint8_t qam = mode == DemodMode::Qam64 ? setting.qam64 : setting.qam256;
        KVT_TRY(APlusFE_DemodWriteReg(setting.reg, vsb ? setting.vsb : qam));
    }
    if (vsb) KVT_TRY(SetBits(kClearForVsb, false));
    return APlusFE_DemodSoftReset();
}

}  // namespace

uint32_t APlusFE_DemodReadReg(uint16_t reg, uint8_t* value) {
    return APlusFE_I2CReadReg16(kDemodulator, reg, {value, 1}) == KVT_OK ? KVT_OK : VsbQamError::Register;
}

uint32_t APlusFE_DemodWriteReg(uint16_t reg, uint8_t value) {
    const uint8_t bytes[] = {kDemodulator, static_cast<uint8_t>(reg >> 8), static_cast<uint8_t>(reg), value};
    return Marked(APlusFE_I2CWriteRaw(bytes), VsbQamError::Register);
}

void APlusFE_SetTunerType(UsTunerType type) {
    tuner = type == UsTunerType::Si2176 ? static_cast<UsTuner*>(&si2176) : &si2177;
}

uint32_t APlusFE_TunerInit(uint32_t hz, DemodMode mode, bool inverted) {
    KVT_TRY(ThroughGate([&] {
        const TunerModulation modulation =
            mode == DemodMode::Vsb ? TunerModulation::Vsb : TunerModulation::Qam;
        KVT_TRY(Marked(tuner->BringUp(), VsbQamError::Tuner));
        KVT_TRY(Marked(tuner->DtvSetup(modulation, kChannelMhz), VsbQamError::Tuner));
        APlusFE_Sleep(20);
        // The board with the Si2176 has no choice of spectrum.
        return APlusFE_DemodSetIf(mode, inverted && tuner != &si2176) == KVT_OK ? KVT_OK
                                                                                : VsbQamError::IfSetup;
    }));
    return Marked(APlusFE_TunerSetFreq(hz), VsbQamError::Tuner);
}

uint32_t APlusFE_DemodSetMode(DemodMode mode) {
    const uint32_t result = LoadModeSettings(mode);
    return FirstFailure(result, APlusFE_DemodSoftReset());
}

uint32_t APlusFE_TunerSetFreq(uint32_t hz) {
    const uint32_t result = ThroughGate([hz] { return Marked(tuner->Tune(hz / 1000), VsbQamError::Tuner); });
    return FirstFailure(result, APlusFE_DemodSoftReset());
}

uint32_t APlusFE_DemodGetMode(DemodMode* mode) {
    uint8_t value = 0;
    KVT_TRY(Marked(APlusFE_DemodReadReg(kMode.reg, &value), VsbQamError::Status));
    const auto found = static_cast<DemodMode>(value & kMode.mask);
    if (found != DemodMode::Vsb && found != DemodMode::Qam64 && found != DemodMode::Qam256)
        return VsbQamError::Status;
    return Set(*mode, found);
}

uint32_t APlusFE_GetRssi(int32_t* dbm) {
    DemodMode mode{};
    KVT_TRY(APlusFE_DemodGetMode(&mode));
    int32_t level = 0;
    KVT_TRY(Marked(ThroughGate([&] { return tuner->GetLevel(&level); }), VsbQamError::Status));
    return Set(*dbm, level);
}

}  // namespace strevan
