// The Si2177 tuner of the newer US board and of the EU board.
#pragma once

#include "kvt2api/receiver/us_tuner.h"

namespace strevan {

// A property goes to the chip only when its value changes.
class Si2177Context final : public UsTuner {
public:
    static constexpr uint8_t kAddress = 0xC6;

    Si2177Context();

    uint32_t Init();
    // Sends the configured value.
    uint32_t WriteProperty(uint16_t number);
    uint32_t TuneAndWait(TunerMode mode, uint32_t hz);
    uint32_t DtvTune(uint32_t hz, int bandwidthMhz, TunerModulation modulation, bool inverted);
    // The replies as they come, 12 and 4 bytes.
    uint32_t AtvStatus(bool acknowledge, Bytes* reply);
    uint32_t DtvStatus(bool acknowledge, Bytes* reply);

    uint32_t BringUp() override;
    uint32_t DtvSetup(TunerModulation modulation, int bandwidthMhz) override;
    uint32_t Tune(uint32_t khz) override;
    uint32_t GetLevel(int32_t* dbm) override;
    double IfMHz() const override;

private:
    void SetDefaults();
    uint32_t PowerUp();
    uint32_t AwaitFlag(uint8_t flag, int limitMs, uint32_t timeoutCode);
    uint32_t ReadStatus(ByteSpan command, size_t size, Bytes* reply);

    CommandChannel channel_;
    TunerProperties configured_;
    TunerProperties inChip_;
};

}  // namespace strevan
