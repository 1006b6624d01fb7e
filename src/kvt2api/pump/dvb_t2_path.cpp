#include "kvt2api/pump/dvb_t2_path.h"

#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/pump/output_path.h"
#include "platform/clock.h"

namespace strevan {

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kQueueBytes = 0xACE000 * sizeof(uint16_t);
constexpr uint32_t kP1TableBytes = 1 << 20;
constexpr int kMaxLevelReads = 1000;

// Values of the modulator's mode register.
constexpr uint32_t kTransmit = 0;
constexpr uint32_t kLoadP1 = 5;
constexpr uint32_t kHalt = 8;

uint32_t LoadP1Table(DvbT2Coder& coder, _DVBT2_FFT_SIZE_e fft) {
    Bytes table(kP1TableBytes);
    coder.GetP1(table);
    KVT_TRY(gc_KorvatPCI.Korvat2TxRxBufferClear());
    KVT_TRY(gc_KorvatPCI.Korvat2SetFrameSize(fft << 11));
    KVT_TRY(gc_Modulator2.Write(CModulator2::kMode, kLoadP1));
    KVT_TRY(SendWhole(table));
    uint32_t level = 1;
    for (int reads = 0; reads < kMaxLevelReads && level != 0; ++reads) {
        KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::FifoLevel, &level));
    }
    KVT_TRY(gc_Modulator2.Write(CModulator2::kMode, kTransmit));
    return gc_KorvatPCI.Korvat2TxRxBufferClear();
}

}  // namespace

void DvbT2Path::Prepare() {
    SetFrameSize(0);
    if (thread_.joinable()) return;
    queue_.Alloc(kQueueBytes);
    thread_ = std::jthread([this](const std::stop_token& stop) { T2DmaThread(stop); });
}

void DvbT2Path::StopT2DmaThread() {
    thread_ = {};
    SetFrameSize(0);
    queue_.Alloc(0);
}

uint32_t DvbT2Path::Run(DvbT2Coder& coder, const _DVBT2_SYSTEM_Infor& system, bool flushed) {
    if (!thread_.joinable()) return KVT_FAILED;
    if (flushed) {
        KVT_TRY(LoadP1Table(coder, system.e_Fft));
        coder.SetParam(system);
    }
    coder.ResumeThread();
    SetFrameSize(coder.GetDmaSize() * sizeof(uint16_t));
    return KVT_OK;
}

uint32_t DvbT2Path::Stop(DvbT2Coder& coder, bool flush) {
    SetFrameSize(0);
    coder.Stop(flush);
    if (flush) queue_.Clear();
    KVT_TRY(gc_KorvatPCI.Korvat2TxRxBufferClear());
    if (flush) return KVT_OK;
    KVT_TRY(gc_Modulator2.Write(CModulator2::kMode, kHalt));
    return gc_Modulator2.Write(CModulator2::kMode, kTransmit);
}

uint32_t DvbT2Path::WriteT2Frames(DvbT2Coder& coder) {
    const auto isRunning = [this] {
        const std::lock_guard lock(mutex_);
        return !frame_.empty();
    };
    while (isRunning() && !coder.process(queue_)) {
        SleepFor(10ms);
    }
    return KVT_OK;
}

void DvbT2Path::SetFrameSize(uint32_t bytes) {
    const std::lock_guard lock(mutex_);
    frame_.resize(bytes);
    resumed_.notify_one();
}

bool DvbT2Path::SendFrame() {
    uint32_t room = 0;
    return ReadFrameFifoRoom(&room) == KVT_OK && frame_.size() <= room &&
           queue_.Pop(frame_.data(), frame_.size()) == KVT_OK && SendWhole(frame_) == KVT_OK;
}

void DvbT2Path::T2DmaThread(const std::stop_token& stop) {
    // Even after a frame it pauses, so that a caller who wants to stop it gets the lock.
    for (bool sent = true; SleepFor(sent ? 1ms : 10ms, stop);) {
        std::unique_lock lock(mutex_);
        if (!resumed_.wait(lock, stop, [this] { return !frame_.empty(); })) return;
        sent = SendFrame();
    }
}

}  // namespace strevan
