#include "kvt2api/include/modulator_base.h"

#include <cmath>

#include "kvt2api/bus/spi_device.h"
#include "kvt2api/modulator/modulator_codes.h"
#include "kvt2api/modulator/standard_rates.h"
#include "kvt2api/modulator/type_table.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr uint8_t kModulatorSelect = 4;
constexpr uint8_t kAddressBits = 4;
constexpr uint32_t kReadBack = 8;

struct DefaultRates {
    KVT_BroadcastType_e type;
    double bandwidthMhz;
    double symbolRate;
};

constexpr DefaultRates kDefaultRates[] = {
    {KVT_BC_CW, 1, 2500},
    {KVT_BC_DVB_S, 37.12, 27'500},
    {KVT_BC_DVB_S2, 37.125, 27'500},
    {KVT_BC_DVB_T, 8, 64'000.0 / 7},
    {KVT_BC_DVB_H, 8, 64'000.0 / 7},
    {KVT_BC_DVB_C, 7.90625, 6875},
    {KVT_BC_ATSC, 6, kAtscSymbolRate},
    {KVT_BC_QAM_B, 6, 5056.941},
    {KVT_BC_ISDB_T, 6, 512'000.0 / 63},
    {KVT_BC_T_DMB, 1.536, 2048},
    {KVT_BC_DTMB, 8, 7560},
    {KVT_BC_CMMB, 8, 10'000},
    {KVT_BC_DVB_T2, 8, 64'000.0 / 7},
    {KVT_BC_ANALOG_FM, 4, 4000},
    {KVT_BC_HD_RADIO, 0.7441875, 744.1875},
};

uint32_t IsdbLayerWord(const _ISDB_Layer_Parameter_t& layer) {
    constexpr uint32_t kUnusedLayer = 0x1FFF;
    if (layer.u1_Segments == 0) return kUnusedLayer;
    const auto code = [](uint32_t value, uint32_t first, uint32_t last) {
        return value >= first && value <= last ? value : 7;
    };
    return (layer.u1_Segments & 0xF) | code(layer.u1_Interleaving, 0, 3) << 4 |
           code(layer.u1_CodeRate, 0, 4) << 7 | code(layer.u1_Modulation, 1, 3) << 10;
}

// The modulator numbers ISDB-T's modes as DVB-T does its 2K, 8K and 4K.
uint32_t IsdbModeCode(uint8_t mode) {
    if (mode == 1) return KVT_DVB_TH_2K;
    return mode == 2 ? KVT_DVB_TH_4K : KVT_DVB_TH_8K;
}

}  // namespace

uint32_t CModulatorBase::WriteRegister(uint8_t reg, uint32_t value, uint8_t clockDivide) {
    return SpiDevice{kModulatorSelect, clockDivide}.Write(spi_, {kAddressBits, reg},
                                                          {layout_.dataBits, value});
}

uint32_t CModulatorBase::ReadRegister(uint8_t reg, uint32_t* value, uint8_t clockDivide) {
    return SpiDevice{kModulatorSelect, clockDivide}.Read(spi_, {kAddressBits, reg + kReadBack},
                                                         layout_.dataBits, value);
}

uint32_t CModulatorBase::WriteAndPause(uint8_t reg, uint32_t value) {
    const uint32_t result = WriteRegister(reg, value);
    SleepFor(10ms);
    return result;
}

uint32_t CModulatorBase::GetBcType(KVT_BroadcastType_e* type) {
    KVT_ModulatorID_u id{};
    KVT_TRY(GetID(&id));
    return Set(*type, type_);
}

void CModulatorBase::UseDefaultRates(KVT_BroadcastType_e type) {
    if (const DefaultRates* rates = FindType(kDefaultRates, type)) {
        bandwidthMhz_ = rates->bandwidthMhz;
        symbolRateKbaud_ = rates->symbolRate;
    }
}

double CModulatorBase::RfRemainderKhz() const {
    return stepKhz_ > 0 ? std::fmod(rfKhz_, stepKhz_) : 0;
}

uint32_t CModulatorBase::TakeQamBSymbolRate(uint32_t failure) {
    uint32_t mode = 0;
    KVT_TRY(ReadMode(&mode));
    const auto rates = QamBRatesOf(mode);
    return rates ? Set(symbolRateKbaud_, rates->symbolRate) : failure;
}

uint32_t CModulatorBase::SetBandWidth(double mhz) {
    switch (type_) {
        case KVT_BC_DVB_T:
        case KVT_BC_DVB_H:
            if (mhz != std::floor(mhz) || !DvbThSampleRate(mhz)) return ModulatorCode::BadBandwidth;
            break;
        case KVT_BC_DVB_C: symbolRateKbaud_ = mhz / kDvbCRollOff * 1000; break;
        case KVT_BC_QAM_B: return TakeQamBSymbolRate(ModulatorCode::BadQamBMode);
        case KVT_BC_ISDB_T: symbolRateKbaud_ = IsdbSampleRate(mhz); break;
        default: return ModulatorCode::BandwidthNotSettable;
    }
    return Set(bandwidthMhz_, mhz);
}

uint32_t CModulatorBase::GetBandWidth(double* mhz) {
    switch (Waveform(type_)) {
        case KVT_BC_DVB_T:
        case KVT_BC_DVB_H:
        case KVT_BC_ISDB_T: return Set(*mhz, bandwidthMhz_);
        case KVT_BC_DVB_C: return Set(*mhz, symbolRateKbaud_ * kDvbCRollOff / 1000);
        case KVT_BC_ATSC:
        case KVT_BC_QAM_B:
        case KVT_BC_T_DMB: return Set(*mhz, FindType(kDefaultRates, type_)->bandwidthMhz);
        default: return ModulatorCode::NoBandwidth;
    }
}

uint32_t CModulatorBase::SetSymRate(double kbaud) {
    return type_ == KVT_BC_DVB_C ? Set(symbolRateKbaud_, kbaud) : ModulatorCode::SymbolRateNotSettable;
}

uint32_t CModulatorBase::GetSymRate(double* kbaud) {
    if (IsDvbTh()) {
        const auto rate = DvbThSampleRate(bandwidthMhz_);
        return rate ? Set(*kbaud, *rate) : ModulatorCode::SymbolRateBandwidth;
    }
    const bool stored = type_ >= KVT_BC_DVB_C && type_ <= KVT_BC_CMMB_NO_MUX && type_ != KVT_BC_QAM_C;
    return stored ? Set(*kbaud, symbolRateKbaud_) : ModulatorCode::NoSymbolRate;
}

uint32_t CModulatorBase::SetBitRate(double kbps) {
    if (type_ != KVT_BC_DVB_C) return ModulatorCode::BitRateNotSettable;
    uint32_t constellation = 0;
    KVT_TRY(ReadMode(&constellation));
    const auto bits = DvbCBitsPerSymbol(constellation);
    return bits ? Set(symbolRateKbaud_, kbps / *bits) : ModulatorCode::SetRateConstellation;
}

uint32_t CModulatorBase::GetBitRate(double* kbps) {
    uint32_t mode = 0;
    switch (Waveform(type_)) {
        case KVT_BC_ATSC: return Set(*kbps, 19'392.658);
        case KVT_BC_ISDB_T: return Set(*kbps, 1536);
        case KVT_BC_T_DMB: return Set(*kbps, 2048);
        case KVT_BC_DVB_T:
        case KVT_BC_DVB_H:
            KVT_TRY(ReadMode(&mode));
            return DvbThBitRate(bandwidthMhz_, {static_cast<uint16_t>(mode)}, kbps);
        case KVT_BC_DTMB: KVT_TRY(ReadMode(&mode)); return DtmbBitRate({static_cast<uint16_t>(mode)}, kbps);
        case KVT_BC_DVB_C: {
            KVT_TRY(ReadMode(&mode));
            const auto bits = DvbCBitsPerSymbol(mode);
            return bits ? Set(*kbps, *bits * symbolRateKbaud_) : ModulatorCode::GetRateCode;
        }
        case KVT_BC_QAM_B: {
            KVT_TRY(ReadMode(&mode));
            const auto rates = QamBRatesOf(mode);
            return rates ? Set(*kbps, rates->bitRate) : ModulatorCode::BadQamBMode;
        }
        default: return ModulatorCode::NoBitRate;
    }
}

uint32_t CModulatorBase::DVB_TH_GetMode(DVB_TH_Mode_u* mode) {
    if (!IsDvbTh()) return ModulatorCode::WrongStandard;
    uint32_t word = 0;
    KVT_TRY(ReadMode(&word));
    return Set(mode->u2_Value, word);
}

uint32_t CModulatorBase::DVB_C_GetConst(KVT_DVB_C_Constel_e* constellation) {
    uint32_t word = 0;
    KVT_TRY(ReadMode(&word));
    return Set(*constellation, word);
}

uint32_t CModulatorBase::DTMB_SetMode(_t_KVT_DTMB_CONFIG config) {
    if (type_ != KVT_BC_DTMB) return ModulatorCode::WrongStandard;
    DTMB_Mode_u mode{};
    mode.bf3_Constellation = config.u4_Constellation;
    mode.bf1_Option5 = config.u4_Option5;
    mode.bf2_CodeRate = config.u4_CodeRate;
    mode.bf2_FrameHeader = config.u4_FrameHeader;
    mode.bf1_Option2 = config.u4_Option2;
    mode.bf1_Option7 = config.u4_Option7;
    mode.bf1_Option6 = config.u4_Option6;
    mode.bf5_Spare = config.u4_FrameHeader >> 11;
    if (mode.bf2_CodeRate < 2 && (mode.bf3_Constellation == 0 || mode.bf3_Constellation == 3))
        return KVT_BAD_ARGUMENT;
    KVT_TRY(SetDtmbLevel(mode.bf2_FrameHeader));
    return WriteMode(mode.u2_Value);
}

uint32_t CModulatorBase::DTMB_GetMode(DTMB_Mode_u* mode) {
    if (type_ != KVT_BC_DTMB) return ModulatorCode::WrongStandard;
    uint32_t word = 0;
    KVT_TRY(ReadMode(&word));
    return Set(mode->u2_Value, word);
}

uint32_t CModulatorBase::WriteIsdbLayers(const _ISDB_Layer_Parameter_t layers[3], _ISDB_OfdmConfig_t config) {
    const uint32_t guardCode = config.u1_GuardInterval <= 3 ? config.u1_GuardInterval : 0;
    // The two top bits of the three words carry what belongs to no layer.
    const uint32_t topBits[] = {IsdbModeCode(config.u1_Mode), guardCode, ews_ ? 0b10U : 0};
    for (int layer = 0; layer < 3; ++layer) {
        KVT_TRY(WriteRegister(layout_.firstLayerRegister + layer,
                              topBits[layer] << 14 | IsdbLayerWord(layers[layer])));
    }
    return KVT_OK;
}

uint32_t CModulatorBase::ReadIsIsdbMode2(bool* isMode2) {
    uint32_t word = 0;
    KVT_TRY(ReadRegister(layout_.firstLayerRegister, &word));
    return Set(*isMode2, (word >> 7 & 3) == IsdbModeCode(2));
}

uint32_t CModulatorBase::ISDB_T_GetMode_GetGuardInt(KVT_ISDB_T_TxMode_e* mode,
                                                    KVT_ISDB_T_GuardInt_e* guardInterval) {
    if (type_ != KVT_BC_ISDB_T) return ModulatorCode::WrongStandard;
    uint32_t word = 0;
    KVT_TRY(ReadRegister(layout_.firstLayerRegister, &word));
    Set(*mode, word >> 7 & 3);
    return Set(*guardInterval, word >> 5 & 3);
}
