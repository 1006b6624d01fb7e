#include "kvt2api/include/eeprom.h"

#include <array>

#include "kvt2api/driver/result.h"
#include "platform/clock.h"

using namespace strevan;
using std::chrono::milliseconds;

namespace {

constexpr uint16_t kControlRegister = 4;

constexpr uint8_t kWrite = 0x02;
constexpr uint8_t kRead = 0x03;
constexpr uint8_t kReadStatus = 0x05;
constexpr uint8_t kWriteEnable = 0x06;

constexpr uint32_t kAbsent = 0x50111007;
constexpr uint32_t kBridgeBusy = 0x50211004;
constexpr uint32_t kBusyDuringErase = 0xA2611000;

constexpr int kIdlePolls = 100;
constexpr int kErasePolls = 10;
constexpr uint8_t kUsualAddressWidth = 2;

}  // namespace

uint32_t CEEPROM::Init() {
    EEPROM_Control_u control{};
    KVT_TRY(WaitIdle(&control));
    if (!control.bf1_Present) return kAbsent;
    return Set(addressWidth_, control.bf2_AddressWidth != 0 ? control.bf2_AddressWidth : kUsualAddressWidth);
}

uint32_t CEEPROM::WaitIdle(EEPROM_Control_u* control) {
    for (int poll = 0; poll < kIdlePolls; ++poll) {
        KVT_TRY(pci_->Net2282Bar0Read(kControlRegister, &control->u4_Value));
        if (!control->bf1_Busy) return KVT_OK;
        SleepFor(milliseconds(1));
    }
    return kBridgeBusy;
}

uint32_t CEEPROM::Off() {
    EEPROM_Control_u control{};
    KVT_TRY(WaitIdle(&control));
    return pci_->Net2282Bar0Write(kControlRegister, 0);
}

uint32_t CEEPROM::WriteByte(uint8_t byte) {
    EEPROM_Control_u control{};
    KVT_TRY(WaitIdle(&control));
    control.bf8_WriteData = byte;
    control.bf1_StartWrite = 1;
    control.bf1_ChipSelect = 1;
    return pci_->Net2282Bar0Write(kControlRegister, control.u4_Value);
}

uint32_t CEEPROM::ReadByte(uint8_t* byte) {
    EEPROM_Control_u control{};
    KVT_TRY(WaitIdle(&control));
    control.bf1_StartRead = 1;
    control.bf1_ChipSelect = 1;
    KVT_TRY(pci_->Net2282Bar0Write(kControlRegister, control.u4_Value));
    KVT_TRY(WaitIdle(&control));
    return Set(*byte, control.bf8_ReadData);
}

// A command that failed half-way has left chip select asserted, and would take these bytes as its data.
uint32_t CEEPROM::StartCommand(uint8_t command) {
    EEPROM_Control_u control{};
    KVT_TRY(WaitIdle(&control));
    if (control.bf1_ChipSelect) KVT_TRY(Off());
    return WriteByte(command);
}

uint32_t CEEPROM::StartCommand(uint8_t command, uint32_t address) {
    KVT_TRY(StartCommand(command));
    for (int byte = addressWidth_ - 1; byte >= 0; --byte) {
        KVT_TRY(WriteByte(address >> (8 * byte)));
    }
    return KVT_OK;
}

uint32_t CEEPROM::ReadStatus(EEPROM_Status_u* status) {
    KVT_TRY(StartCommand(kReadStatus));
    KVT_TRY(ReadByte(&status->u1_Value));
    return Off();
}

bool CEEPROM::AwaitReady(int polls, int pauseMs) {
    for (int poll = 0; poll < polls; ++poll) {
        EEPROM_Status_u status{};
        if (ReadStatus(&status) == KVT_OK && !status.bf1_nRDY) return true;
        SleepFor(milliseconds(pauseMs));
    }
    return false;
}

uint32_t CEEPROM::ReadData(uint32_t address, uint32_t length, uint8_t* buffer) {
    KVT_TRY(StartCommand(kRead, address));
    for (uint32_t i = 0; i < length; ++i) {
        KVT_TRY(ReadByte(buffer + i));
    }
    return Off();
}

uint32_t CEEPROM::WriteData(uint32_t address, uint32_t length, const uint8_t* buffer) {
    KVT_TRY(StartCommand(kWriteEnable));
    KVT_TRY(Off());
    KVT_TRY(StartCommand(kWrite, address));
    for (uint32_t i = 0; i < length; ++i) {
        KVT_TRY(WriteByte(buffer[i]));
    }
    return Off();
}

uint32_t CEEPROM::EraseSector(uint32_t address) {
    std::array<uint8_t, PAGE_BYTES> erased{};
    erased.fill(0xFF);
    const uint32_t start = address - address % SECTOR_BYTES;
    for (uint32_t offset = 0; offset < SECTOR_BYTES; offset += PAGE_BYTES) {
        if (!AwaitReady(kErasePolls, 1)) return kBusyDuringErase;
        KVT_TRY(WriteData(start + offset, PAGE_BYTES, erased.data()));
    }
    return KVT_OK;
}
