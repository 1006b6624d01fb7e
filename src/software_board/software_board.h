// One board in software: it answers the driver's requests from its registers, FIFOs and chips.
#pragma once

#include <mutex>

#include "platform/board_driver.h"
#include "software_board/bridge_eeprom.h"
#include "software_board/modulator_model.h"
#include "software_board/pump_model.h"
#include "software_board/receiver/demodulator_model.h"
#include "software_board/serial_buses.h"

namespace strevan {

// The blocks claim their registers when they are built, and must not move afterwards.
struct BoardHardware {
    explicit BoardHardware(const BoardDescription& board);
    BoardHardware(const BoardHardware&) = delete;
    BoardHardware& operator=(const BoardHardware&) = delete;

    LoopedStream* SelectedInput();

    RegisterFile bridgeConfig;
    RegisterFile bridge;
    RegisterFile fpgaConfig;
    RegisterFile fpga;

    BridgeEeprom eeprom;
    SpiBus spi{fpga};
    I2cBus i2c{fpga};
    LoopedStream tsInput;
    // Null without a front end.
    std::shared_ptr<DemodulatorModel> demodulator;
    PumpModel pump;
    // On board types 1 to 3.
    std::optional<ModulatorModel> modulator;

    // Faults: a request fails when this says so. The offset is 0 for a request that has none.
    std::function<bool(BoardRequest request, uint32_t offset)> fails;
};

class SoftwareBoard {
public:
    explicit SoftwareBoard(const BoardDescription& description) : hardware_(description) {}

    std::optional<uint32_t> Request(BoardRequest request, ByteSpan input, std::span<uint8_t> output);

    // Runs `visit` on the hardware, up to date and with no request under way.
    template <class Visit>
    auto With(Visit visit) {
        const std::lock_guard lock(mutex_);
        hardware_.pump.Advance();
        return visit(hardware_);
    }

    uint32_t Register(uint32_t offset) {
        return With([offset](BoardHardware& hardware) { return hardware.fpga.Read(offset); });
    }

    // Every later request fails.
    void Unplug();

private:
    std::optional<uint32_t> SendOut(std::unique_lock<std::mutex>& lock, ByteSpan bytes);

    std::mutex mutex_;
    BoardHardware hardware_;
    bool unplugged_ = false;
    uint64_t cancellations_ = 0;
};

}  // namespace strevan
