#include "kvt2api/include/korvat_pci.h"

#include <array>
#include <atomic>
#include <bit>
#include <mutex>

#include "kvt2api/driver/board_access.h"
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"

using namespace strevan;

namespace {

static_assert(std::endian::native == std::endian::little,
              "The driver's records are sent as they lie in memory");

struct Call {
    BoardRequest request;
    uint32_t noHandle;
    uint32_t failed;
};

constexpr Call kVersion{BoardRequest::DriverVersion, 0x80311006, 0x80411008};
constexpr Call kBridgeConfigWrite{BoardRequest::BridgeConfigWrite, 0x80111006, 0x80211008};
constexpr Call kBridgeConfigRead{BoardRequest::BridgeConfigRead, 0x80311006, 0x80411008};
constexpr Call kBridgeBar0Write{BoardRequest::BridgeBar0Write, 0x80511006, 0x80611008};
constexpr Call kBridgeBar0Read{BoardRequest::BridgeBar0Read, 0x80711006, 0x80811008};
constexpr Call kFpgaConfigWrite{BoardRequest::FpgaConfigWrite, 0x80911006, 0x80A11008};
constexpr Call kFpgaConfigRead{BoardRequest::FpgaConfigRead, 0x80B11006, 0x80C11008};
constexpr Call kFpgaBar0Write{BoardRequest::FpgaBar0Write, 0x80D11006, 0x80E11008};
constexpr Call kFpgaBar0Read{BoardRequest::FpgaBar0Read, 0x80F11006, 0x81011008};
constexpr Call kJtagInit{BoardRequest::JtagInit, 0x81111006, 0x81211008};
constexpr Call kJtagRun{BoardRequest::JtagRun, 0x81311006, 0x81411008};
constexpr Call kDmaOutGathered{BoardRequest::DmaOut, 0x81511006, 0x81611008};
constexpr Call kDmaOutDirect{BoardRequest::DmaOut, 0x81511006, 0x81711008};
constexpr Call kDmaIn{BoardRequest::DmaIn, 0x81811006, 0x81911008};
constexpr Call kDmaOutCancel{BoardRequest::CancelDma, 0x81A11006, 0x81B11008};
constexpr Call kDmaInCancel{BoardRequest::CancelDma, 0x81C11006, 0x81D11008};

constexpr uint32_t kDirectTransferSize = 0x80000;
constexpr uint32_t kSecondGenerationFifoSize = 16 << 20;
constexpr uint32_t kFifoRuns = Bit(31);
constexpr uint32_t kWordSize = sizeof(uint32_t);

struct {
    std::mutex mutex;
    std::array<uint8_t, 2 * kDirectTransferSize> bytes;
    std::atomic<uint32_t> count;
} gather;

template <class T>
ByteSpan BytesOf(const T& record) {
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

uint32_t Send(KVT_Handle handle, const Call& call, ByteSpan input = {}, std::span<uint8_t> output = {},
              uint32_t* count = nullptr) {
    if (handle == KVT_NO_HANDLE) return call.noHandle;
    const auto returned = CurrentBoardDriver().Request(handle, call.request, input, output);
    if (!returned) return call.failed;
    if (count != nullptr) *count = *returned;
    return KVT_OK;
}

uint32_t ReadWord(KVT_Handle handle, const Call& call, ByteSpan input, uint32_t* value) {
    std::array<uint8_t, kWordSize> word{};
    KVT_TRY(Send(handle, call, input, word));
    return Set(*value, std::bit_cast<uint32_t>(word));
}

uint32_t WriteWord(KVT_Handle handle, const Call& call, uint32_t offset, uint32_t value) {
    return Send(handle, call, BytesOf(std::array{offset, value}));
}

uint32_t Aligned(uint32_t offset) {
    return offset - offset % kWordSize;
}

// The gathered bytes are gone afterwards, whether the board took them or not.
uint32_t FlushGathered(KVT_Handle handle) {
    const uint32_t count = gather.count;
    if (count == 0) return KVT_OK;
    uint32_t sent = 0;
    const uint32_t result =
        Send(handle, kDmaOutGathered, BytesOf(kDmaOutPipe), {gather.bytes.data(), count}, &sent);
    gather.count = 0;
    return FirstFailure(result, sent == count ? KVT_OK : kDmaOutGathered.failed);
}

}  // namespace

const char* CKorvatPCI::GetVersion() const {
    return "KORVAT-PCI Version 1.0.(Jan 15 2015 13:39:37)";
}

uint32_t CKorvatPCI::GetDriverVersion(KVT_DriverVersion_u* version) {
    return ReadWord(handle_, kVersion, {}, &version->u4_Value);
}

uint32_t CKorvatPCI::Net2282CfgRead(uint16_t offset, uint32_t* value) {
    return ReadWord(handle_, kBridgeConfigRead, BytesOf(offset), value);
}

uint32_t CKorvatPCI::Net2282CfgWrite(uint16_t offset, uint32_t value) {
    return WriteWord(handle_, kBridgeConfigWrite, offset, value);
}

uint32_t CKorvatPCI::Net2282Bar0Read(uint16_t offset, uint32_t* value) {
    return ReadWord(handle_, kBridgeBar0Read, BytesOf(offset), value);
}

uint32_t CKorvatPCI::Net2282Bar0Write(uint16_t offset, uint32_t value) {
    return WriteWord(handle_, kBridgeBar0Write, offset, value);
}

uint32_t CKorvatPCI::KorvatCfgRead(uint32_t offset, uint32_t* value) {
    return ReadWord(handle_, kFpgaConfigRead, BytesOf(Aligned(offset)), value);
}

uint32_t CKorvatPCI::KorvatCfgWrite(uint32_t offset, uint32_t value) {
    return WriteWord(handle_, kFpgaConfigWrite, Aligned(offset), value);
}

uint32_t CKorvatPCI::KorvatBar0Read(uint32_t offset, uint32_t* value) {
    return ReadWord(handle_, kFpgaBar0Read, BytesOf(Aligned(offset)), value);
}

uint32_t CKorvatPCI::KorvatBar0Write(uint32_t offset, uint32_t value) {
    return WriteWord(handle_, kFpgaBar0Write, Aligned(offset), value);
}

uint32_t CKorvatPCI::KorvatBar0Update(uint32_t offset, uint32_t mask, uint32_t bits) {
    uint32_t value = 0;
    KVT_TRY(KorvatBar0Read(offset, &value));
    return KorvatBar0Write(offset, (value & ~mask) | (bits & mask));
}

uint32_t CKorvatPCI::JtagInit() {
    return Send(handle_, kJtagInit);
}

uint32_t CKorvatPCI::JtagRun() {
    return Send(handle_, kJtagRun);
}

uint32_t CKorvatPCI::DmaOut(const uint8_t* data, uint32_t length, uint32_t* written) {
    *written = 0;
    if (handle_ == KVT_NO_HANDLE) return kDmaOutDirect.noHandle;

    const std::lock_guard lock(gather.mutex);
    if (length >= kDirectTransferSize) {
        KVT_TRY(FlushGathered(handle_));
        return Send(handle_, kDmaOutDirect, BytesOf(kDmaOutPipe), {const_cast<uint8_t*>(data), length},
                    written);
    }
    std::copy_n(data, length, gather.bytes.begin() + gather.count);
    gather.count += length;
    if (gather.count > kDirectTransferSize) KVT_TRY(FlushGathered(handle_));
    return Set(*written, length);
}

uint32_t CKorvatPCI::DmaOutFlush() {
    const std::lock_guard lock(gather.mutex);
    return FlushGathered(handle_);
}

uint32_t CKorvatPCI::DmaIn(uint8_t* buffer, uint32_t length, uint32_t* got) {
    *got = 0;
    return Send(handle_, kDmaIn, BytesOf(kDmaInPipe), {buffer, length}, got);
}

uint32_t CKorvatPCI::DmaOutCancel() {
    return Send(handle_, kDmaOutCancel, BytesOf(kDmaOutPipe));
}

uint32_t CKorvatPCI::DmaInCancel() {
    return Send(handle_, kDmaInCancel, BytesOf(kDmaInPipe));
}

uint32_t CKorvatPCI::Dma_GetSwSize() const {
    return gather.count;
}

uint32_t CKorvatPCI::Dma_SetSwSizeInit() {
    const std::lock_guard lock(gather.mutex);
    gather.count = 0;
    return KVT_OK;
}

uint32_t CKorvatPCI::Korvat2SetFrameSize(uint32_t words) {
    if (words == 0) return KVT_BAD_ARGUMENT;
    KVT_TRY(KorvatBar0Write(Register::FrameSize, words - 1));
    unusableTail_ = kSecondGenerationFifoSize % (uint64_t{words} * kWordSize);
    return Korvat2SetTopSize(kSecondGenerationFifoSize - unusableTail_);
}

uint32_t CKorvatPCI::Korvat2GetFrameSize(uint32_t* words) {
    KVT_TRY(KorvatBar0Read(Register::FrameSize, words));
    return Set(*words, *words + 1);
}

uint32_t CKorvatPCI::Korvat2SetTopSize(uint32_t bytes) {
    return KorvatBar0Write(Register::FifoTop, bytes - kWordSize);
}

uint32_t CKorvatPCI::Korvat2GetTopSize(uint32_t* bytes) {
    KVT_TRY(KorvatBar0Read(Register::FifoTop, bytes));
    return Set(*bytes, *bytes + kWordSize);
}

uint32_t CKorvatPCI::Korvat2TxRxBufferClear() {
    KVT_TRY(KorvatBar0Update(Register::OutputFifoControl, kFifoRuns, 0));
    return KorvatBar0Update(Register::InputFifoControl, kFifoRuns, 0);
}
