// The 8VSB/QAM demodulator: byte registers at 16-bit numbers, and the gate to its tuner.
#pragma once

#include <random>

#include "software_board/receiver/demodulator_model.h"
#include "software_board/receiver/tuner_model.h"

namespace strevan {

class VsbQamModel final : public I2cChip, public DemodulatorModel {
public:
    explicit VsbQamModel(TunerModel& tuner) : tuner_(tuner) {}

    void Reset() override;
    LoopedStream* Stream() override;

    bool Answers() const override { return true; }
    void Receive(ByteSpan bytes) override;
    uint8_t Send(size_t index) override;

    // I in bits 0 to 9 and Q in bits 16 to 25, with the carrier's noise on both.
    uint32_t NextPoint();

private:
    uint32_t Stored(uint16_t first, int size) const;
    // The carrier that the settings fit, however weak it is.
    Carrier* Acquired();
    void Measure();
    void Store(uint16_t first, int size, uint32_t value);

    TunerModel& tuner_;
    std::map<uint16_t, uint8_t> registers_;
    uint16_t selected_ = 0;
    std::minstd_rand random_;
};

}  // namespace strevan
