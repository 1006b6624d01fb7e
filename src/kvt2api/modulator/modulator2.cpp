// The second-generation modulator: start-up, levels and the settings of each standard.
#include "kvt2api/include/modulator2.h"

#include <cmath>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/dvb_s2.h"
#include "kvt2api/modulator/fpga_image.h"
#include "kvt2api/modulator/modulator_codes.h"
#include "kvt2api/modulator/standard_rates.h"
#include "kvt2api/modulator/type_table.h"
#include "kvt2api/rf_modules/module_commands.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

struct TypeSettings {
    KVT_BroadcastType_e type;
    uint8_t outputScale;
    // Register 0 cannot be written, so it stands for no write.
    uint8_t firstRegister = 0;
    uint32_t firstValue = 0;
    double rfKhz = 474'000;
};

constexpr TypeSettings kTypeSettings[] = {
    {KVT_BC_CW, 255, CModulator2::kCwLevel, 0},
    {KVT_BC_DVB_S, 136, CModulator2::kMode, 0, 1'200'000},
    {KVT_BC_DVB_S2, 166, CModulator2::kMode, 0x22A, 1'200'000},
    {KVT_BC_DVB_T, 182, CModulator2::kMode, 0xC00},
    {KVT_BC_DVB_H, 255, CModulator2::kMode, 0xD00},
    {KVT_BC_DVB_C, 116, CModulator2::kMode, 2},
    {KVT_BC_ATSC, 221},
    {KVT_BC_QAM_B, 204, CModulator2::kMode, 0x32},
    {KVT_BC_ISDB_T, 198, CModulator2::kFirstLayer, 0xC0},
    {KVT_BC_T_DMB, 150, CModulator2::kMode, 0},
    {KVT_BC_DTMB, 176, CModulator2::kMode, 2},
    {KVT_BC_CMMB, 142},
    {KVT_BC_DVB_T2, 180},
    {KVT_BC_ANALOG_FM, 255, CModulator2::kDeviationTest, 0, 93'100},
    {KVT_BC_HD_RADIO, 255, CModulator2::kMode, 0, 87'900},
};

// Bits of the board's control word.
constexpr uint32_t kFpgaRuns = 1 << 0;
constexpr uint32_t kStreamRuns = 1 << 1;
constexpr uint32_t kFpgaClocked = 1 << 2;
constexpr uint32_t kKeptWhileLoading = 0x10000F0F;
constexpr uint32_t kRouteToLoader = 0x88BFB010;
constexpr uint32_t kKeptAtStart = 0x107FFFF8;

// Bits of the image loader's register.
constexpr uint32_t kStartLoad = 0x70406;
constexpr uint32_t kLoading = 1 << 17;
constexpr uint32_t kLoaded = 1 << 4;

constexpr Modulator2Control_u kAllInReset{0x400F};
constexpr uint32_t kSignalWithoutNoise = 0x40000000;

uint8_t DvbCScale(uint32_t constellation) {
    return constellation >= KVT_DVB_C_32QAM && constellation <= KVT_DVB_C_256QAM ? 116 : 109;
}

uint8_t IsdbScale(bool isMode2) {
    return isMode2 ? 140 : 198;
}

uint32_t LoadImage(CKorvatPCI& pci, Bytes& image) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        KVT_TRY(SendFpgaImage(pci, image));
        KVT_TRY(pci.KorvatBar0Write(Register::ImageLoader, kStartLoad));
        bool loaded = false;
        KVT_TRY(AwaitRegister(pci, Register::ImageLoader, [&](uint32_t status) {
            loaded = status & kLoaded;
            return (status & kLoading) == 0;
        }));
        if (loaded) return KVT_OK;
    }
    return KVT_TIMEOUT;
}

}  // namespace

uint32_t CModulator2::SetBcType(KVT_BroadcastType_e type) {
    Bytes image;
    KVT_TRY(ReadFpgaImage(*pci_, type, &image));
    uint32_t control = 0;
    KVT_TRY(pci_->KorvatBar0Read(strevan::Register::ControlWord, &control));
    KVT_TRY(pci_->KorvatBar0Write(strevan::Register::ControlWord,
                                  (control & kKeptWhileLoading) | kRouteToLoader));
    const uint32_t loaded = LoadImage(*pci_, image);
    const uint32_t restored = pci_->KorvatBar0Write(strevan::Register::ControlWord, control);
    KVT_TRY(loaded);
    KVT_TRY(restored);
    return Set(type_, type);
}

