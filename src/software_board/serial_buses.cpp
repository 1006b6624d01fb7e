/*
 * Turns writes to the control registers of the two masters into calls to the attached chips. An
 * SPI transfer runs whole within the write that starts it. An I2C transfer takes several control
 * words: Start looks up the chip, written bytes gather in written_, and EndTransfer hands them
 * over together at a stop, at the next start or when the bus is disabled. Reads fetch one byte per
 * control word, and the status register tells of the last step.
 */
#include "software_board/serial_buses.h"

namespace strevan {
namespace {

constexpr uint32_t kSpiDataHigh = 0x30;
constexpr uint32_t kSpiControl = 0x34;
constexpr uint32_t kSpiAddress = 0x38;
constexpr uint32_t kSpiData = 0x3C;
constexpr uint32_t kSpiWrite = 1u << 28;
constexpr uint32_t kSpiMsbFirst = 1u << 29;
constexpr uint32_t kSpiStart = 1u << 30;
constexpr uint32_t kSpiBusy = 1u << 31;

constexpr uint32_t kI2cControl = 0x40;
constexpr uint32_t kI2cEnable = 1u << 16;
constexpr uint32_t kI2cRefuseByte = 1u << 19;
constexpr uint32_t kI2cWrite = 1u << 20;
constexpr uint32_t kI2cRead = 1u << 21;
constexpr uint32_t kI2cStop = 1u << 22;
constexpr uint32_t kI2cStart = 1u << 23;
constexpr uint32_t kI2cStatus = 0x44;
constexpr uint32_t kI2cBusBusy = 1u << 14;
constexpr uint32_t kI2cNotAcknowledged = 1u << 15;
constexpr uint8_t kReadAddress = 1;

uint64_t LowBits(uint64_t value, unsigned count) {
    // Shifting by 64 is undefined, so a full width passes unchanged.
    return count < 64 ? value & ((uint64_t{1} << count) - 1) : value;
}

}  // namespace

SpiBus::SpiBus(RegisterFile& registers) : registers_(registers) {
    // The handler holds the address of this object, so the bus must not move and must outlive the
    // use of the registers.
    registers.OnWrite(kSpiControl, [this](uint32_t word) { Control(word); });
}

void SpiBus::Control(uint32_t word) {
    // With the start and busy bits cleared, a driver that polls for the end finds it at once.
    registers_.Store(kSpiControl, word & ~(kSpiStart | kSpiBusy));
    if ((word & kSpiStart) == 0) return;

    SpiTransfer transfer{
        .device = static_cast<uint8_t>(word >> 24 & 0xF),
        .write = (word & kSpiWrite) != 0,
        .msbFirst = (word & kSpiMsbFirst) != 0,
        .clockDivide = static_cast<uint8_t>(word),
        .addressBits = static_cast<uint8_t>(word >> 8),
        .dataBits = static_cast<uint8_t>(word >> 16),
    };
    transfer.address = LowBits(registers_.Stored(kSpiAddress), transfer.addressBits);
    if (transfer.write) {
        transfer.data = LowBits(uint64_t{registers_.Stored(kSpiDataHigh)} << 32 | registers_.Stored(kSpiData),
                                transfer.dataBits);
    }
    // The watcher also hears of transfers to a device without a chip.
    if (watcher_) watcher_(transfer);

    const auto chip = chips_.find(transfer.device);
    const bool attached = chip != chips_.end() && chip->second != nullptr;
    // A write calls Exchange too, but its result is dropped. Without a chip a read of 8 bits gives
    // 0xFF.
    const uint64_t reply =
        LowBits(attached ? chip->second->Exchange(transfer) : ~uint64_t{0}, transfer.dataBits);
    if (transfer.write) return;
    registers_.Store(kSpiData, static_cast<uint32_t>(reply));
    registers_.Store(kSpiDataHigh, reply >> 32);
}

I2cBus::I2cBus(RegisterFile& registers) {
    registers.OnWrite(kI2cControl, [this](uint32_t word) { Control(word); });
    registers.OnRead(kI2cStatus, [this] {
        return received_ | (busy_ ? kI2cBusBusy : 0) | (acknowledged_ ? 0 : kI2cNotAcknowledged);
    });
}

void I2cBus::Silence(uint8_t address, bool silent) {
    if (silent) {
        silent_.insert(address);
    } else {
        silent_.erase(address);
    }
}

void I2cBus::Control(uint32_t word) {
    const auto byte = static_cast<uint8_t>(word >> 24);
    // Enable and stop are tested first, so a word with both the stop and the start bit ends the
    // transfer and opens none.
    if ((word & kI2cEnable) == 0 || (word & kI2cStop) != 0) {
        EndTransfer();
        acknowledged_ = false;
    } else if (word & kI2cStart) {
        Start(byte);
    } else if (word & kI2cWrite) {
        // A transfer that was opened for reading takes no written bytes.
        acknowledged_ = chip_ && (address_ & kReadAddress) == 0;
        if (acknowledged_) written_.push_back(byte);
    } else if (word & kI2cRead) {
        received_ = chip_ && (address_ & kReadAddress) != 0 ? chip_->Send(bytesRead_++) : 0xFF;
        // For a read the status shows the master's own answer, which is a refusal when
        // kI2cRefuseByte is set.
        acknowledged_ = (word & kI2cRefuseByte) == 0;
    }
}

void I2cBus::Start(uint8_t address) {
    // A repeated start must deliver the earlier bytes first: they may select the register to be
    // read, or open the gate that lets the next chip answer.
    EndTransfer();
    busy_ = true;
    address_ = address;
    // Chips are attached under the write address, so 0xC9 looks for 0xC8.
    const auto chip = chips_.find(address & ~kReadAddress);
    acknowledged_ = chip != chips_.end() && !silent_.contains(chip->first) && chip->second->Answers();
    if (acknowledged_) chip_ = chip->second;
}

void I2cBus::EndTransfer() {
    // A transfer that carried no bytes after its address does not reach the chip or the watcher.
    if (chip_ && !written_.empty()) {
        if (watcher_) watcher_(address_, written_);
        chip_->Receive(written_);
    }
    chip_.reset();
    written_.clear();
    bytesRead_ = 0;
    busy_ = false;
}

}  // namespace strevan
