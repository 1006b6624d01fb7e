// The attenuators, up-converters and the sky-band module behind the modulator.
#include "kvt2api/driver/result.h"
#include "kvt2api/facade/sky_bands.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/rf_modules/module_commands.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr int kProbes = 2;
constexpr uint32_t kOneGigahertz = 1'000'000'000;
constexpr int16_t kMaxLevelFrom1GHz = 30;

struct LevelRange {
    int16_t min;
    int16_t max;
};

LevelRange LevelsOf(KVT_AttenuatorID_u id) {
    switch (id.u1_Kind) {
        case ModuleKind::Atten2: return {-1100, 70};
        case ModuleKind::UpConvWithLevel: return {-200, 70};
        case ModuleKind::AttenShortRange: return {-300, 100};
        case ModuleKind::AttenHighPower: return {-200, 200};
        default: return {-1100, 100};
    }
}

bool IsFirstAttenuator(KVT_AttenuatorID_u id) {
    return id.u1_Byte1 == 1 &&
           (id.u1_Kind == ModuleKind::Atten || id.u1_Kind == ModuleKind::AttenShortRange ||
            id.u1_Kind == ModuleKind::AttenHighPower);
}

uint32_t SetAttenuatorOutput(int16_t level) {
    KVT_TRY(gc_RfAtten.SetOutput(level, AttenCommand::Output));
    return gc_RfAtten.SetGo(kModuleGo, AttenCommand::Go);
}

uint32_t SetSkyBandOutput(int16_t level) {
    int16_t selector = 0;
    int16_t attenuatorLevel = 0;
    int16_t attenuation = 0;
    if (CRfSkyBand::GetParamFromLevel(level, &selector, &attenuatorLevel, &attenuation) != KVT_OK)
        return KVT_BAD_ARGUMENT;
    KVT_TRY(gc_RfSkyBand.SetLevelSelector(selector, SkyBandCommand::LevelSelector));
    KVT_TRY(gc_RfSkyBand.Set1Attn(attenuation / -5, SkyBandCommand::Attn1));
    KVT_TRY(gc_RfSkyBand.SetOutLevel(level, SkyBandCommand::Level));
    return SetAttenuatorOutput(attenuatorLevel);
}

}  // namespace

bool CKvtAPI::HasLevelUpConverter() const {
    KVT_UpConverterID_u id{};
    return IsFirstModulator() && gc_Modulator.GetUpConvID(&id) == KVT_OK &&
           id.u1_Kind == ModuleKind::UpConvWithLevel;
}

uint32_t CKvtAPI::ProbeAttenuator(KVT_AttenuatorID_u* id) {
    attenuatorId_ = {};
    if (HasLevelUpConverter()) {
        *id = {uint32_t{ModuleKind::UpConvWithLevel} << 24};
    } else if (IsSecondGeneration()) {
        KVT_TRY(gc_RfAtten2.GetID(id, Query(Atten2Command::Id)));
        if (id->u1_Kind != ModuleKind::Atten2) return KVT_NO_ATTENUATOR;
    } else {
        KVT_TRY(gc_RfAtten.GetID(id, Query(AttenCommand::Id)));
        if (!IsFirstAttenuator(*id)) return KVT_NO_ATTENUATOR;
    }
    return Set(attenuatorId_, *id);
}

uint32_t CKvtAPI::AttenGetID(KVT_AttenuatorID_u* id) {
    KVT_TRY(CheckOpen());
    uint32_t result = KVT_OK;
    for (int probe = 0; probe < kProbes && (result = ProbeAttenuator(id)) != KVT_OK; ++probe) {
        SleepFor(500ms);
    }
    return result;
}

bool CKvtAPI::AttenGetExistence() {
    KVT_AttenuatorID_u id{};
    return CheckModulator() == KVT_OK && ProbeAttenuator(&id) == KVT_OK;
}

uint32_t CKvtAPI::CheckAttenuator() {
    KVT_TRY(CheckOpen());
    return attenuatorId_.u4_Value != 0 || AttenGetExistence() || AttenGetExistence() ? KVT_OK
                                                                                     : KVT_NO_ATTENUATOR;
}

uint32_t CKvtAPI::AttenGetOutLevelMax(int16_t* max, int16_t* maxFrom1GHz) {
    KVT_TRY(CheckAttenuator());
    if (IsSecondGeneration() && maxFrom1GHz != nullptr) *maxFrom1GHz = kMaxLevelFrom1GHz;
    return Set(*max, LevelsOf(attenuatorId_).max);
}

