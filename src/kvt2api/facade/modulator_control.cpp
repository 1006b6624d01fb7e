// Choosing the broadcast type, the RF and the IF, and the noise generator.
#include <algorithm>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/facade/sky_bands.h"
#include "kvt2api/facade/sync_bracket.h"
#include "kvt2api/include/awgn.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/modulator/type_table.h"
#include "kvt2api/pump/dvb_t2_path.h"
#include "kvt2api/pump/output_path.h"
#include "kvt2api/rf_modules/module_commands.h"
#include "kvt2api/standards/settings.h"

using namespace strevan;

namespace {

constexpr uint16_t kReceiverModulatorId = 0x0510;
constexpr uint32_t kFirstDefaultHz = 474'000'000;
// 2^32 / 108 MHz
constexpr double kRateWordPerBit = 39.7682157;
constexpr uint32_t kFullSignal = 0x4000;

struct {
    uint32_t signal = 0;
    uint32_t noise = 0;
} savedLevels;

}  // namespace

CModulatorBase* CKvtAPI::Modulator() const {
    if (IsSecondGeneration()) return &gc_Modulator2;
    return IsFirstModulator() ? &gc_Modulator : nullptr;
}

uint32_t CKvtAPI::CheckModulator() const {
    return FirstFailure(CheckOpen(), Modulator() != nullptr ? KVT_OK : KVT_UNSUPPORTED);
}

uint32_t CKvtAPI::CheckModulator2() const {
    return FirstFailure(CheckOpen(), IsSecondGeneration() ? KVT_OK : KVT_UNSUPPORTED);
}

uint32_t CKvtAPI::ChangeMode(const Change& change) {
    KVT_TRY(CheckModulator());
    if (IsFirstModulator()) return change();
    SyncBracket bracket;
    KVT_TRY(bracket.Open());
    KVT_TRY(change());
    KVT_TRY(gc_Modulator2.Sync(true));
    return bracket.Close();
}

uint32_t CKvtAPI::ChangeClocks(const Change& change) {
    KVT_TRY(ChangeMode(change));
    return IsFirstModulator() ? gc_Modulator.Sync(true) : KVT_OK;
}

uint32_t CKvtAPI::ModulatorInit(KVT_BroadcastType_e type) {
    KVT_TRY(CheckOpen());
    // Nothing may be sent while the board takes an image.
    outputPath.SetPaused(true);
    dvbT2Path.StopT2DmaThread();
    if (broadcastType_ == KVT_BC_DVB_T2 && type != KVT_BC_DVB_T2 && gc_DvbT2Params) gc_DvbT2Params->Init();
    if (type == KVT_BC_T_DMB) gc_T_DMB = {};
    gc_AWGN.SetPreset(type, boardId_.u2_BoardType);

    if (Modulator() == nullptr) return KVT_OK;
    KVT_TRY(IsFirstModulator() ? InitFirstModulator(type) : InitSecondModulator(type));
    double khz = 0;
    KVT_TRY(Modulator()->GetRF(&khz));
    modulatorHz_ = Rounded(khz * 1000);
    return type == KVT_BC_CW ? Modulator()->CW_SetLevel_20dBm() : KVT_OK;
}

uint32_t CKvtAPI::InitFirstModulator(KVT_BroadcastType_e type) {
    KVT_TRY(gc_Modulator.Init(type, true));
    broadcastType_ = type;
    KVT_TRY(SetFirstModulatorRf(kFirstDefaultHz));
    if (type != KVT_BC_QAM_B) return KVT_OK;
    uint32_t rate = 0;
    KVT_TRY(PumpGetRawRate(&rate));
    return rawRate_ != 0 ? gc_KorvatPCI.KorvatBar0Write(Register::RawRate, Rounded(rate * kRateWordPerBit))
                         : KVT_OK;
}

uint32_t CKvtAPI::InitSecondModulator(KVT_BroadcastType_e type) {
    KVT_TRY(gc_Modulator2.Init(type));
    broadcastType_ = type;
    KVT_TRY(PumpSetState(KVT_PUMP_FLUSH));
    if (type == KVT_BC_DVB_S2) return ApplyDvbS2Mode();
    if (type != KVT_BC_DVB_T2) return KVT_OK;
    if (!gc_DvbT2Params) gc_DvbT2Params.emplace();
    dvbT2Path.Prepare();
    // Parameters that do not fit together are for the client to mend afterwards.
    const uint32_t result = DVBT2_SetBW(DVBT2_8MHZ);
    return result == KVT_T2_INVALID ? KVT_OK : result;
}

uint32_t CKvtAPI::ModulatorSetBcType(KVT_BroadcastType_e type) {
    if (CheckDevice() && IsReceiver()) return Set(broadcastType_, KVT_BC_CW);
    KVT_TRY(CheckModulator());
    KVT_TRY(Modulator()->SetBcType(type));
    return Set(broadcastType_, type);
}

uint32_t CKvtAPI::ModulatorGetBcType(KVT_BroadcastType_e* type) {
    if (IsReceiver()) return Answer(type, KVT_BC_CW);
    KVT_TRY(CheckModulator());
    return Modulator()->GetBcType(type);
}

