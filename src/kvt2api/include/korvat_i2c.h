// The FPGA's I2C master on the receiver boards.
#pragma once

#include "korvat_pci.h"
#include "receiver_types.h"

constexpr uint32_t KVT_I2C_NO_ACKNOWLEDGE = 1;
constexpr uint32_t KVT_I2C_TIMEOUT = 0x160001;

// Device addresses are in their 8-bit form. A transfer holds the bus's lock and always ends with a stop.
class KVT_API CKorvatI2C {
public:
    uint32_t SetKorvatPCIPtr(CKorvatPCI* pci) { return Set(pci_, pci); }

    uint32_t SetDivider(uint16_t divider, bool writeNow);
    uint32_t SetEnable(bool on, bool writeNow);
    uint32_t SetBit22(bool on, bool writeNow);
    // Takes effect with the next write of the control register.
    uint32_t SetFrequency(double khz);

    uint32_t Read(uint8_t device, uint8_t* buffer, uint32_t length);
    uint32_t Write(uint8_t device, const uint8_t* data, uint32_t length);
    // The first byte is the device address.
    uint32_t WriteRaw(const uint8_t* bytes, uint8_t length);
    uint32_t WriteReg(uint8_t device, uint8_t reg, const uint8_t* data, uint32_t length);
    uint32_t ReadReg16(uint8_t device, uint16_t reg, uint8_t* buffer, uint32_t length);

    uint32_t ReadTemperature(uint8_t* value);
    uint32_t SetSmptePll(_KvtAPlus_SMPTE_PLLType_e preset);

private:
    class Transfer;

    uint32_t SetControl(uint32_t mask, uint32_t bits, bool writeNow);
    uint32_t WriteControl();

    CKorvatPCI* pci_ = nullptr;
    // Starts with the divider for 400 kHz.
    uint32_t control_ = 13;
};

extern KVT_API CKorvatI2C gc_I2CMaster;
