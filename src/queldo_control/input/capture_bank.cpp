/*
 * Gathers datagrams in a bank under one mutex, which also guards the rate and the counters.
 * HandOver swaps the bank out and resets the counters under the same lock, so that a datagram is
 * told of in one hand-over only. Report then puts the result into the status and the log.
 */
#include "queldo_control/input/capture_bank.h"

#include <climits>

namespace strevan {

void CaptureBank::Append(ByteSpan packets, Arrival arrival) {
    if (packets.empty()) return;
    const std::lock_guard lock(mutex_);
    // What arrives counts, also when there is no room for it.
    rate_.Add(arrival, packets.size());
    const size_t size = bank_.Size() + packets.size();
    // A datagram goes in whole or not at all; a smaller one may still fit after a larger one was
    // lost.
    if (size > InputSlot::kCapacity) {
        ++lost_;
        return;
    }
    // The room spans the old bytes and the new; only its tail is written, behind what the bank
    // holds.
    std::ranges::copy(packets, bank_.Room(size).last(packets.size()).begin());
    bank_.SetSize(size);
    ++datagrams_;
}

void CaptureBank::AddDropped(uint64_t datagrams) {
    const std::lock_guard lock(mutex_);
    lost_ += datagrams;
}

void CaptureBank::AddUntaken() {
    const std::lock_guard lock(mutex_);
    ++untaken_;
}

bool CaptureBank::IsFilling() const {
    const std::lock_guard lock(mutex_);
    return bank_.Size() > InputSlot::kCapacity * 2 / 3;
}

CaptureBank::Taken CaptureBank::HandOver(InputSlot& slot, Arrival now) {
    const std::lock_guard lock(mutex_);
    // The slot's contents become the bank, so packets left in it would come out again with the
    // next hand-over.
    slot.SwapData(bank_);
    return {.bitsPerSecond = rate_.BitsPerSecond(now),
            .datagrams = std::exchange(datagrams_, 0),
            .lostDatagrams = std::exchange(lost_, 0),
            .untakenDatagrams = std::exchange(untaken_, 0)};
}

void Report(const CaptureBank::Taken& taken, bool dropped, const SharedState::Access& state) {
    const auto count = [](uint64_t datagrams) {
        return static_cast<int32_t>(std::min<uint64_t>(datagrams, INT32_MAX));
    };
    state->status.u4_IpRxRate = taken.bitsPerSecond;
    // With 3 datagrams lost on the way and 7 in a dropped slot, 10 are logged.
    const uint64_t lost = taken.lostDatagrams + (dropped ? taken.datagrams : 0);
    if (lost > 0) state->log.Log(EV_INPUT_BUFFER_OVERFLOW, 0, count(lost));
    if (taken.untakenDatagrams > 0)
        state->log.Log(EV_INPUT_UNKNOWN_DATAGRAMS, 0, count(taken.untakenDatagrams));
}

}  // namespace strevan
