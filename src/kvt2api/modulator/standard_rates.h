// The symbol rates (kbaud), bandwidths (MHz) and bit rates (kbit/s) that the broadcast standards fix.
#pragma once

#include <optional>

#include "kvt2api/include/modulator_types.h"

namespace strevan {

// What is left of a stream after the Reed-Solomon bytes of DVB.
constexpr double kReedSolomonPayload = 188.0 / 204;
constexpr double kDvbCRollOff = 1.15;
constexpr double kDvbSRollOff = 1.35;
constexpr double kAtscSymbolRate = 10'762.23776;

// 1/2, 2/3, 3/4, 5/6 and 7/8 by their code.
std::optional<double> ConvolutionalRate(uint32_t code);

// The sample rate of DVB-T, DVB-H and DVB-T2 in a channel of so many whole MHz (1 stands for 1.7).
std::optional<double> OfdmSampleRate(int bandwidthMhz);
std::optional<double> DvbThSampleRate(double bandwidthMhz);
double IsdbSampleRate(double bandwidthMhz);

// Both return 0 or a modulator code.
uint32_t DvbThBitRate(double bandwidthMhz, DVB_TH_Mode_u mode, double* kbps);
uint32_t DtmbBitRate(DTMB_Mode_u mode, double* kbps);

// Payload bits in a DVB-C symbol.
std::optional<double> DvbCBitsPerSymbol(uint32_t constellation);

struct QamBRates {
    double symbolRate;
    double bitRate;
};
std::optional<QamBRates> QamBRatesOf(uint32_t modeWord);

}  // namespace strevan
