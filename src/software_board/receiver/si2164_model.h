// The Si2164 demodulator for DVB-T, T2, C and C2, with the pass-through to its tuner.
#pragma once

#include "platform/si2164_properties.h"
#include "software_board/receiver/demodulator_model.h"
#include "software_board/receiver/tuner_model.h"

namespace strevan {

class Si2164Model final : public CommandChip, public DemodulatorModel {
public:
    explicit Si2164Model(TunerModel& tuner) : tuner_(tuner) {}

    void Reset() override;
    LoopedStream* Stream() override;
    bool Answers() const override { return true; }

private:
    struct Selection {
        uint8_t plpId;
        uint8_t dataSlice;
    };

    Reply Execute(const Bytes& command) override;
    Reply ExecuteSystem(const Bytes& command);
    Reply Run(const Bytes& command);
    Reply RunDvbT2(const Bytes& command);
    Reply RunDvbC2(const Bytes& command);
    void PowerDown();

    // The carrier that the settings fit, and the index of its PLP that can be decoded.
    Carrier* Acquired();
    std::optional<size_t> Decoded();
    bool Demodulates(RfStandard standard);
    uint8_t Locks();
    Bytes DemodulatorStatus();
    Bytes StandardStatus(RfStandard standard);

    TunerModel& tuner_;
    State state_ = State::Reset;
    bool clockRuns_ = false;
    std::map<Si2164Property, uint16_t> properties_;
    // As they were at the last restart.
    std::map<Si2164Property, uint16_t> inForce_;
    // Nothing: the first PLP.
    std::optional<Selection> selection_;
};

}  // namespace strevan
