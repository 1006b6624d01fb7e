// Where the capture thread of the UDP input puts the packets of each datagram until the reader takes
// them, with what it needs to tell of them: their rate, and how many datagrams were lost.
#pragma once

#include <mutex>

#include "queldo_control/input/arrival_rate.h"
#include "queldo_control/input/input_slot.h"
#include "queldo_control/shared_state.h"

namespace strevan {

class CaptureBank {
public:
    using Arrival = ArrivalRate::Clock::time_point;

    struct Taken {
        uint32_t bitsPerSecond = 0;
        // Since the hand-over before.
        uint64_t lostDatagrams = 0;
    };

    explicit CaptureBank(Arrival start) : rate_(start) {}

    // The packets of one datagram. While the bank is full, whole datagrams are dropped.
    void Append(ByteSpan packets, Arrival arrival);
    // Datagrams that the system dropped before they could be captured.
    void AddDropped(uint64_t datagrams);
    // Two thirds full: the reader takes it early, before it overflows.
    bool IsFilling() const;

    // Swaps the bank for the empty `slot`.
    Taken HandOver(InputSlot& slot, Arrival now);

private:
    mutable std::mutex mutex_;
    InputSlot bank_;
    ArrivalRate rate_;
    uint64_t lost_ = 0;
};

// Into the status, and the loss into the log as EV_INPUT_BUFFER_OVERFLOW with the number of datagrams.
void Report(const CaptureBank::Taken& taken, const SharedState::Access& state);

}  // namespace strevan
