// The level of the pump's FIFO, and the bytes that go in and out of it.
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/pump/coded_output.h"
#include "kvt2api/pump/output_path.h"

using namespace strevan;

namespace {

constexpr uint32_t kSmallFifoSize = 8 << 20;

uint32_t FifoSizeOf(uint16_t boardType) {
    switch (boardType) {
        case KVT_BOARD_MODULATOR:
        case KVT_BOARD_RECEIVER: return kSmallFifoSize;
        case KVT_BOARD_MODULATOR2:
        case KVT_BOARD_MODULATOR3: return 16 << 20;
        case KVT_BOARD_RECEIVER_US:
        case KVT_BOARD_RECEIVER_EU: return 32 << 20;
        default: return 0;
    }
}

uint32_t ReadLevel(uint32_t offset, uint32_t* bytes) {
    uint32_t units = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(offset, &units));
    return Set(*bytes, units * sizeof(uint16_t));
}

uint32_t ReadCount(uint32_t offset, int32_t* count) {
    uint32_t word = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(offset, &word));
    return Set(*count, word);
}

}  // namespace

uint32_t CKvtAPI::ReadFifoLevel(uint32_t* bytes) {
    KVT_TRY(CheckPump());
    const bool small = FifoSizeOf(boardId_.u2_BoardType) == kSmallFifoSize;
    return ReadLevel(small ? Register::SmallFifoLevel : Register::FifoLevel, bytes);
}

uint32_t CKvtAPI::PumpGetHwBuffSize(uint32_t* size) const {
    return CheckDevice() ? Set(*size, FifoSizeOf(boardId_.u2_BoardType)) : KVT_NOT_OPEN;
}

uint32_t CKvtAPI::PumpGetHwBuffUsed(uint32_t* used, uint32_t* second) {
    KVT_TRY(ReadFifoLevel(used));
    if (IsFirstGeneration()) return second != nullptr ? Set(*second, *used) : KVT_OK;
    if (second != nullptr) return ReadLevel(Register::InputFifoLevel, second);
    return pumpMode_ == KVT_PUMP_CAPTURE ? ReadLevel(Register::InputFifoLevel, used) : KVT_OK;
}

uint32_t CKvtAPI::PumpGet_DmaOut_SwBuffUsed(uint32_t* used) const {
    KVT_TRY(CheckPump());
    return Set(*used, gc_KorvatPCI.Dma_GetSwSize());
}

uint32_t CKvtAPI::GetFreeSizeOfBuffer(uint32_t* free) {
    *free = 0;
    uint32_t used = 0;
    KVT_TRY(ReadFifoLevel(&used));
    const uint32_t size = FifoSizeOf(boardId_.u2_BoardType);
    return Set(*free, size - std::min(used, size));
}

bool CKvtAPI::Pump_DMA_Q_IsFree() const {
    return outputPath.Ring().GetFreeSize() > outputPath.ChunkSize();
}

uint32_t CKvtAPI::PumpGetTxBuffUnderRun(int32_t* count) {
    KVT_TRY(CheckPump());
    return IsSecondGeneration() ? ReadCount(Register::OutputUnderruns, count) : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::PumpGetRxBuffUnderRun(int32_t* count) {
    KVT_TRY(CheckPump());
    return IsSecondGeneration() ? ReadCount(Register::InputUnderruns, count) : KVT_UNSUPPORTED;
}

uint32_t CKvtAPI::PumpRead(uint8_t* buffer, uint32_t length, uint32_t* got) {
    *got = 0;
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (IsSecondGeneration()) length -= length % READ_SIZE_TS;
    return length > 0 ? gc_KorvatPCI.DmaIn(buffer, length, got) : KVT_OK;
}

uint32_t CKvtAPI::PumpWrite(const uint8_t* data, uint32_t length, uint32_t* taken, bool scrambled) {
    *taken = 0;
    if (!CheckDevice()) return KVT_NOT_OPEN;
    return WriteOutput(*this, broadcastType_, {data, length}, scrambled, taken);
}