uint32_t CModulator2::Init(KVT_BroadcastType_e type) {
    if (type < KVT_BC_NONE || type > KVT_BC_HD_RADIO) return KVT_BAD_ARGUMENT;
    KVT_TRY(StartFpga(type));
    const TypeSettings* settings = FindType(kTypeSettings, type);
    if (settings == nullptr) return ModulatorCode::NoSettings;
    clockPhase_ = 0;
    stepKhz_ = 5000;
    rfKhz_ = settings->rfKhz;
    ifKhz_ = 200'000;
    rollOff_ = KVT_DVB_S2_ALPHA_0_35;
    UseDefaultRates(type);
    KVT_TRY(WriteRegister(kNoise, kSignalWithoutNoise));
    if (settings->firstRegister != 0) KVT_TRY(WriteRegister(settings->firstRegister, settings->firstValue));

    KVT_TRY(dacClock_->Init());
    KVT_TRY(ReleaseResets(type));
    KVT_TRY(dac_->Init());
    SleepFor(100ms);
    // A synthesizer that does not lock shows in the status, not in the result.
    Modulator2Status_u status{};
    for (int attempt = 0; attempt < 3 && !status.bf1_HMC829_Lock; ++attempt) {
        synthesizer_->Init();
        GetStatus(&status);
    }
    if (useUpConv_) {
        KVT_TRY(upConv_->GetID(&upConvId_, Query(UpConv2Command::Id)));
        KVT_TRY(upConv_->SetFreq(30'000'000, UpConv2Command::Frequency));
    }
    dac_->SetSpectrumInv(1);
    KVT_TRY(SetOutputScale(type));
    return Sync(true);
}

uint32_t CModulator2::StartFpga(KVT_BroadcastType_e type) {
    pci_->Korvat2SetFrameSize(0x1000000);
    synthesizer_->SoftWareReset();
    dacClock_->SoftWareReset();
    uint32_t control = 0;
    KVT_TRY(pci_->KorvatBar0Read(strevan::Register::ControlWord, &control));
    control = (control & kKeptAtStart) | kFpgaClocked;
    KVT_TRY(pci_->KorvatBar0Write(strevan::Register::ControlWord, control));
    if (!skipImageLoad_) KVT_TRY(SetBcType(type));
    SleepFor(100ms);
    KVT_TRY(pci_->KorvatBar0Write(strevan::Register::ControlWord, control | kFpgaRuns));
    KVT_TRY(SetControl(kAllInReset));
    KVT_ModulatorID_u id{};
    return GetID(&id);
}

uint32_t CModulator2::ReleaseResets(KVT_BroadcastType_e type) {
    KVT_TRY(SetControl({type == KVT_BC_CW ? uint16_t{0x8100} : uint16_t{0x0100}}));
    SleepFor(200ms);
    return KVT_OK;
}

uint32_t CModulator2::SetOutputScale(KVT_BroadcastType_e type) {
    uint32_t mode = 0;
    bool isMode2 = false;
    switch (type) {
        case KVT_BC_DVB_C: KVT_TRY(ReadMode(&mode)); return dac_->SetOutScaleFact(DvbCScale(mode));
        case KVT_BC_ISDB_T:
            KVT_TRY(ReadIsIsdbMode2(&isMode2));
            return dac_->SetOutScaleFact(IsdbScale(isMode2));
        case KVT_BC_DTMB:
            KVT_TRY(ReadMode(&mode));
            return SetDtmbLevel(DTMB_Mode_u{static_cast<uint16_t>(mode)}.bf2_FrameHeader);
        default: return dac_->SetOutScaleFact(FindType(kTypeSettings, type)->outputScale);
    }
}

uint32_t CModulator2::ReSyncModulator() {
    uint32_t control = 0;
    uint32_t mode = 0;
    uint32_t noise = 0;
    KVT_TRY(pci_->KorvatBar0Read(strevan::Register::ControlWord, &control));
    KVT_TRY(ReadMode(&mode));
    KVT_TRY(ReadRegister(kNoise, &noise));
    control = (control & ~(kFpgaRuns | kStreamRuns)) | kFpgaClocked;
    KVT_TRY(pci_->KorvatBar0Write(strevan::Register::ControlWord, control));
    KVT_TRY(pci_->KorvatBar0Write(strevan::Register::ControlWord, control | kFpgaRuns));
    KVT_TRY(SetControl(kAllInReset));
    KVT_TRY(WriteMode(mode));
    KVT_TRY(WriteRegister(kNoise, noise));
    KVT_TRY(ReleaseResets(type_));
    KVT_TRY(dac_->ReInit());
    SleepFor(100ms);
    return Sync(true);
}

uint32_t CModulator2::SyncBefore(Korvat2PCI_GPO_u control) {
    return pci_->KorvatBar0Write(strevan::Register::ControlWord, control.u4_Value & ~kStreamRuns);
}

