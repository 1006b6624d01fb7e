// A UDP stream as the input. A thread of its own fills a bank, which the reader swaps for an empty slot.
#pragma once

#include <thread>

#include "queldo_control/input/capture_bank.h"
#include "queldo_control/input/source.h"
#include "queldo_control/input/udp_capture.h"
#include "queldo_control/shared_state.h"

namespace strevan {

class IpSource final : public Source {
public:
    // Throws CaptureError.
    IpSource(const UdpEndpoint& endpoint, SharedState& shared);

    State Poll() override;
    void Read(InputSlot& slot) override;
    bool Delivered(bool dropped) override;
    // A silent input is judged at every tick, as any absence is, and not in bursts.
    bool TellsSilence() const override { return true; }

private:
    void Capture(const std::stop_token& stop);
    void CountDrops();
    void Reopen();
    void Wake();

    const UdpEndpoint endpoint_;
    SharedState& shared_;
    Ticker ticker_;
    bool isStarting_ = true;
    // Empty from a failure until the next tick.
    std::optional<UdpCapture> capture_;
    // What the system had dropped of it when last asked.
    uint32_t captureDrops_ = 0;
    FileDescriptor wakeUp_;
    std::atomic<bool> broken_ = false;

    CaptureBank bank_{CaptureBank::Arrival::clock::now()};
    // Of the last Read.
    CaptureBank::Taken taken_;
    uint64_t untakenWaiting_ = 0;
    bool isEmpty_ = true;

    std::jthread thread_;
};

}  // namespace strevan
