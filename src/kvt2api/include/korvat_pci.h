// The one road to the board driver: bridge and FPGA registers, JTAG control and the two DMA streams.
#pragma once

#include "kvt_types.h"

class KVT_API CKorvatPCI {
public:
    const char* GetVersion() const;
    uint32_t SetDevHandle(KVT_Handle handle) { return Set(handle_, handle); }
    uint32_t GetDevHandle(KVT_Handle* handle) const { return Set(*handle, handle_); }
    uint32_t GetDriverVersion(KVT_DriverVersion_u* version);

    uint32_t Net2282CfgRead(uint16_t offset, uint32_t* value);
    uint32_t Net2282CfgWrite(uint16_t offset, uint32_t value);
    uint32_t Net2282Bar0Read(uint16_t offset, uint32_t* value);
    uint32_t Net2282Bar0Write(uint16_t offset, uint32_t value);
    // The FPGA's offsets are rounded down to a multiple of 4.
    uint32_t KorvatCfgRead(uint32_t offset, uint32_t* value);
    uint32_t KorvatCfgWrite(uint32_t offset, uint32_t value);
    uint32_t KorvatBar0Read(uint32_t offset, uint32_t* value);
    uint32_t KorvatBar0Write(uint32_t offset, uint32_t value);
    // Reads the register, and writes it with the bits of `mask` taken from `bits`.
    uint32_t KorvatBar0Update(uint32_t offset, uint32_t mask, uint32_t bits);

    uint32_t JtagInit();
    uint32_t JtagRun();
    uint32_t JtagInit2() { return JtagInit(); }
    uint32_t JtagRun2() { return JtagRun(); }

    // Writes of less than 512 KiB wait on the host until more than that has gathered.
    uint32_t DmaOut(const uint8_t* data, uint32_t length, uint32_t* written);
    // Sends what has gathered, however little.
    uint32_t DmaOutFlush();
    uint32_t DmaIn(uint8_t* buffer, uint32_t length, uint32_t* got);
    uint32_t DmaOutCancel();
    uint32_t DmaInCancel();
    // The number of gathered bytes, not a result code.
    uint32_t Dma_GetSwSize() const;
    // Drops them.
    uint32_t Dma_SetSwSizeInit();

    // The output FIFO of board types 2 and 3 holds a whole number of frames; its tail stays unused.
    uint32_t Korvat2SetFrameSize(uint32_t words);
    uint32_t Korvat2GetFrameSize(uint32_t* words);
    uint32_t Korvat2SetTopSize(uint32_t bytes);
    uint32_t Korvat2GetTopSize(uint32_t* bytes);
    uint32_t Korvat2GetUseLessHWBufferSize(uint32_t* bytes) const { return Set(*bytes, unusableTail_); }
    uint32_t Korvat2TxRxBufferClear();

    uint32_t DumpKorvatPciBar0(uint32_t first, uint32_t last);
    uint32_t DumpKorvatPciCfg();
    uint32_t CLI(const char* line);

private:
    KVT_Handle handle_ = KVT_NO_HANDLE;
    uint32_t unusableTail_ = 0;
};

extern KVT_API CKorvatPCI gc_KorvatPCI;