uint32_t CKvtAPI::AttenGetOutLevelMin(int16_t* min, int16_t* minFrom1GHz) {
    KVT_TRY(CheckAttenuator());
    if (IsSecondGeneration() && minFrom1GHz != nullptr) *minFrom1GHz = LevelsOf(attenuatorId_).min;
    return Set(*min, LevelsOf(attenuatorId_).min);
}

uint32_t CKvtAPI::AttenGetFrequencyMax(uint32_t* hz) {
    KVT_TRY(CheckAttenuator());
    return Set(*hz, IsSecondGeneration() ? kWideBandMaxHz : 870'000'000);
}

uint32_t CKvtAPI::AttenGetFrequencyMin(uint32_t* hz) {
    KVT_TRY(CheckAttenuator());
    return Set(*hz, IsSecondGeneration() ? kWideBandMinHz : 57'000'000);
}

uint32_t CKvtAPI::AttenSetOutLevel(int16_t level) {
    KVT_TRY(CheckAttenuator());
    LevelRange range = LevelsOf(attenuatorId_);
    if (IsSecondGeneration() && modulatorHz_ >= kOneGigahertz) range.max = kMaxLevelFrom1GHz;
    if (level < range.min || level > range.max) return KVT_BAD_ARGUMENT;
    KVT_TRY(IsSecondGeneration() ? gc_RfAtten2.SetOutput(level, Atten2Command::Output)
                                 : SetFirstGenerationLevel(level));
    return Set(outputLevel_, level);
}

uint32_t CKvtAPI::SetFirstGenerationLevel(int16_t level) {
    if (HasLevelUpConverter()) return gc_RfUpConv.SetCal(level, UpConvCommand::Level);
    if (IsDirectBand(modulatorHz_)) return SetAttenuatorOutput(level);
    return hasSkyBand_ && SkyBandOf(modulatorHz_) ? SetSkyBandOutput(level) : KVT_BAD_ARGUMENT;
}

uint32_t CKvtAPI::AttenGetOutLevel(int16_t* level) {
    KVT_TRY(CheckAttenuator());
    return Set(*level, outputLevel_);
}

uint32_t CKvtAPI::AttenSetFrequency(uint32_t hz) {
    KVT_TRY(CheckAttenuator());
    if (IsSecondGeneration())
        return IsWideBand(hz) ? gc_RfAtten2.SetFreq(hz, Atten2Command::Frequency) : KVT_BAD_ARGUMENT;
    const auto skyBand = hasSkyBand_ ? SkyBandOf(hz) : std::nullopt;
    if (!skyBand && !IsDirectBand(hz)) return KVT_BAD_ARGUMENT;
    KVT_TRY(gc_RfAtten.SetFreq(hz - (skyBand ? skyBand->shiftHz : 0), AttenCommand::Frequency));
    return gc_RfAtten.SetGo(kModuleGo, AttenCommand::Go);
}

uint32_t CKvtAPI::AttenGetFrequency(uint32_t* hz) {
    KVT_TRY(CheckAttenuator());
    return Set(*hz, modulatorHz_);
}

uint32_t CKvtAPI::AttenGetTemperature(int8_t* degrees) {
    KVT_TRY(CheckAttenuator());
    if (IsSecondGeneration()) return gc_RfAtten2.GetTempe(degrees, Query(Atten2Command::Temperature));
    return HasLevelUpConverter() ? Set(*degrees, 0)
                                 : gc_RfAtten.GetTempe(degrees, Query(AttenCommand::Temperature));
}

uint32_t CKvtAPI::AttenSetOutSwitch(uint8_t on) {
    KVT_TRY(CheckAttenuator());
    if (IsSecondGeneration()) return gc_RfAtten2.SetSwitch(on, Atten2Command::Switch);
    if (!HasLevelUpConverter()) return gc_RfAtten.SetSwitch(on, AttenCommand::Switch);
    KVT_TRY(gc_AD9857.SetOSF(0, on != 0 ? 255 : 0));
    return gc_RfUpConv.DummySetSwitch(on, 0);
}