uint32_t CKvtAPI::ModulatorGetID(KVT_ModulatorID_u* id) {
    if (IsReceiver()) return Set(id->u2_Value, kReceiverModulatorId);
    return Modulator() != nullptr ? Modulator()->GetID(id) : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::ModulatorGetPllStatus(bool* first, bool* second, bool* third) {
    uint32_t result = KVT_OK;
    const auto report = [&](bool a, bool b, bool c) {
        std::tie(*first, *second, *third) = std::tuple(a, b, c);
    };
    if (IsFirstModulator()) {
        ModulatorStatus_u status{};
        result = gc_Modulator.GetStatus(&status);
        report(status.bf1_Lock2, status.bf1_Lock0, status.bf1_Lock1);
    } else if (IsSecondGeneration()) {
        Modulator2Status_u status{};
        result = gc_Modulator2.GetStatus(&status);
        report(status.bf1_HMC829_Lock, status.bf1_SecondLock, true);
    } else if (IsReceiver()) {
        report(true, true, true);
    }
    return result;
}

uint32_t CKvtAPI::ModulatorSetRF(uint32_t hz) {
    KVT_TRY(CheckOpen());
    if (IsFirstModulator()) return SetFirstModulatorRf(hz);
    if (IsReceiver()) return Set(modulatorHz_, hz);
    if (!IsSecondGeneration() || !IsWideBand(hz)) return KVT_BAD_ARGUMENT;
    modulatorHz_ = hz;
    return gc_Modulator2.SetRF(hz / 1000.0);
}

uint32_t CKvtAPI::SetFirstModulatorRf(uint32_t hz) {
    const auto skyBand = hasSkyBand_ ? SkyBandOf(hz) : std::nullopt;
    if (!skyBand && !IsDirectBand(hz)) return KVT_BAD_ARGUMENT;
    const bool wasInSkyBand = hasSkyBand_ && SkyBandOf(modulatorHz_);
    modulatorHz_ = hz;
    KVT_TRY(
        ChangeClocks([&] { return gc_Modulator.SetRF((hz - (skyBand ? skyBand->shiftHz : 0)) / 1000.0); }));
    if (skyBand) {
        KVT_TRY(gc_RfSkyBand.SetBandCtrl(skyBand->control, SkyBandCommand::Band));
        KVT_TRY(gc_RfSkyBand.SetFreq(hz / 1'000'000, SkyBandCommand::Frequency));
        outputLevel_ = std::clamp(outputLevel_, CRfSkyBand::kLevelMin, CRfSkyBand::kLevelMax);
    }
    if (skyBand.has_value() == wasInSkyBand) return KVT_OK;
    // The level is shared differently between the modules on the other path.
    AttenSetOutLevel(outputLevel_);
    return skyBand ? KVT_OK : gc_RfSkyBand.SetBandCtrl(0, SkyBandCommand::Band);
}

uint32_t CKvtAPI::ModulatorGetRF(uint32_t* hz) const {
    return Answer(hz, modulatorHz_);
}

uint32_t CKvtAPI::ModulatorGetRFMin(uint32_t* hz) const {
    double khz = 0;
    if (Modulator() != nullptr) KVT_TRY(Modulator()->GetRFMin(&khz));
    return Set(*hz, Rounded(khz * 1000));
}

uint32_t CKvtAPI::ModulatorGetRFMax(uint32_t* hz) const {
    double khz = 0;
    if (Modulator() != nullptr) KVT_TRY(Modulator()->GetRFMax(&khz));
    return Set(*hz, Rounded(khz * 1000));
}

uint32_t CKvtAPI::ModulatorSetIF(uint32_t hz) {
    if (CheckDevice() && !IsFirstModulator()) return KVT_UNSUPPORTED;
    return ChangeClocks([hz] { return gc_Modulator.SetIF(hz / 1000.0); });
}

uint32_t CKvtAPI::ModulatorGetIF(uint32_t* hz) const {
    KVT_TRY(Answer(hz, 0));
    double khz = 0;
    KVT_TRY(IsFirstModulator() ? gc_Modulator.GetIF(&khz) : KVT_UNSUPPORTED);
    return Set(*hz, Rounded(khz * 1000));
}

uint32_t CKvtAPI::WriteNoiseLevels(uint32_t signal, uint32_t noise) {
    if (IsSecondGeneration()) return gc_Modulator2.AWGN_SetSignalNoise(signal, noise);
    KVT_TRY(gc_Modulator.AWGN_SetSignal(signal));
    return gc_Modulator.AWGN_SetNoise(noise);
}

uint32_t CKvtAPI::AWGN_Set_CN(double& cn, double& bandwidth) {
    double kbaud = 0;
    KVT_TRY(IsSecondGeneration() ? gc_Modulator2.GetSymRate(&kbaud) : gc_Modulator.GetSymRate(&kbaud));
    const double mbaud = kbaud / 1000;
    bandwidth = bandwidth >= 0.1 ? std::min(bandwidth, 0.8 * 2 * mbaud) : 0.1;
    gc_AWGN.SetCN(cn, Waveform(broadcastType_) == KVT_BC_ATSC ? mbaud : 2 * mbaud, bandwidth);
    savedLevels.signal = gc_AWGN.GetSignalLevel();
    savedLevels.noise = gc_AWGN.GetNoiseLevel();
    return AWGN_ON_OFF(true);
}

uint32_t CKvtAPI::AWGN_ON_OFF(bool on) {
    return on ? WriteNoiseLevels(savedLevels.signal, savedLevels.noise) : WriteNoiseLevels(kFullSignal, 0);
}
