#include "kvt2api/modulator/standard_rates.h"

#include <iterator>

#include "kvt2api/include/kvt_types.h"
#include "kvt2api/modulator/modulator_codes.h"

namespace strevan {

std::optional<double> ConvolutionalRate(uint32_t code) {
    constexpr double kRates[] = {1.0 / 2, 2.0 / 3, 3.0 / 4, 5.0 / 6, 7.0 / 8};
    return code < std::size(kRates) ? std::optional(kRates[code]) : std::nullopt;
}

// EN 302 755, table 66: the elementary period is 7/8 us over the bandwidth, or 71/131 us.
std::optional<double> OfdmSampleRate(int bandwidthMhz) {
    if (bandwidthMhz == 1) return 131'000.0 / 71;
    if ((bandwidthMhz >= 5 && bandwidthMhz <= 8) || bandwidthMhz == 10) return bandwidthMhz * 8000.0 / 7;
    return std::nullopt;
}

std::optional<double> DvbThSampleRate(double bandwidthMhz) {
    return bandwidthMhz >= 5 && bandwidthMhz < 9 ? OfdmSampleRate(static_cast<int>(bandwidthMhz))
                                                 : std::nullopt;
}

// ARIB STD-B31: 512/63 MHz in a 6 MHz channel.
double IsdbSampleRate(double bandwidthMhz) {
    const double channel = bandwidthMhz == 6 || bandwidthMhz == 7 ? bandwidthMhz : 8;
    return 512'000 * channel / (63 * 6);
}

uint32_t DvbThBitRate(double bandwidthMhz, DVB_TH_Mode_u mode, double* kbps) {
    constexpr double kDataCarriers = 1512.0 / 2048;
    const auto sampleRate = DvbThSampleRate(bandwidthMhz);
    const auto codeRate = ConvolutionalRate(mode.bf3_CodeRate);
    if (!sampleRate) return ModulatorCode::BitRateBandwidth;
    if (mode.bf2_Constellation > KVT_DVB_TH_64QAM) return ModulatorCode::BitRateConstellation;
    if (!codeRate) return ModulatorCode::BitRateCodeRate;
    const double usefulTime = 32.0 / (32 + (1 << mode.bf2_GuardInt));
    const int bitsPerCarrier = 2 * (mode.bf2_Constellation + 1);
    return Set(*kbps,
               *sampleRate * usefulTime * kDataCarriers * bitsPerCarrier * *codeRate * kReedSolomonPayload);
}

uint32_t DtmbBitRate(DTMB_Mode_u mode, double* kbps) {
    // GB 20600 at code rate 0.8, by frame header and constellation.
    constexpr double kRates[3][5] = {{5414, 10'829, 21'658, 27'072, 32'486},
                                     {5198, 10'396, 20'791, 25'989, 31'187},
                                     {4813, 9626, 19'251, 24'064, 28'877}};
    if (mode.bf2_FrameHeader > 2 || mode.bf3_Constellation > 4 || mode.bf2_CodeRate > 2)
        return ModulatorCode::NoBitRate;
    return Set(*kbps, kRates[mode.bf2_FrameHeader][mode.bf3_Constellation] * (mode.bf2_CodeRate + 2) / 4);
}

std::optional<double> DvbCBitsPerSymbol(uint32_t constellation) {
    return constellation <= KVT_DVB_C_256QAM ? std::optional((4 + constellation) * kReedSolomonPayload)
                                             : std::nullopt;
}

std::optional<QamBRates> QamBRatesOf(uint32_t modeWord) {
    switch (modeWord & 0xF) {
        case KVT_QAM_B_64QAM: return QamBRates{5056.941, 26'970.352};
        case KVT_QAM_B_256QAM: return QamBRates{5360.537, 38'810.701};
        default: return std::nullopt;
    }
}

}  // namespace strevan
