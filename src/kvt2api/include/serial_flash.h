// The two serial flashes of the modulator boards. A write or an erase needs WriteEnable() first, and
// lasts until the status says ready.
#pragma once

#include "korvat_spi.h"

// Bit fields start at the lowest bit, so 0x03 means busy with writing enabled, and 0x9C sets
// bf1_SRWD and the three bits of bf3_BP.
union EEPROM_SPI_Status_u {
    uint8_t u1_Value;
    struct {
        uint8_t bf1_nRDY : 1;
        uint8_t bf1_WEN : 1;
        uint8_t bf3_BP : 3;
        uint8_t : 2;
        uint8_t bf1_SRWD : 1;
    };
};

// Only the low four bits have names here, and bf2_BP has two bits, not three; the upper half is
// reached through u1_Value.
union SecFlash_Status_u {
    uint8_t u1_Value;
    struct {
        uint8_t bf1_nRDY : 1;
        uint8_t bf1_WEN : 1;
        uint8_t bf2_BP : 2;
    };
};

// The commands that both share.
class KVT_API CSerialFlash {
public:
    uint32_t WriteEnable() { return Command(8, 0x06); }
    uint32_t WriteDisable() { return Command(8, 0x04); }

protected:
    // Filled by position from five uint8_t values, so swapping two fields still compiles but
    // changes the bus framing.
    struct Framing {
        uint8_t select;
        uint8_t instructionBits;
        uint8_t dataBits;
        uint8_t msbFirst;
        uint8_t clockDivide;
    };

    explicit CSerialFlash(Framing framing) : framing_(framing) {}

    uint32_t Command(uint8_t bits, uint32_t instruction);
    uint32_t CommandAt(uint8_t command, uint32_t address);
    uint32_t Query(uint8_t command, uint8_t bits, uint32_t* value);
    uint32_t ReadWord(uint32_t address, uint32_t* value);
    uint32_t WriteWord(uint32_t address, uint32_t value);
    uint32_t ReadStatusByte(uint8_t* status);
    // The 16 bits are instruction 0x01 followed by the status: 0x1C is sent as 0x011C.
    uint32_t WriteStatusByte(uint8_t status) { return Command(16, 0x0100 | status); }

    CKorvatSpiMaster* spi_ = nullptr;

private:
    uint32_t Instruction(uint8_t command, uint32_t address) const;
    void ConfigureMaster();

    Framing framing_;
};

// Board types 2 and 3: 32-bit words at byte addresses.
class KVT_API CEEPROM_SPI : public CSerialFlash {
public:
    // addrBits lands in Framing::instructionBits; the last value, 3, is the clock divider.
    CEEPROM_SPI(uint8_t devSel, uint8_t addrBits, uint8_t dataBits, uint8_t msbFirst, uint32_t sectorSize)
        : CSerialFlash({devSel, addrBits, dataBits, msbFirst, 3}), sectorSize_(sectorSize) {}

    uint32_t SetKorvatSPIPtr(CKorvat2SPI* spi) { return Set(spi_, spi); }
    // The constructor's value, not one read from the chip.
    uint32_t GetSectorSize() const { return sectorSize_; }

    uint32_t Read(uint32_t address, uint32_t* data) { return ReadWord(address, data); }
    uint32_t Write(uint32_t address, uint32_t data) { return WriteWord(address, data); }
    uint32_t ReadID(uint32_t* id) { return Query(0x9F, 32, id); }
    uint32_t ReadStatus(EEPROM_SPI_Status_u* status) { return ReadStatusByte(&status->u1_Value); }
    uint32_t WriteStatus(EEPROM_SPI_Status_u status) { return WriteStatusByte(status.u1_Value); }
    // Takes a byte address and erases the whole sector around it.
    uint32_t EraseSector(uint32_t address) { return CommandAt(0xD8, address); }
    uint32_t EraseAll() { return Command(8, 0xC7); }

    uint32_t CLI(const char* line);

private:
    uint32_t sectorSize_;
};

// Board type 1: 512 words of 16 bits, in two sectors that start at 0x000 and 0x100.
class KVT_API CSecFlash : public CSerialFlash {
public:
    // Select 7, 24 instruction bits, 16 data bits, most significant bit first, clock divider 8.
    CSecFlash() : CSerialFlash({7, 24, 16, 1, 8}) {}

    uint32_t SetKorvatSPIPtr(CKorvatSPI* spi) { return Set(spi_, spi); }

    // ReadWord() fills a 32-bit variable, so a uint16_t pointer cannot be handed to it directly as
    // CEEPROM_SPI::Read() does.
    uint32_t Read(uint16_t address, uint16_t* data);
    uint32_t Write(uint16_t address, uint16_t data) { return WriteWord(address, data); }
    uint32_t ReadStatus(SecFlash_Status_u* status) { return ReadStatusByte(&status->u1_Value); }
    uint32_t WriteStatus(SecFlash_Status_u status) { return WriteStatusByte(status.u1_Value); }
    // Address 0x100 selects the second sector.
    uint32_t EraseSector(uint16_t address) { return CommandAt(0x20, address); }
    uint32_t EraseAll() { return Command(8, 0x60); }

    uint32_t CLI(const char* prefix);
};

extern KVT_API CEEPROM_SPI gc_EEPROM_SPI;
extern KVT_API CSecFlash gc_SecFlash;
