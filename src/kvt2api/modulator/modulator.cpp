// The first-generation modulator: start-up, levels and the settings of each standard.
#include "kvt2api/include/modulator.h"

#include <optional>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/modulator/fpga_image.h"
#include "kvt2api/modulator/modulator_codes.h"
#include "kvt2api/modulator/standard_rates.h"
#include "kvt2api/modulator/type_table.h"
#include "kvt2api/rf_modules/module_commands.h"

using namespace strevan;

namespace {

// The optional fields tell "leave as it is" from a real zero: T-DMB writes mode 0, while CW writes
// no mode.
struct TypeSettings {
    KVT_BroadcastType_e type;
    std::optional<int16_t> ifLevel;
    std::optional<uint16_t> firstMode;
    // In 0.1 dB; for DVB-T and DVB-H in an 8 MHz channel.
    int16_t levelOffset;
};

constexpr TypeSettings kTypeSettings[] = {
    {KVT_BC_CW, -200, {}, 0},       {KVT_BC_DVB_T, -193, 0xC00, -10}, {KVT_BC_DVB_H, -193, 0xD00, 20},
    {KVT_BC_DVB_C, {}, 2, 13},      {KVT_BC_ATSC, -210, {}, 10},      {KVT_BC_QAM_B, {}, 0x32, 4},
    {KVT_BC_ISDB_T, -202, 0xC0, 2}, {KVT_BC_T_DMB, {}, 0, 37},        {KVT_BC_DTMB, -188, 2, -12},
    {KVT_BC_CMMB, {}, {}, 30},
};

constexpr double kDefaultRfKhz = 474'000;
constexpr double kDefaultIfKhz = 34'000;
constexpr double kHighIfKhz = 44'000;
constexpr ModulatorControl_u kResetsReleased{0x10};
constexpr uint8_t kMhPidClockDivide = 8;

bool HasChannelWidths(KVT_BroadcastType_e type) {
    return type == KVT_BC_DVB_T || type == KVT_BC_DVB_H;
}

// The type must have a row in kTypeSettings, since the result of FindType() is used directly;
// Init() gets here only after TakeTypeSettings() has found one. DVB-T at 7 MHz gives -10 + 3 = -7.
int16_t LevelOffset(KVT_BroadcastType_e type, double bandwidthMhz) {
    const int narrowChannel = HasChannelWidths(type) && bandwidthMhz != 8 ? 3 : 0;
    return static_cast<int16_t>(FindType(kTypeSettings, type)->levelOffset + narrowChannel);
}

}  // namespace

// The image is read before the board is touched, so a missing file leaves the running one in
// place. type_ changes only once the new image has reported that it is loaded.
uint32_t CModulator::SetBcType(KVT_BroadcastType_e type) {
    Bytes image;
    KVT_TRY(ReadFpgaImage(*pci_, type, &image));
    // A new image starts with the pump's mode register cleared.
    uint32_t pumpMode = 0;
    KVT_TRY(pci_->KorvatBar0Read(strevan::Register::PumpMode, &pumpMode));
    KVT_TRY(pci_->JtagInit());
    KVT_TRY(SendFpgaImage(*pci_, image));
    KVT_TRY(AwaitRegister(*pci_, strevan::Register::ImageDone, [](uint32_t done) { return done == 1; }));
    KVT_TRY(pci_->JtagRun());
    type_ = type;
    return pci_->KorvatBar0Write(strevan::Register::PumpMode, pumpMode);
}

// With loadImage false the settings are taken over from a board that is already running.
uint32_t CModulator::Init(KVT_BroadcastType_e type, bool loadImage) {
    constexpr int kUpConverterAttempts = 3;
    if (type < KVT_BC_NONE || type > KVT_BC_HD_RADIO) return KVT_BAD_ARGUMENT;
    for (int attempt = 0;; ++attempt) {
        // The whole start-up is repeated before each new ask for the up-converter. After three
        // failed asks a fourth start-up ends in KVT_OK, without the synthesizers.
        KVT_TRY(InitFpgaAndDds(type, loadImage));
        // Without an up-converter the board still gives its IF.
        if (attempt == kUpConverterAttempts) return KVT_OK;
        if (upConv_->GetID(&upConvId_, Query(UpConvCommand::Id)) == KVT_OK) break;
    }
    KVT_TRY(fixedSynthesizer_->Init(useUpConv_, loKhz_, loadImage));
    KVT_TRY(rfSynthesizer_->Init(useUpConv_, loadImage));
    // A running up-converter keeps its level and frequency.
    if (!loadImage) return KVT_OK;
    // The offset must precede the tuning, which makes the module apply it.
    KVT_TRY(SetLevelOffset(LevelOffset(type, bandwidthMhz_)));
    return TuneUpConverter();
}

