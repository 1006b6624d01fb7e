#include "kvt2api/receiver/i2c_port.h"

#include "platform/clock.h"

namespace strevan {
namespace {

constexpr uint32_t kResultMask = 0xFFFF;

CKorvatI2C* i2cMaster = nullptr;

}  // namespace

void APlusFE_SetI2CMaster(CKorvatI2C* master) {
    i2cMaster = master;
}

uint32_t APlusFE_I2CReadReg16(uint8_t device, uint16_t reg, std::span<uint8_t> buffer) {
    return i2cMaster->ReadReg16(device, reg, buffer.data(), buffer.size()) & kResultMask;
}

uint32_t APlusFE_I2CWriteRaw(ByteSpan addressAndData) {
    return i2cMaster->WriteRaw(addressAndData.data(), addressAndData.size()) & kResultMask;
}

uint32_t APlusFE_I2CWrite(uint8_t device, ByteSpan data) {
    return i2cMaster->Write(device, data.data(), data.size()) & kResultMask;
}

uint32_t APlusFE_I2CRead(uint8_t device, std::span<uint8_t> buffer) {
    return i2cMaster->Read(device, buffer.data(), buffer.size()) & kResultMask;
}

void APlusFE_Sleep(int milliseconds) {
    SleepFor(std::chrono::milliseconds(milliseconds));
}

}  // namespace strevan
