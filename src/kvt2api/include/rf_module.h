// The byte protocol that every RF accessory module speaks, and the identity that each reports.
#pragma once

#include <initializer_list>

#include "korvat_spi.h"

union KVT_ModuleID_u {
    uint32_t u4_Value;
    struct {
        uint8_t u1_Byte0;
        uint8_t u1_Byte1;
        uint8_t u1_Byte2;
        uint8_t u1_Kind;
    };
};

using KVT_AttenuatorID_u = KVT_ModuleID_u;
using KVT_UpConverterID_u = KVT_ModuleID_u;
using KVT_SkyBandID_u = KVT_ModuleID_u;

// A command below 0x80 writes a register of the module, and the same with bit 7 set queries it. An
// exchange is tried three times and holds the lock of its SPI device throughout. The accessors of the
// derived classes are one exchange each, with the time that the module needs for it in milliseconds.
class KVT_API CRfModule {
public:
    static uint32_t Init() { return KVT_OK; }

    uint32_t Write(uint8_t command, uint32_t value, uint32_t waitMs);
    // Stores the value only on success.
    uint32_t Read(uint8_t command, uint32_t* value, uint32_t waitMs);

    uint32_t Write1Bytes(uint32_t byte);
    uint32_t Read1Bytes(uint32_t* byte);
    static uint32_t CheckSum(uint8_t command, uint32_t value, uint8_t* sum);

protected:
    enum class Kind { Atten, Atten2, DownConverter, SkyBand, UpConv, UpConv2, SecondFamily };

    explicit CRfModule(Kind kind) : kind_(kind) {}

    // After success, waits `settleMs` more.
    uint32_t Put(uint8_t command, int64_t value, uint32_t waitMs, uint32_t settleMs = 0);
    // The PE4302 attenuator has 64 steps: 0x20311002 beyond them.
    uint32_t PutPe4302(uint8_t command, uint8_t value, uint32_t waitMs);

    template <class T>
    uint32_t Get(uint8_t command, T* value, uint32_t waitMs) {
        uint32_t word = 0;
        const uint32_t result = Read(command, &word, waitMs);
        return result == KVT_OK ? Set(*value, static_cast<T>(word)) : result;
    }

    // Asks up to five times for a kind other than 0x00 and 0xFF; 0x11004 without one.
    uint32_t GetValidId(uint8_t command, uint32_t* id, uint32_t waitMs);

    CKorvatSpiMaster* spi_ = nullptr;

private:
    uint32_t Send(std::initializer_list<uint32_t> bytes);
    void Pause(uint32_t waitMs) const;

    Kind kind_;
};
