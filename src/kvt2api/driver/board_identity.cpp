// The serial number and the user data in a board's EEPROM.
#include <fmt/printf.h>

#include "common/bit_reader.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/eeprom.h"
#include "kvt2api/include/kvt_api.h"

using namespace strevan;

namespace {

constexpr uint32_t kReceiverSerialAddress = 0x0800;
constexpr uint32_t kUserDataAddress = 0x0C00;
constexpr uint32_t kModulatorSerialAddress = 0x1000;

constexpr size_t kSerialLength = 9;
constexpr size_t kPrefixLength = 4;
// Not 100,000: the labels on the boards were printed by this rule.
constexpr uint32_t kSerialModulus = 99'999;

// Each byte of a modulator's serial number has codes of its own.
constexpr uint32_t kFirstByteNotReady = 0xA1011000;
constexpr uint32_t kFirstByteUnreadable = 0xA1111000;
constexpr uint32_t kCodeStepPerByte = 0x200000;
constexpr int kSerialAttempts = 5;
constexpr int kSerialPauseMs = 50;

uint32_t ReadModulatorSerialByte(uint32_t index, uint8_t* byte) {
    if (!gc_EEPROM.AwaitReady(kSerialAttempts, kSerialPauseMs))
        return kFirstByteNotReady + index * kCodeStepPerByte;
    for (int attempt = 0; attempt < kSerialAttempts; ++attempt) {
        if (gc_EEPROM.ReadData(kModulatorSerialAddress + index, 1, byte) == KVT_OK) return KVT_OK;
    }
    return kFirstByteUnreadable + index * kCodeStepPerByte;
}

uint32_t ReadModulatorSerial(char* text) {
    std::array<uint8_t, kPrefixLength + sizeof(uint32_t)> bytes{};
    for (uint32_t index = 0; index < bytes.size(); ++index) {
        KVT_TRY(ReadModulatorSerialByte(index, &bytes[index]));
    }
    BitReader in(bytes);
    std::ranges::copy(in.ReadBytes(kPrefixLength), text);
    std::ranges::copy(fmt::sprintf("%05d", in.Read<uint32_t>() % kSerialModulus), text + kPrefixLength);
    text[kSerialLength] = '\0';
    return KVT_OK;
}

uint32_t ReadReceiverSerial(char* text) {
    const uint32_t result = gc_EEPROM.ReadData(kReceiverSerialAddress, CKvtAPI::SERIAL_NUM_SIZE,
                                               reinterpret_cast<uint8_t*>(text));
    text[kSerialLength] = '\0';
    return result;
}

uint32_t ReadSerial(KVT_PumpID_u id, char* text) {
    const uint16_t type = id.u2_BoardType;
    if (type >= KVT_BOARD_MODULATOR && type <= KVT_BOARD_MODULATOR3) return ReadModulatorSerial(text);
    if (type >= KVT_BOARD_RECEIVER && type <= KVT_BOARD_RECEIVER_EU) return ReadReceiverSerial(text);
    return KVT_UNSUPPORTED;
}

uint32_t AwaitEeprom() {
    return gc_EEPROM.AwaitReady(1000, 1) ? KVT_OK : KVT_EEPROM_BUSY;
}

template <class Transfer>
uint32_t ForEachUserByte(int32_t index, int32_t count, Transfer transfer) {
    if (index < 0 || int64_t{index} + count > CKvtAPI::USER_DATA_SIZE) return KVT_FAILED;
    if (count <= 0) return KVT_OK;
    for (int32_t i = 0; i < count; ++i) {
        KVT_TRY(AwaitEeprom());
        KVT_TRY(transfer(kUserDataAddress + index + i, i));
    }
    // The memory answers no read until its last write is over.
    return AwaitEeprom();
}

}  // namespace

uint32_t CKvtAPI::GetSerialNum(char* text) {
    return CheckDevice() ? ReadSerial(boardId_, text) : KVT_NOT_OPEN;
}

uint32_t CKvtAPI::GetSerialNum(int32_t index, char* text) {
    if (!IsDeviceIndex(index)) return KVT_BAD_ARGUMENT;
    return WithBoard(index, [&] {
        KVT_PumpID_u id{};
        KVT_TRY(PumpGetID(&id));
        return ReadSerial(id, text);
    });
}

uint32_t CKvtAPI::EEPROM_LoadUserData(int32_t index, uint8_t* buffer, int32_t count) {
    return ForEachUserByte(index, count, [&](uint32_t address, int32_t i) {
        return gc_EEPROM.ReadData(address, 1, buffer + i);
    });
}

uint32_t CKvtAPI::EEPROM_SaveUserData(int32_t index, const uint8_t* buffer, int32_t count) {
    return ForEachUserByte(index, count, [&](uint32_t address, int32_t i) {
        return gc_EEPROM.WriteData(address, 1, buffer + i);
    });
}
