#include "queldo_control/input/ip_source.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <climits>

#include "queldo_control/thread_priority.h"

namespace strevan {

IpSource::IpSource(const UdpEndpoint& endpoint, SharedState& shared)
    : endpoint_(endpoint),
      shared_(shared),
      capture_(endpoint),
      wakeUp_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wakeUp_.IsOpen()) throw CaptureError("Cannot capture: " + std::generic_category().message(errno));
    thread_ = std::jthread([this](const std::stop_token& stop) { Capture(stop); });
}

Source::State IpSource::Poll() {
    const std::lock_guard lock(mutex_);
    return ticker_.IsDue() || bank_.Size() > InputSlot::kCapacity * 2 / 3 ? State::Due : State::Idle;
}

void IpSource::Read(InputSlot& slot) {
    {
        const std::lock_guard lock(mutex_);
        std::swap(slot, bank_);
    }
    const TimePoint now = Now();
    const Duration elapsed = now - std::exchange(lastHandOver_, now);
    const auto state = shared_.Lock();
    // A bank that fills up is handed over before the tick, so the rate is measured over the time it took.
    if (elapsed > Duration::zero()) {
        const auto bitsPerSecond =
            uint64_t(slot.Size()) * CHAR_BIT * std::nano::den / uint64_t(elapsed.count());
        state->status.u4_IpRxRate = static_cast<uint32_t>(std::min<uint64_t>(bitsPerSecond, UINT32_MAX));
    }
    state->status.st_IpLastRead = LocalNow();
    // A switch that has dropped the group sends it again after a new join.
    const bool hasLostGroup = endpoint_.IsMulticast() && slot.Size() == 0 &&
                              state->analysis->monitor.Records().syncLoss.state == TrState::Error;
    if (hasLostGroup || broken_) Wake();
}

void IpSource::Capture(const std::stop_token& stop) {
    RaiseThreadPriority();
    const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
    const std::function<void(ByteSpan)> append = [this](ByteSpan packets) { Append(packets); };
    while (!stop.stop_requested()) {
        std::array<pollfd, 2> waits{
            {{wakeUp_.Number(), POLLIN}, {capture_ ? capture_->Descriptor() : -1, POLLIN}}};
        ::poll(waits.data(), waits.size(), -1);
        if (capture_ && !capture_->Drain(append)) capture_.reset();
        eventfd_t wakeUps = 0;
        if (::eventfd_read(wakeUp_.Number(), &wakeUps) == 0 && !stop.stop_requested()) Reopen();
        broken_ = !capture_;
    }
}

// While the bank is full, whole datagrams are dropped.
void IpSource::Append(ByteSpan packets) {
    const std::lock_guard lock(mutex_);
    const size_t size = bank_.Size() + packets.size();
    if (size >= InputSlot::kCapacity) return;
    std::ranges::copy(packets, bank_.Room(size).last(packets.size()).begin());
    bank_.SetSize(size);
}

void IpSource::Reopen() {
    try {
        capture_.emplace(endpoint_);
    } catch (const CaptureError&) {
        // The adapter may be back at the next tick; until then the checks show the loss of sync.
        capture_.reset();
    }
}

void IpSource::Wake() {
    ::eventfd_write(wakeUp_.Number(), 1);
}

}  // namespace strevan
