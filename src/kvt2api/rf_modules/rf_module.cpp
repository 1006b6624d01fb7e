#include "kvt2api/include/rf_module.h"

#include <bit>

#include "kvt2api/bus/spi_device.h"
#include "platform/clock.h"

using namespace strevan;
using std::chrono::milliseconds;

namespace {

struct ModuleRow {
    SpiDevice device;
    uint32_t writeFailure;
    uint32_t readFailure;
    // Waits are rounded down to a multiple of this.
    uint32_t waitStepMs;
    uint32_t replyGapMs = 0;
};

// In the order of CRfModule::Kind.
constexpr ModuleRow kModules[] = {
    {{6, 63}, 0x70111004, 0x70211004, 10},       {{10, 84}, 0x70111004, 0x70211004, 10},
    {{6, 63}, KVT_TIMEOUT, KVT_TIMEOUT, 10, 20}, {{6, 63}, 0x70111004, 0x70211004, 10},
    {{5, 84}, 0x20111004, 0x20211004, 1},        {{9, 84}, 0x20111004, 0x20211004, 1},
    {{10, 84}, 0x20111004, 0x20211004, 1},
};

constexpr uint8_t kFrameStart = 0xCA;
constexpr uint32_t kAccepted = 0;
constexpr int kAttempts = 3;
constexpr uint32_t kBadPe4302Value = 0x20311002;

const ModuleRow& RowOf(auto kind) {
    return kModules[static_cast<size_t>(kind)];
}

uint8_t SumOf(uint8_t command, uint32_t value) {
    return std::popcount(kFrameStart) + std::popcount(command) + std::popcount(value);
}

}  // namespace

uint32_t CRfModule::CheckSum(uint8_t command, uint32_t value, uint8_t* sum) {
    return Set(*sum, SumOf(command, value));
}

uint32_t CRfModule::Write1Bytes(uint32_t byte) {
    return RowOf(kind_).device.Write(spi_, {8, byte & 0xFF});
}

uint32_t CRfModule::Read1Bytes(uint32_t* byte) {
    uint8_t received = 0;
    KVT_TRY(RowOf(kind_).device.Read(spi_, {}, 8, &received));
    return Set(*byte, received);
}

uint32_t CRfModule::Send(std::initializer_list<uint32_t> bytes) {
    for (const uint32_t byte : bytes) {
        KVT_TRY(Write1Bytes(byte));
    }
    return KVT_OK;
}

void CRfModule::Pause(uint32_t waitMs) const {
    SleepFor(milliseconds(waitMs - waitMs % RowOf(kind_).waitStepMs));
}

uint32_t CRfModule::Write(uint8_t command, uint32_t value, uint32_t waitMs) {
    const std::lock_guard lock(SpiDeviceLock(RowOf(kind_).device.select));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        KVT_TRY(
            Send({kFrameStart, command, value, value >> 8, value >> 16, value >> 24, SumOf(command, value)}));
        Pause(waitMs);
        uint32_t answer = 0;
        KVT_TRY(Read1Bytes(&answer));
        if (answer == kAccepted) return KVT_OK;
    }
    return RowOf(kind_).writeFailure;
}

uint32_t CRfModule::Read(uint8_t command, uint32_t* value, uint32_t waitMs) {
    const ModuleRow& row = RowOf(kind_);
    const std::lock_guard lock(SpiDeviceLock(row.device.select));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        KVT_TRY(Send({kFrameStart, command}));
        Pause(waitMs);
        uint32_t word = 0;
        uint32_t byte = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            KVT_TRY(Read1Bytes(&byte));
            word |= byte << shift;
            Pause(row.replyGapMs);
        }
        KVT_TRY(Read1Bytes(&byte));
        if (byte == SumOf(command, word)) return Set(*value, word);
    }
    return row.readFailure;
}

uint32_t CRfModule::Put(uint8_t command, int64_t value, uint32_t waitMs, uint32_t settleMs) {
    KVT_TRY(Write(command, static_cast<uint32_t>(value), waitMs));
    Pause(settleMs);
    return KVT_OK;
}

uint32_t CRfModule::PutPe4302(uint8_t command, uint8_t value, uint32_t waitMs) {
    return value < 64 ? Write(command, value, waitMs) : kBadPe4302Value;
}

uint32_t CRfModule::GetValidId(uint8_t command, uint32_t* id, uint32_t waitMs) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        KVT_ModuleID_u answer{};
        if (Read(command, &answer.u4_Value, waitMs) != KVT_OK) continue;
        *id = answer.u4_Value;
        if (answer.u1_Kind != 0x00 && answer.u1_Kind != 0xFF) return KVT_OK;
    }
    return KVT_TIMEOUT;
}
