#include "kvt2api/pump/output_path.h"

#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/include/kvt_api.h"
#include "platform/clock.h"

namespace strevan {
namespace {

constexpr uint32_t kRingSize = 16 << 20;
constexpr std::chrono::milliseconds kPassInterval{1};

}  // namespace

OutputPath outputPath;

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
    uint32_t written = 0;
    return gc_KorvatPCI.DmaOut(chunk_.data(), chunk_.size(), &written);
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