uint32_t CKvtAPI::AttenGetOutSwitch(uint8_t* on) {
    KVT_TRY(CheckAttenuator());
    if (IsSecondGeneration()) return gc_RfAtten2.GetSwitch(on, Query(Atten2Command::Switch));
    return HasLevelUpConverter() ? gc_RfUpConv.DummyGetSwitch(on, 0)
                                 : gc_RfAtten.GetSwitch(on, Query(AttenCommand::Switch));
}

uint32_t CKvtAPI::UpConvGetID(KVT_UpConverterID_u* id) {
    if (IsReceiver()) return Answer(&id->u4_Value, 0);
    KVT_TRY(CheckModulator());
    return IsFirstModulator() ? gc_RfUpConv.GetID(id, Query(UpConvCommand::Id))
                              : gc_RfUpConv2.GetID(id, Query(UpConv2Command::Id));
}

uint32_t CKvtAPI::UpConvGetTemperature(int8_t* degrees) {
    if (IsReceiver()) return CheckOpen();
    KVT_TRY(CheckModulator());
    return IsFirstModulator() ? gc_RfUpConv.GetTemperature(degrees, Query(UpConvCommand::Temperature))
                              : gc_RfUpConv2.GetTemperature(degrees, Query(UpConv2Command::Temperature));
}

uint32_t CKvtAPI::UpConvRfOutWatch(uint32_t* value) {
    KVT_TRY(CheckOpen());
    return HasLevelUpConverter() ? gc_RfUpConv.GetRfMon(value, Query(UpConvCommand::RfMonitor))
                                 : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::UpConvVoltageWatch(uint32_t* value) {
    KVT_TRY(CheckOpen());
    return HasLevelUpConverter() ? gc_RfUpConv.GetVMon(value, Query(UpConvCommand::VoltageMonitor))
                                 : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::SkyBandGetID(KVT_SkyBandID_u* id) {
    if (!CheckDevice()) return KVT_OPEN_FAILED;
    if (IsSecondGeneration()) return KVT_UNSUPPORTED;
    if (HasLevelUpConverter()) return KVT_NO_SKY_BAND;
    KVT_AttenuatorID_u attenuator{};
    if (gc_RfAtten.GetID(&attenuator, Query(AttenCommand::Id)) != KVT_OK) return KVT_NO_ATTENUATOR;
    hasSkyBand_ = false;
    // The module hangs behind the attenuator, which passes its commands on from version 2.
    if (!IsFirstAttenuator(attenuator) || attenuator.u1_Byte2 < 2) return KVT_NO_SKY_BAND;
    KVT_TRY(gc_RfSkyBand.GetID(id, Query(SkyBandCommand::Id)));
    hasSkyBand_ = id->u1_Kind == ModuleKind::SkyBand;
    return hasSkyBand_ ? KVT_OK : KVT_NO_SKY_BAND;
}

bool CKvtAPI::SkyBandGetExistence() {
    KVT_SkyBandID_u id{};
    return SkyBandGetID(&id) == KVT_OK;
}

uint32_t CKvtAPI::CheckSkyBand() const {
    KVT_TRY(CheckOpen());
    if (!IsFirstModulator()) return KVT_UNSUPPORTED;
    return hasSkyBand_ ? KVT_OK : KVT_NO_SKY_BAND;
}

uint32_t CKvtAPI::SkyBandGetOutLevelMin(int16_t* level) const {
    KVT_TRY(Answer(level, CRfSkyBand::kLevelMin));
    return CheckSkyBand();
}

uint32_t CKvtAPI::SkyBandGetOutLevelMax(int16_t* level) const {
    KVT_TRY(CheckSkyBand());
    return CRfSkyBand::GetOutLevelMax(level);
}

uint32_t CKvtAPI::SkyBandGetFrequencySBandMax(uint32_t* hz) const {
    KVT_TRY(CheckSkyBand());
    return CRfSkyBand::GetSBandRFMax(hz);
}

uint32_t CKvtAPI::SkyBandGetFrequencySBandMin(uint32_t* hz) const {
    KVT_TRY(CheckSkyBand());
    return CRfSkyBand::GetSBandRFMin(hz);
}

uint32_t CKvtAPI::SkyBandGetFrequencyLBandMax(uint32_t* hz) const {
    KVT_TRY(CheckSkyBand());
    return CRfSkyBand::GetLBandRFMax(hz);
}

uint32_t CKvtAPI::SkyBandGetFrequencyLBandMin(uint32_t* hz) const {
    KVT_TRY(CheckSkyBand());
    return CRfSkyBand::GetLBandRFMin(hz);
}
