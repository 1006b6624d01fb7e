/*
 * Turns a carrier-to-noise ratio into digital levels for signal and noise whose shares of the
 * power add up to one. SetPreset() must run first, because SetCN() scales by the full-scale values
 * it stores.
 */
#include "kvt2api/include/awgn.h"

#include <cmath>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/modulator/type_table.h"

using namespace strevan;

namespace {

struct NoiseScale {
    KVT_BroadcastType_e type;
    double firstGeneration;
    double secondGeneration;
};

constexpr NoiseScale kOtherTypes{KVT_BC_NONE, 5350, 4000};
constexpr NoiseScale kNoiseScales[] = {
    {KVT_BC_DVB_S, 5350, 7500},     {KVT_BC_DVB_S2, 5350, 6100}, {KVT_BC_DVB_T, 5800, 5600},
    {KVT_BC_DVB_H, 4100, 4100},     {KVT_BC_DVB_C, 4550, 8860},  {KVT_BC_ATSC, 4700, 4600},
    {KVT_BC_QAM_B, 4500, 5000},     {KVT_BC_ISDB_T, 5200, 5100}, {KVT_BC_T_DMB, 3450, 6800},
    {KVT_BC_DTMB, 5000, 6000},      {KVT_BC_CMMB, 3700, 7200},   {KVT_BC_DVB_T2, 5350, 5700},
    {KVT_BC_ANALOG_FM, 4000, 4000},
};

// The noise filter's equivalent bandwidth over its nominal one.
constexpr double kNoiseBandwidthFactor = 1.202587128501176;

}  // namespace

void CAwgn::SetPreset(KVT_BroadcastType_e type, uint16_t boardType) {
    const NoiseScale* row = FindType(kNoiseScales, type);
    // A type without a row gets the values of kOtherTypes.
    const NoiseScale& scale = row != nullptr ? *row : kOtherTypes;
    signalFullScale_ = 16'384;
    noiseFullScale_ = boardType == 1 ? scale.firstGeneration : scale.secondGeneration;
}

void CAwgn::SetCN(double cnDb, double signalRate, double noiseBandwidth) {
    // Noise power inside the signal's band, relative to the whole noise. If this is 1 at 0 dB,
    // both shares are 0.5: the signal level is 16384 * 0.7071 = 11585, and noise at full scale
    // 5350 gets 3783.
    const double noise = signalRate / (noiseBandwidth * kNoiseBandwidthFactor);
    const double signal = std::pow(10, cnDb / 10);
    signalLevel_ = static_cast<int32_t>(Rounded(std::sqrt(signal / (signal + noise)) * signalFullScale_));
    noiseLevel_ = static_cast<int32_t>(Rounded(std::sqrt(noise / (signal + noise)) * noiseFullScale_));
}
