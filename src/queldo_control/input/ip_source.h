// A UDP stream as the input. A thread of its own fills a bank, which the reader swaps for an empty slot.
#pragma once

#include <thread>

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

private:
    void Capture(const std::stop_token& stop);
    void Append(ByteSpan packets);
    void Reopen();
    void Wake();

    const UdpEndpoint endpoint_;
    SharedState& shared_;
    Ticker ticker_;
    TimePoint lastHandOver_ = Now();
    // Empty from a failure until the next tick.
    std::optional<UdpCapture> capture_;
    FileDescriptor wakeUp_;
    std::atomic<bool> broken_ = false;

    std::mutex mutex_;
    InputSlot bank_;

    std::jthread thread_;
};

}  // namespace strevan
