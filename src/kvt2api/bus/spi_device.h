// How one chip or module is addressed on either SPI master.
#pragma once

#include "kvt2api/driver/result.h"
#include "kvt2api/include/korvat_spi.h"

namespace strevan {

// The first `bits` bits of a transaction, or those that follow them.
struct SpiWord {
    uint8_t bits = 0;
    uint32_t value = 0;
};

struct SpiDevice {
    uint8_t select;
    uint8_t clockDivide = 5;
    bool msbFirst = true;

    uint32_t Write(CKorvatSpiMaster* spi, SpiWord instruction, SpiWord data = {}) const {
        return spi->SpiRW(select, true, instruction.bits, instruction.value, data.bits, &data.value, msbFirst,
                          clockDivide);
    }

    // Stores the value only on success.
    template <class T>
    uint32_t Read(CKorvatSpiMaster* spi, SpiWord instruction, uint8_t dataBits, T* value) const {
        uint32_t data = 0;
        KVT_TRY(spi->SpiRW(select, false, instruction.bits, instruction.value, dataBits, &data, msbFirst,
                           clockDivide));
        *value = static_cast<T>(data);
        return KVT_OK;
    }
};

}  // namespace strevan