uint32_t CModulator::InitFpgaAndDds(KVT_BroadcastType_e type, bool loadImage) {
    if (loadImage) {
        KVT_TRY(SetBcType(type));
        rfKhz_ = kDefaultRfKhz;
    } else {
        // If the module is absent the RF stays unknown, and Init() finds that out.
        ReadRfFromUpConverter();
    }
    KVT_TRY(SetControl(kResetsReleased));
    KVT_TRY(TakeTypeSettings(type, loadImage));
    KVT_ModulatorID_u id{};
    KVT_TRY(GetID(&id));
    // Set before Init() passes it to the fixed synthesizer.
    loKhz_ = 1'056'000;
    ifKhz_ = kDefaultIfKhz;
    useUpConv_ = true;
    KVT_TRY(sampleClock_->Init(loadImage));
    return loadImage ? ifConverter_->Init() : KVT_OK;
}

uint32_t CModulator::TakeTypeSettings(KVT_BroadcastType_e type, bool loadImage) {
    const TypeSettings* settings = FindType(kTypeSettings, type);
    if (settings == nullptr) return ModulatorCode::NoSettings;
    UseDefaultRates(type);
    // Without a level in the table, the present one stays.
    ifLevel_ = settings->ifLevel.value_or(ifLevel_);
    if (type == KVT_BC_ISDB_T) {
        bool isMode2 = false;
        KVT_TRY(ReadIsIsdbMode2(&isMode2));
        // Replaces the table's -202, which holds for the other ISDB-T modes.
        if (isMode2) ifLevel_ = -172;
    }
    // Only DVB-T and DVB-H have a bandwidth to recover from the board; nothing is written on this
    // path.
    if (!loadImage) {
        if (!HasChannelWidths(type)) return KVT_OK;
        uint32_t bandwidth = 0;
        KVT_TRY(pci_->KorvatBar0Read(strevan::Register::ConvertedRate, &bandwidth));
        return Set(bandwidthMhz_, bandwidth);
    }
    if (settings->firstMode) KVT_TRY(Write(kMode, *settings->firstMode));
    return type == KVT_BC_CW || HasChannelWidths(type) ? Write(kCwLevel, 0) : KVT_OK;
}

uint32_t CModulator::GetID(KVT_ModulatorID_u* id) {
    // Cleared first, so a failed read or an unknown family leaves no stale type.
    type_ = KVT_BC_NONE;
    KVT_TRY(Read(kId, &id->u2_Value));
    // Family 5 with type 3 gives 3, and family 6 with type 3 gives 4.
    if ((id->bf4_Family == 5 || id->bf4_Family == 6) && id->bf4_Type != 0)
        Set(type_, id->bf4_Family + id->bf4_Type - 5);
    return KVT_OK;
}

uint32_t CModulator::Write(uint8_t reg, uint16_t value) {
    KVT_TRY(WriteAndPause(reg, value));
    // These two mode values bring the QAM-B offset of 4 with them; it takes effect at the next
    // tuning.
    const bool isQamBMode = reg == kMode && (value == 0x32 || value == 0x34);
    return isQamBMode ? SetLevelOffset(LevelOffset(KVT_BC_QAM_B, bandwidthMhz_)) : KVT_OK;
}

// Stores a value even when the read fails, so callers must check the result before using it.
uint32_t CModulator::Read(uint8_t reg, uint16_t* value) {
    uint32_t word = 0;
    const uint32_t result = ReadRegister(reg, &word);
    *value = word;
    return result;
}

uint32_t CModulator::SetLevelOffset(int16_t offset) {
    return upConv_->SetOffSetOutLevel(offset, UpConvCommand::LevelOffset);
}

// Also makes the module apply a new level offset.
uint32_t CModulator::TuneUpConverter() {
    // Fractions of a kHz are dropped: 474000.6 kHz tunes to 474,000,000 Hz.
    return upConv_->SetFreq(Truncated(rfKhz_) * 1000, UpConvCommand::Frequency);
}

