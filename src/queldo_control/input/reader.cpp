#include "queldo_control/input/reader.h"

namespace strevan {
namespace {

constexpr Duration kPollPeriod = std::chrono::milliseconds(5);
// The analysis runs even without data, which is how it learns that the signal has gone.
constexpr int kEmptyReadsPerPass = 4;
// A file at Max is read about as fast as it is analysed, so the next slot is seldom far off: its copy from
// the page cache takes 0.1 to 0.5 ms at 38 Mbit/s, and about 1 ms for the largest slot.
constexpr Duration kSpinForSlot = std::chrono::milliseconds(1);

}  // namespace

Reader::Reader(std::unique_ptr<Source> source, SharedState& shared)
    : source_(std::move(source)),
      shared_(shared),
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

void Reader::SetPaused(bool paused) {
    const std::lock_guard lock(mutex_);
    paused_ = paused;
    mustBegin_ |= paused;
    changed_.notify_all();
}

InputSlot* Reader::Await(const std::stop_token& stop, bool spins) {
    if (spins) {
        SpinFor(kSpinForSlot,
                [&] { return filled_.load(std::memory_order_acquire) > released_ || stop.stop_requested(); });
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [this] { return filled_ > released_; });
    return stop.stop_requested() ? nullptr : &slots_[released_ % slots_.size()];
}

void Reader::Release() {
    const std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
}

void Reader::Run(const std::stop_token& stop) {
    while (!ended_) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, stop, [this] { return !paused_; });
        const bool begins = std::exchange(mustBegin_, false);
        lock.unlock();
        if (stop.stop_requested()) return;
        if (begins) source_->Begin();
        Step(stop);
    }
}

void Reader::Step(const std::stop_token& stop) {
    const Source::State state = source_->Poll();
    if (state == Source::State::Idle) {
        SleepFor(kPollPeriod, stop);
        return;
    }
    ended_ = state == Source::State::Ended;
    InputSlot* free = FreeSlot(ended_ || source_->CanWait(), stop);
    if (stop.stop_requested()) return;

    InputSlot& slot = free != nullptr ? *free : scratch_;
    slot.SetSize(0);
    slot.ForgetFound();
    // A source that waits for a free slot has time to spare while the analysis is behind: it finds the
    // packets of this slot for the analysis meanwhile.
    slot.findsPackets = free != nullptr && source_->CanWait() && WillWait();
    slot.stride = kPacketSize;
    slot.endsInput = ended_;
    // A file's source puts its own origin in place of this.
    slot.origin = {.arrival = Now().time_since_epoch().count() * (kPcrHz / 1'000'000) / 1'000};
    if (!ended_) source_->Read(slot);
    const bool isDropped = free == nullptr;
    const bool isToldOf = !ended_ && source_->Delivered(isDropped);
    if (isDropped) {
        if (!isToldOf) shared_.Lock()->log.Log(EV_INPUT_BUFFER_OVERFLOW);
    } else if (ended_ || slot.Size() > 0 || source_->TellsSilence() || ++emptyReads_ == kEmptyReadsPerPass) {
        HandOver();
    }
}

InputSlot* Reader::FreeSlot(bool wait, const std::stop_token& stop) {
    const auto hasFree = [this] { return filled_ - released_ < kSlotsAhead; };
    std::unique_lock lock(mutex_);
    if (wait) changed_.wait(lock, stop, hasFree);
    return hasFree() ? &slots_[filled_ % slots_.size()] : nullptr;
}

bool Reader::WillWait() {
    const std::lock_guard lock(mutex_);
    return filled_ + 1 - released_ >= kSlotsAhead;
}

void Reader::HandOver() {
    emptyReads_ = 0;
    const std::lock_guard lock(mutex_);
    ++filled_;
    changed_.notify_all();
}

}  // namespace strevan
