#include "queldo_control/input/capture_bank.h"

#include <climits>

namespace strevan {

void CaptureBank::Append(ByteSpan packets, Arrival arrival) {
    if (packets.empty()) return;
    const std::lock_guard lock(mutex_);
    // What arrives counts, also when there is no room for it.
    rate_.Add(arrival, packets.size());
    const size_t size = bank_.Size() + packets.size();
    if (size > InputSlot::kCapacity) {
        ++lost_;
        return;
    }
    std::ranges::copy(packets, bank_.Room(size).last(packets.size()).begin());
    bank_.SetSize(size);
}

void CaptureBank::AddDropped(uint64_t datagrams) {
    const std::lock_guard lock(mutex_);
    lost_ += datagrams;
}

bool CaptureBank::IsFilling() const {
    const std::lock_guard lock(mutex_);
    return bank_.Size() > InputSlot::kCapacity * 2 / 3;
}

CaptureBank::Taken CaptureBank::HandOver(InputSlot& slot, Arrival now) {
    const std::lock_guard lock(mutex_);
    std::swap(slot, bank_);
    return {rate_.BitsPerSecond(now), std::exchange(lost_, 0)};
}

void Report(const CaptureBank::Taken& taken, const SharedState::Access& state) {
    state->status.u4_IpRxRate = taken.bitsPerSecond;
    if (taken.lostDatagrams > 0) {
        state->log.Log(EV_INPUT_BUFFER_OVERFLOW, 0,
                       static_cast<int32_t>(std::min<uint64_t>(taken.lostDatagrams, INT32_MAX)));
    }
}

}  // namespace strevan
