// The FPGA's SPI master, as the two generations of modulator boards use it.
#pragma once

#include <mutex>

#include "korvat_pci.h"

// What both generations share. The master takes no lock: its users do not run at the same time.
class KVT_API CKorvatSpiMaster {
public:
    uint32_t SetKorvatPCIPtr(CKorvatPCI* pci) { return Set(pci_, pci); }

    // One transaction of up to 32 address bits and 32 data bits. A write does not wait for its end.
    uint32_t SpiRW(uint8_t device, uint8_t write, uint8_t addressBits, uint32_t address, uint8_t dataBits,
                   uint32_t* data, uint8_t msbFirst, uint8_t clockDivide);

    // These two use the settings below.
    uint32_t Read(uint32_t address, uint32_t* data);
    uint32_t Write(uint32_t address, uint32_t data);

    uint32_t SetDevSel(uint8_t device) { return Set(settings_.device, device); }
    uint32_t GetDevSel(uint8_t* device) const { return Set(*device, settings_.device); }
    uint32_t SetAddrBitLen(uint8_t bits) { return Set(settings_.addressBits, bits); }
    uint32_t GetAddrBitLen(uint8_t* bits) const { return Set(*bits, settings_.addressBits); }
    uint32_t SetDataBitLen(uint8_t bits) { return Set(settings_.dataBits, bits); }
    uint32_t GetDataBitLen(uint8_t* bits) const { return Set(*bits, settings_.dataBits); }
    uint32_t SetMsbFirst(uint8_t msbFirst) { return Set(settings_.msbFirst, msbFirst); }
    uint32_t GetMsbFirst(uint8_t* msbFirst) const { return Set(*msbFirst, settings_.msbFirst); }
    uint32_t SetClkDivide(uint8_t divide) { return Set(settings_.clockDivide, divide); }
    uint32_t GetClkDivide(uint8_t* divide) const { return Set(*divide, settings_.clockDivide); }

protected:
    struct Settings {
        uint8_t device = 4;
        uint8_t addressBits = 8;
        uint8_t dataBits = 8;
        uint8_t msbFirst = 1;
        uint8_t clockDivide = 5;
    };
    // Each entry point has result codes of its own.
    enum class Caller { Explicit, Read, Write };

    // With `high`, the data may have 64 bits.
    uint32_t Transfer(Caller caller, Settings settings, bool write, uint32_t address, uint32_t* low,
                      uint32_t* high);

    CKorvatPCI* pci_ = nullptr;
    Settings settings_;

private:
    uint32_t WaitIdle(uint32_t timeoutCode);
};

class KVT_API CKorvatSPI : public CKorvatSpiMaster {
public:
    const char* GetVersion() const;

    // The byte protocol of the RF up-converter module.
    uint32_t UpConvWrite1Bytes(uint8_t byte);
    uint32_t UpConvRead1Bytes(uint8_t* byte);
    static uint32_t UpConvCheckSum(uint8_t address, uint32_t value, uint8_t* sum);
    uint32_t UpConvWrite(uint8_t address, uint32_t value, uint32_t waitMs);
    uint32_t UpConvRead(uint8_t address, uint32_t* value, uint32_t waitMs);

    uint32_t CLI(const char* prefix);
};

class KVT_API CKorvat2SPI : public CKorvatSpiMaster {
public:
    const char* GetVersion() const;

    // As their namesakes, with up to 64 data bits.
    uint32_t SpiRW2(uint8_t device, uint8_t write, uint8_t addressBits, uint32_t address, uint8_t dataBits,
                    uint32_t* low, uint32_t* high, uint8_t msbFirst, uint8_t clockDivide);
    uint32_t Read2(uint32_t address, uint32_t* low, uint32_t* high);
    uint32_t Write2(uint32_t address, uint32_t low, uint32_t high);

    // In steps of 2.81 degrees, counted since the library was loaded.
    uint32_t UpClkPhase() { return StepClockPhase(+1); }
    uint32_t DownClkPhase() { return StepClockPhase(-1); }
    uint32_t SetClkPhase(int target);
    uint32_t GetClkPhase(int* phase) const { return Set(*phase, clockPhase_); }

    uint32_t CLI(const char* prefix);

private:
    uint32_t StepClockPhase(int direction);

    int clockPhase_ = 0;
};

// Held for a whole exchange with the RF module on that device select.
KVT_API std::mutex& SpiDeviceLock(uint8_t device);

extern KVT_API CKorvatSPI gc_KorvatSPI;
extern KVT_API CKorvat2SPI gc_Korvat2SPI;
