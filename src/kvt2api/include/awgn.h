// Turns a carrier-to-noise ratio into the two levels of the modulators' noise generator.
#pragma once

#include "kvt_types.h"

class KVT_API CAwgn {
public:
    void SetPreset(KVT_BroadcastType_e type, uint16_t boardType);
    // The signal's sample rate and the noise bandwidth are in one unit.
    void SetCN(double cnDb, double signalRate, double noiseBandwidth);

    int32_t GetSignalLevel() const { return signalLevel_; }
    int32_t GetNoiseLevel() const { return noiseLevel_; }

private:
    double signalFullScale_ = 0;
    double noiseFullScale_ = 0;
    int32_t signalLevel_ = 0;
    int32_t noiseLevel_ = 0;
};

extern KVT_API CAwgn gc_AWGN;