uint32_t CModulator2::SyncAfter(Korvat2PCI_GPO_u control) {
    return pci_->KorvatBar0Write(strevan::Register::ControlWord, control.u4_Value);
}

uint32_t CModulator2::GetID(KVT_ModulatorID_u* id) {
    type_ = KVT_BC_NONE;
    uint32_t word = 0;
    KVT_TRY(ReadRegister(kIdAndStatus, &word));
    id->u2_Value = word >> 16;
    if (id->bf4_Family == 5 || id->bf4_Family == 6) Set(type_, (id->bf4_Family - 5) * 16 + id->bf4_Type);
    return KVT_OK;
}

uint32_t CModulator2::SetControl(Modulator2Control_u control) {
    control_ = control;
    return WriteRegister(kControl, control.u2_Value);
}

uint32_t CModulator2::GetControl(Modulator2Control_u* control) {
    uint32_t word = 0;
    KVT_TRY(ReadRegister(kControl, &word));
    control_.u2_Value = word;
    return Set(*control, control_);
}

uint32_t CModulator2::GetStatus(Modulator2Status_u* status) {
    uint32_t word = 0;
    const uint32_t result = ReadRegister(kIdAndStatus, &word);
    status->u2_Value = word;
    return result;
}

uint32_t CModulator2::TuneUpConverter() {
    return useUpConv_ ? upConv_->SetFreq(Rounded(rfKhz_ * 1000), UpConv2Command::Frequency) : KVT_OK;
}

uint32_t CModulator2::SetRF(double khz) {
    if (!IsValidRf(khz)) return ModulatorCode::RfOutOfRange;
    rfKhz_ = khz;
    KVT_TRY(dac_->SetFOut(Truncated((ifKhz_ - RfRemainderKhz()) * 1000)));
    return TuneUpConverter();
}

uint32_t CModulator2::GetRF(double* khz) {
    if (!IsValidRf(rfKhz_)) {
        uint32_t hz = 0;
        KVT_TRY(upConv_->GetFreq(&hz, Query(UpConv2Command::Frequency)));
        rfKhz_ = hz / 1000.0;
    }
    return Set(*khz, rfKhz_);
}

uint32_t CModulator2::SetBandWidth(double mhz) {
    if (type_ == KVT_BC_DVB_T2) {
        const bool valid = mhz == 1.7 || mhz == 5 || mhz == 6 || mhz == 7 || mhz == 8 || mhz == 10;
        return valid ? Set(bandwidthMhz_, mhz) : ModulatorCode::BadBandwidth;
    }
    if (type_ != KVT_BC_ANALOG_FM) return CModulatorBase::SetBandWidth(mhz);
    symbolRateKbaud_ = mhz * 1000;
    return Set(bandwidthMhz_, mhz);
}

uint32_t CModulator2::GetBandWidth(double* mhz) {
    constexpr double kDvbS2RollOffs[] = {1.35, 1.25, 1.2};
    switch (type_) {
        case KVT_BC_DVB_S: return Set(*mhz, symbolRateKbaud_ * kDvbSRollOff / 1000);
        case KVT_BC_DVB_S2: return Set(*mhz, symbolRateKbaud_ * kDvbS2RollOffs[rollOff_] / 1000);
        case KVT_BC_DVB_T2:
        case KVT_BC_ANALOG_FM:
        case KVT_BC_HD_RADIO: return Set(*mhz, bandwidthMhz_);
        default: return CModulatorBase::GetBandWidth(mhz);
    }
}

