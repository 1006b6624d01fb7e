// The serial EEPROM behind the PCI bridge, which holds the serial number and the user data.
#pragma once

#include "korvat_pci.h"

union EEPROM_Control_u {
    uint32_t u4_Value;
    struct {
        uint32_t bf8_WriteData : 8;
        uint32_t bf8_ReadData : 8;
        uint32_t bf1_StartWrite : 1;
        uint32_t bf1_StartRead : 1;
        uint32_t bf1_ChipSelect : 1;
        uint32_t bf1_Busy : 1;
        uint32_t : 1;
        uint32_t bf1_Present : 1;
        uint32_t : 1;
        uint32_t bf2_AddressWidth : 2;
    };
};

union EEPROM_Status_u {
    uint8_t u1_Value;
    struct {
        uint8_t bf1_nRDY : 1;
        uint8_t bf1_WEN : 1;
        uint8_t bf2_BP : 2;
    };
};

class KVT_API CEEPROM {
public:
    static constexpr uint32_t PAGE_BYTES = 32;
    static constexpr uint32_t SECTOR_BYTES = 256;

    uint32_t SetKorvatPCIPtr(CKorvatPCI* pci) { return Set(pci_, pci); }
    // Learns the width of the memory's addresses, which is two bytes until then.
    uint32_t Init();

    uint32_t WaitIdle(EEPROM_Control_u* control);
    // Releases chip select, which ends a command.
    uint32_t Off();
    uint32_t WriteByte(uint8_t byte);
    uint32_t ReadByte(uint8_t* byte);

    uint32_t ReadStatus(EEPROM_Status_u* status);
    uint32_t ReadData(uint32_t address, uint32_t length, uint8_t* buffer);
    // Within one page. The memory is busy afterwards until its status says ready.
    uint32_t WriteData(uint32_t address, uint32_t length, const uint8_t* buffer);
    uint32_t EraseSector(uint32_t address);
    // The memory has no such command: nothing happens.
    uint32_t EraseAll() { return KVT_OK; }
    // Reads the status up to `polls` times, `pauseMs` apart.
    bool AwaitReady(int polls, int pauseMs);

    uint32_t CLI(const char* prefix);

private:
    uint32_t StartCommand(uint8_t command);
    uint32_t StartCommand(uint8_t command, uint32_t address);

    CKorvatPCI* pci_ = nullptr;
    uint8_t addressWidth_ = 2;
};

extern KVT_API CEEPROM gc_EEPROM;
