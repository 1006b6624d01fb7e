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
        // Those in the slot.
        uint64_t datagrams = 0;
        // Since the hand-over before: those lost on the way to the bank, and those for the input that held
        // no packets that it can take.
        uint64_t lostDatagrams = 0;
        uint64_t untakenDatagrams = 0;
    };

    explicit CaptureBank(Arrival start) : rate_(start) {}

    // The packets of one datagram. While the bank is full, whole datagrams are dropped.
    void Append(ByteSpan packets, Arrival arrival);
    // Datagrams that the system dropped before they could be captured.
    void AddDropped(uint64_t datagrams);
    // A datagram that holds no packets that the input can take.
    void AddUntaken();
    // Two thirds full: the reader takes it early, before it overflows.
    bool IsFilling() const;

    // Swaps the bank for the empty `slot`.
    Taken HandOver(InputSlot& slot, Arrival now);

private:
    mutable std::mutex mutex_;
    InputSlot bank_;
    ArrivalRate rate_;
    uint64_t datagrams_ = 0;
    uint64_t lost_ = 0;
    uint64_t untaken_ = 0;
};

// Into the status; into the log, the loss as EV_INPUT_BUFFER_OVERFLOW with the number of datagrams, those of
// the slot too where it was `dropped` as all slots were full, and the datagrams that held no packets as
// EV_INPUT_UNKNOWN_DATAGRAMS with theirs.
void Report(const CaptureBank::Taken& taken, bool dropped, const SharedState::Access& state);

}  // namespace strevan