uint32_t CModulator::ReadRfFromUpConverter() {
    uint32_t hz = 0;
    KVT_TRY(upConv_->GetFreq(&hz, Query(UpConvCommand::Frequency)));
    return Set(rfKhz_, hz / 1000.0);
}

// A refused frequency leaves the stored one unchanged. Without the up-converter the value is only
// remembered.
uint32_t CModulator::SetRF(double khz) {
    if (!IsValidRf(khz)) return ModulatorCode::RfOutOfRange;
    rfKhz_ = khz;
    return useUpConv_ ? TuneUpConverter() : KVT_OK;
}

uint32_t CModulator::GetRF(double* khz) {
    // Asks the module only while the stored frequency is not a valid one, as after a start without
    // an image.
    if (!IsValidRf(rfKhz_)) KVT_TRY(ReadRfFromUpConverter());
    return Set(*khz, rfKhz_);
}

uint32_t CModulator::SetBandWidth(double mhz) {
    // Here a cable channel's width sets only the symbol rate, and only once the modulator has answered.
    if (type_ == KVT_BC_DVB_C) {
        uint32_t constellation = 0;
        KVT_TRY(ReadMode(&constellation));
        return Set(symbolRateKbaud_, mhz / kDvbCRollOff * 1000);
    }
    KVT_TRY(CModulatorBase::SetBandWidth(mhz));
    if (!IsDvbTh()) return KVT_OK;
    // The offset depends on the width, so DVB-H goes from 20 at 8 MHz to 23 at others, and the
    // tuning below applies it.
    KVT_TRY(SetLevelOffset(LevelOffset(type_, mhz)));
    return TuneUpConverter();
}

uint32_t CModulator::GetSymRate(double* kbaud) {
    return type_ == KVT_BC_NONE || type_ == KVT_BC_CW ? Set(*kbaud, 2500) : CModulatorBase::GetSymRate(kbaud);
}

uint32_t CModulator::DVB_TH_SetMode(DVB_TH_Mode_u mode) {
    return IsDvbTh() ? WriteMode(mode.u2_Value) : ModulatorCode::WrongStandard;
}

uint32_t CModulator::DVB_C_SetConst(KVT_DVB_C_Constel_e constellation) {
    constexpr int16_t kOffsets[] = {8, 13, 13, 13, 14};
    const auto code = static_cast<size_t>(constellation);
    KVT_TRY(Write(kMode, constellation));
    // A code beyond the table takes the first offset, 8.
    KVT_TRY(SetLevelOffset(kOffsets[code < std::size(kOffsets) ? code : 0]));
    return TuneUpConverter();
}

// frameHeader indexes the table directly and must be 0 to 3.
uint32_t CModulator::SetDtmbLevel(uint32_t frameHeader) {
    constexpr int16_t kOffsets[] = {-8, -4, -12, -12};
    KVT_TRY(SetLevelOffset(kOffsets[frameHeader]));
    return TuneUpConverter();
}

uint32_t CModulator::ISDB_T_SetParameter(const _ISDB_Layer_Parameter_t layers[3], _ISDB_OfdmConfig_t config) {
    KVT_TRY(WriteIsdbLayers(layers, config));
    // In 0.1 dB: mode 2 gets -2.8 dB, the others the table's 0.2 dB.
    KVT_TRY(SetLevelOffset(config.u1_Mode == 2 ? -28 : 2));
    return TuneUpConverter();
}

uint32_t CModulator::ATSC_MH_SetMH_PID(uint16_t pid) {
    KVT_TRY(WriteRegister(kMode, pid, kMhPidClockDivide));
    uint32_t readBack = 0;
    // Only the success of the read counts; the value is not compared with the PID.
    return ReadRegister(kMode, &readBack, kMhPidClockDivide);
}

uint16_t CModulator::CW_GetLevelCtrl_20dBm() const {
    // An exact comparison works because the IF is set from these same constants.
    return ifKhz_ == kHighIfKhz ? 0x57B : 0x540;
}

uint32_t CModulator::CW_SetLevel_20dBm() {
    if (type_ != KVT_BC_CW) return ModulatorCode::WrongStandard;
    // The level is written before the IF is judged, so UnsupportedIf comes back with 0x540 already
    // in the register.
    KVT_TRY(Write(kCwLevel, CW_GetLevelCtrl_20dBm()));
    return ifKhz_ == kDefaultIfKhz || ifKhz_ == kHighIfKhz ? KVT_OK : ModulatorCode::UnsupportedIf;
}
