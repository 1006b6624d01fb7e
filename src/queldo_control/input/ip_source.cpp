#include "queldo_control/input/ip_source.h"

#include <poll.h>
#include <sys/eventfd.h>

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
    // The first slot goes at once, so that the time of the run begins at its start, as that of an input
    // whose first buffer holds data does; a silent input then raises each absence half a second after its
    // limit, and not a tick later.
    if (std::exchange(isStarting_, false)) return State::Due;
    return ticker_.IsDue() || bank_.IsFilling() ? State::Due : State::Idle;
}

void IpSource::Read(InputSlot& slot) {
    // Datagrams are stamped by the system's clock as they arrive.
    taken_ = bank_.HandOver(slot, CaptureBank::Arrival::clock::now());
    isEmpty_ = slot.Size() == 0;
}

bool IpSource::Delivered(bool dropped) {
    // Datagrams without packets are told of once a pass: while no pass takes the slots, they wait.
    CaptureBank::Taken taken = taken_;
    taken.untakenDatagrams += std::exchange(untakenWaiting_, 0);
    if (dropped) untakenWaiting_ = std::exchange(taken.untakenDatagrams, 0);
    const auto state = shared_.Lock();
    Report(taken, dropped, state);
    state->status.st_IpLastRead = LocalNow();
    // A switch that has dropped the group sends it again after a new join.
    const bool hasLostGroup = endpoint_.IsMulticast() && isEmpty_ &&
                              state->analysis->monitor.Records().syncLoss.state == TrState::Error;
    if (hasLostGroup || broken_) Wake();
    return true;
}

void IpSource::Capture(const std::stop_token& stop) {
    RaiseThreadPriority();
    const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
    const UdpCapture::Sink append = [this](const FrameContent& content, UdpCapture::Arrival arrival) {
        if (!content.isForEndpoint) return;
        if (content.packets.empty()) {
            bank_.AddUntaken();
        } else {
            bank_.Append(content.packets, arrival);
        }
    };
    while (!stop.stop_requested()) {
        std::array<pollfd, 2> waits{
            {{wakeUp_.Number(), POLLIN}, {capture_ ? capture_->Descriptor() : -1, POLLIN}}};
        ::poll(waits.data(), waits.size(), -1);
        if (capture_ && !capture_->Drain(append)) capture_.reset();
        if (capture_) CountDrops();
        eventfd_t wakeUps = 0;
        if (::eventfd_read(wakeUp_.Number(), &wakeUps) == 0 && !stop.stop_requested()) Reopen();
        broken_ = !capture_;
    }
}

void IpSource::CountDrops() {
    const std::optional<uint32_t> drops = capture_->Drops();
    if (drops && *drops != captureDrops_)
        bank_.AddDropped(uint32_t(*drops - std::exchange(captureDrops_, *drops)));
}

void IpSource::Reopen() {
    try {
        capture_.emplace(endpoint_);
        captureDrops_ = 0;
    } catch (const CaptureError&) {
        // The adapter may be back at the next tick; until then the checks show the loss of sync.
        capture_.reset();
    }
}

void IpSource::Wake() {
    ::eventfd_write(wakeUp_.Number(), 1);
}

}  // namespace strevan
