// The Si2176 tuner of the older US board.
#pragma once

#include "kvt2api/receiver/us_tuner.h"

namespace strevan {

// It also prints a line for each step that fails.
class Si2176Context final : public UsTuner {
public:
    Si2176Context();

    // Takes every step whatever became of the ones before, and returns the first failure.
    uint32_t BringUp() override;
    uint32_t DtvSetup(TunerModulation modulation, int bandwidthMhz) override;
    uint32_t Tune(uint32_t khz) override;
    uint32_t GetLevel(int32_t* dbm) override;
    double IfMHz() const override;

    // Sends the value that the settings hold.
    uint32_t SetPropertyByCode(uint16_t number);

private:
    struct Group;

    void SetDefaults();
    uint32_t Init();
    uint32_t Configure(const Group& group);

    CommandChannel channel_;
    TunerProperties settings_;
    TunerPartInfo part_{};
    uint32_t khz_ = 0;
};

}  // namespace strevan
