// What the VSB/QAM driver needs of either tuner. The demodulator's gate must be open for every call.
#pragma once

#include "kvt2api/receiver/tuner_commands.h"

namespace strevan {

// Every operation returns 0 or an SiError.
class UsTuner {
public:
    virtual uint32_t BringUp() = 0;
    virtual uint32_t DtvSetup(TunerModulation modulation, int bandwidthMhz) = 0;
    virtual uint32_t Tune(uint32_t khz) = 0;
    virtual uint32_t GetLevel(int32_t* dbm) = 0;
    virtual double IfMHz() const = 0;

protected:
    ~UsTuner() = default;
};

}  // namespace strevan
