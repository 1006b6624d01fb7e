#include "software_board/bridge_eeprom.h"

#include <algorithm>

#include "common/bit_writer.h"

namespace strevan {
namespace {

constexpr uint32_t kControlRegister = 4;
constexpr uint32_t kStartWrite = 1u << 16;
constexpr uint32_t kStartRead = 1u << 17;
constexpr uint32_t kChipSelect = 1u << 18;
constexpr uint32_t kPresent = 1u << 21;
constexpr uint32_t kTwoAddressBytes = 2u << 23;

enum Command : uint8_t {
    Write = 0x02,
    Read = 0x03,
    WriteDisable = 0x04,
    ReadStatus = 0x05,
    WriteEnable = 0x06
};

constexpr size_t kMemorySize = 8192;
constexpr size_t kPageSize = 32;
constexpr size_t kCommandAndAddressSize = 3;
constexpr uint8_t kErased = 0xFF;
constexpr std::chrono::milliseconds kWriteTime{2};

constexpr size_t kReceiverSerialAddress = 0x0800;
constexpr size_t kReceiverSerialSize = 16;
constexpr size_t kModulatorSerialAddress = 0x1000;
constexpr size_t kPrefixLength = 4;

}  // namespace

BridgeEeprom::BridgeEeprom(RegisterFile& bridge, const BoardDescription& board)
    : memory_(kMemorySize, kErased) {
    if (board.type <= 3) {
        BitWriter serial;
        serial.Append(board.serial.substr(0, kPrefixLength))
            .Put(32, std::stoul(board.serial.substr(kPrefixLength)));
        std::ranges::copy(serial.Data(), &memory_[kModulatorSerialAddress]);
    } else {
        std::fill_n(&memory_[kReceiverSerialAddress], kReceiverSerialSize, 0);
        std::ranges::copy(board.serial, &memory_[kReceiverSerialAddress]);
    }
    bridge.OnWrite(kControlRegister, [this](uint32_t word) { Control(word); });
    bridge.OnRead(kControlRegister, [this] {
        return kPresent | kTwoAddressBytes | (selected_ ? kChipSelect : 0) | lastRead_ << 8;
    });
}

void BridgeEeprom::Control(uint32_t word) {
    selected_ = word & kChipSelect;
    if (!selected_) {
        EndCommand();
    } else if (word & kStartWrite) {
        command_.push_back(static_cast<uint8_t>(word));
    } else if (word & kStartRead) {
        lastRead_ = ShiftOut();
    }
}

size_t BridgeEeprom::Address() const {
    return (command_[1] << 8 | command_[2]) % kMemorySize;
}

uint8_t BridgeEeprom::ShiftOut() {
    if (command_ == Bytes{ReadStatus}) return (IsBusy() ? 1 : 0) | (writeEnabled_ ? 2 : 0);
    if (IsBusy() || command_.size() != kCommandAndAddressSize || command_[0] != Read) return kErased;
    return memory_[(Address() + bytesRead_++) % kMemorySize];
}

void BridgeEeprom::EndCommand() {
    if (!command_.empty() && !IsBusy()) {
        if (command_[0] == WriteEnable) writeEnabled_ = true;
        if (command_[0] == WriteDisable) writeEnabled_ = false;
        if (command_[0] == Write && writeEnabled_ && command_.size() > kCommandAndAddressSize) {
            // A write wraps around within its page.
            const size_t page = Address() - Address() % kPageSize;
            size_t address = Address();
            for (const uint8_t byte : ByteSpan(command_).subspan(kCommandAndAddressSize)) {
                memory_[page + address++ % kPageSize] = byte;
            }
            writeEnabled_ = false;
            busyUntil_ = Now() + kWriteTime;
        }
    }
    command_.clear();
    bytesRead_ = 0;
}

}  // namespace strevan
