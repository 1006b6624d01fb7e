// The Si2176 or Si2177 tuner, which is on the bus only while its demodulator's gate is open.
#pragma once

#include "software_board/receiver/air.h"
#include "software_board/receiver/command_chip.h"

namespace strevan {

class TunerModel final : public CommandChip {
public:
    enum class Part : uint8_t { Si2176 = 76, Si2177 = 77 };

    TunerModel(Part part, const std::vector<CarrierDescription>& carriers) : part_(part), air_(carriers) {}

    void Reset();
    void SetGate(bool open) { gateOpen_ = open; }
    bool Answers() const override { return gateOpen_; }

    // What comes out at the IF, or null.
    Carrier* Tuned() { return digital_ ? air_.At(hz_) : nullptr; }
    // The fields of the DTV mode property.
    int BandwidthMhz() const { return dtvMode_ & 0xF; }
    int Modulation() const { return dtvMode_ >> 4 & 0xF; }
    bool Inverts() const { return dtvMode_ >> 8 & 1; }

private:
    Reply Execute(const Bytes& command) override;
    Reply Run(const Bytes& command);
    uint8_t Interrupts() const override;

    const Part part_;
    Air air_;
    bool gateOpen_ = false;
    State state_ = State::Reset;
    uint16_t dtvMode_ = 0;
    uint32_t hz_ = 0;
    bool digital_ = false;
};

}  // namespace strevan