uint32_t CModulator2::SetSymRate(double kbaud) {
    switch (type_) {
        case KVT_BC_CW:
        case KVT_BC_HD_RADIO: return Set(symbolRateKbaud_, kbaud);
        case KVT_BC_DVB_S:
        case KVT_BC_DVB_S2: return Set(symbolRateKbaud_, std::clamp(kbaud, 1000.0, 45'000.0));
        case KVT_BC_DVB_C: return Set(symbolRateKbaud_, std::clamp(kbaud, 870.0, 7200.0));
        case KVT_BC_ANALOG_FM: return Set(symbolRateKbaud_, 4000);
        default: return ModulatorCode::SymbolRateNotSettable;
    }
}

uint32_t CModulator2::GetSymRate(double* kbaud) {
    if (type_ == KVT_BC_DVB_T2) {
        const auto rate = OfdmSampleRate(static_cast<int>(bandwidthMhz_));
        return rate ? Set(*kbaud, *rate) : ModulatorCode::SymbolRateBandwidth;
    }
    const bool stored =
        type_ == KVT_BC_CW || IsSatellite() || type_ == KVT_BC_ANALOG_FM || type_ == KVT_BC_HD_RADIO;
    return stored ? Set(*kbaud, symbolRateKbaud_) : CModulatorBase::GetSymRate(kbaud);
}

uint32_t CModulator2::GetBitRate(double* kbps) {
    switch (Waveform(type_)) {
        case KVT_BC_DVB_S: {
            uint32_t code = 0;
            KVT_TRY(ReadMode(&code));
            const auto rate = ConvolutionalRate(code);
            return rate ? Set(*kbps, *rate * 2 * symbolRateKbaud_ * kReedSolomonPayload)
                        : ModulatorCode::GetRateCode;
        }
        case KVT_BC_DVB_S2: return Set(*kbps, dvbS2Remux_->GetOutRate());
        case KVT_BC_DVB_T2: return Set(*kbps, 10'000);
        case KVT_BC_ANALOG_FM: return Set(*kbps, 16'000);
        case KVT_BC_HD_RADIO: return Set(*kbps, 0);
        // These have no stream rate, and that is no failure.
        case KVT_BC_NONE:
        case KVT_BC_CW:
        case KVT_BC_QAM_C:
        case KVT_BC_CMMB: return KVT_OK;
        default: return CModulatorBase::GetBitRate(kbps);
    }
}

uint32_t CModulator2::DVB_TH_SetMode(DVB_TH_Mode_u mode) {
    uint16_t cellId = 0;
    KVT_TRY(DVB_TH_GetCellID(&cellId));
    return WriteMode(uint32_t{cellId} << 16 | mode.u2_Value);
}

uint32_t CModulator2::DVB_TH_SetCellID(uint16_t id) {
    DVB_TH_Mode_u mode{};
    KVT_TRY(DVB_TH_GetMode(&mode));
    return WriteMode(uint32_t{id} << 16 | mode.u2_Value);
}

uint32_t CModulator2::DVB_TH_GetCellID(uint16_t* id) {
    if (!IsDvbTh()) return ModulatorCode::WrongStandard;
    uint32_t word = 0;
    KVT_TRY(ReadMode(&word));
    return Set(*id, word >> 16);
}

uint32_t CModulator2::DVB_C_SetConst(KVT_DVB_C_Constel_e constellation) {
    KVT_TRY(Write(kMode, constellation));
    return dac_->SetOutScaleFact(DvbCScale(constellation));
}

uint32_t CModulator2::DVB_S_GetCodeRate(KVT_DVB_S_CodeRate_e* rate) {
    uint32_t word = 0;
    KVT_TRY(ReadMode(&word));
    return Set(*rate, word);
}

uint32_t CModulator2::DVBS2_SetMode(KVT_DVB_S2_Constel_e constellation, KVT_DVB_S2_CodeRate_e rate,
                                    KVT_DVB_S2_Alpha_e rollOff, bool pilots) {
    if (type_ != KVT_BC_DVB_S2) return ModulatorCode::WrongStandard;
    if (rollOff < KVT_DVB_S2_ALPHA_0_35 || rollOff > KVT_DVB_S2_ALPHA_0_20) return KVT_BAD_ARGUMENT;
    rollOff_ = rollOff;
    const uint32_t bitsPerSymbol = constellation + 2U;
    return WriteMode((bitsPerSymbol & 7) | (rate & 0xF) << 3 | (pilots ? 0x80 : 0) | (2 - rollOff) << 8);
}

uint32_t CModulator2::SetDtmbLevel(uint32_t frameHeader) {
    constexpr uint8_t kScales[] = {176, 184, 168, 168};
    return dac_->SetOutScaleFact(kScales[frameHeader]);
}

uint32_t CModulator2::ISDB_T_SetParameter(const _ISDB_Layer_Parameter_t layers[3],
                                          _ISDB_OfdmConfig_t config) {
    KVT_TRY(WriteIsdbLayers(layers, config));
    return dac_->SetOutScaleFact(IsdbScale(config.u1_Mode == 2));
}

uint32_t CModulator2::ATSC_MH_SetMH_PID(uint16_t pid) {
    return WriteRegister(kMode, pid, 8);
}

uint32_t CModulator2::CW_SetLevel_20dBm() {
    return type_ == KVT_BC_CW ? Write(kCwLevel, CW_GetLevelCtrl_20dBm() * 0x10001U)
                              : ModulatorCode::WrongStandard;
}

uint32_t CModulator2::AWGN_GetSignalNoise(uint32_t* signal, uint32_t* noise) {
    uint32_t word = 0;
    KVT_TRY(ReadRegister(kNoise, &word));
    *signal = word >> 16;
    return Set(*noise, word & 0xFFFF);
}
