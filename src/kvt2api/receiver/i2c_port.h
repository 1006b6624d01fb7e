// How the drivers of the front-end chips reach the I2C master.
#pragma once

#include "common/bytes.h"
#include "kvt2api/include/korvat_i2c.h"

namespace strevan {

void APlusFE_SetI2CMaster(CKorvatI2C* master);

// Each returns the low 16 bits of the master's result.
uint32_t APlusFE_I2CReadReg16(uint8_t device, uint16_t reg, std::span<uint8_t> buffer);
uint32_t APlusFE_I2CWriteRaw(ByteSpan addressAndData);
uint32_t APlusFE_I2CWrite(uint8_t device, ByteSpan data);
uint32_t APlusFE_I2CRead(uint8_t device, std::span<uint8_t> buffer);

void APlusFE_Sleep(int milliseconds);

}  // namespace strevan
