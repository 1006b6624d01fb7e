// An input, as the reader thread sees it. It is open while it lives.
#pragma once

#include "platform/clock.h"
#include "queldo_control/input/input_slot.h"

namespace strevan {

// A buffer is half a second of stream; bit rates and PCR fits depend on that.
constexpr Duration kTick = std::chrono::milliseconds(500);
constexpr uint32_t kBitsPerSecondPerTickByte = 16;

class Source {
public:
    enum class State { Idle, Due, Ended };

    virtual ~Source() = default;

    virtual State Poll() = 0;
    // Gets an empty slot.
    virtual void Read(InputSlot& slot) = 0;
    // After each Read, with whether its slot was `dropped` as all slots were full. Returns whether the
    // source has told of that loss itself, with what it knows of it; otherwise the reader logs it bare.
    virtual bool Delivered(bool /*dropped*/) { return false; }
    // At the start, and after each pause.
    virtual void Begin() {}
    // Whether the reading may wait for a free slot, as a file's does. A live input cannot, and what is due
    // while all slots are full is dropped.
    virtual bool CanWait() const { return false; }
    // Whether an empty read means that nothing arrived, so that the analysis is to learn at once that time
    // has passed without data; otherwise only every few empty reads reach it, as a board keeps what arrives
    // until it has enough for a read.
    virtual bool TellsSilence() const { return false; }
};

// Missed ticks are caught up one by one.
class Ticker {
public:
    bool IsDue() {
        if (Now() - last_ < kTick) return false;
        last_ += kTick;
        return true;
    }

private:
    TimePoint last_ = Now();
};

}  // namespace strevan
