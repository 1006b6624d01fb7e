#include "kvt2api/pump/output_path.h"

#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/include/kvt_api.h"
#include "platform/clock.h"

namespace strevan {
namespace {

constexpr uint32_t kRingSize = 16 << 20;
constexpr uint32_t kFrameFifoSize = 16 << 20;
constexpr std::chrono::milliseconds kPassInterval{1};

}  // namespace

uint32_t SendWhole(ByteSpan bytes) {
    uint32_t written = 0;
    KVT_TRY(gc_KorvatPCI.DmaOut(bytes.data(), bytes.size(), &written));
    return written == bytes.size() ? KVT_OK : KVT_FAILED;
}

uint32_t ReadFrameFifoRoom(uint32_t* bytes) {
    uint32_t tail = 0;
    uint32_t words = 0;
    KVT_TRY(gc_KorvatPCI.Korvat2GetUseLessHWBufferSize(&tail));
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::FifoLevel, &words));
    return Set(*bytes, kFrameFifoSize - std::min<uint64_t>(tail + words * sizeof(uint16_t), kFrameFifoSize));
}

void OutputPath::Start(CKvtAPI& api) {
    if (thread_.joinable()) return;
    chunkSize_ = 0;
    paused_ = true;
    ring_.Alloc(kRingSize);
    thread_ = std::jthread([this, &api](const std::stop_token& stop) { OutputPumpThread(api, stop); });
}

void OutputPath::Stop() {
    thread_ = {};
}

void OutputPath::SetPaused(bool paused) {
    const std::lock_guard lock(mutex_);
    paused_ = paused;
    resumed_.notify_one();
}

uint32_t OutputPath::SendChunk() {
    const std::lock_guard lock(mutex_);
    return SendChunkLocked();
}

uint32_t OutputPath::SendChunkLocked() {
    chunk_.resize(chunkSize_);
    if (ring_.Pop(chunk_.data(), chunk_.size()) != KVT_OK) return KVT_OK;
    return SendWhole(chunk_);
}

void OutputPath::OutputPumpThread(CKvtAPI& api, const std::stop_token& stop) {
    do {
        std::unique_lock lock(mutex_);
        if (!resumed_.wait(lock, stop, [this] { return !paused_; })) return;
        uint32_t free = 0;
        if (api.GetFreeSizeOfBuffer(&free) == KVT_OK && chunkSize_ <= free) SendChunkLocked();
    } while (SleepFor(kPassInterval, stop));
}

}  // namespace strevan
