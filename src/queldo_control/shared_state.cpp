#include "queldo_control/shared_state.h"

#include "platform/clock.h"

#include <thread>

namespace strevan {
namespace {

// The window mostly answers within 0.15 ms, and else often not within several.
constexpr Duration kSpinForHost = std::chrono::microseconds(500);
// Getters hold the mutex for a copy; a getter that keeps on asking must not stop the analysis.
constexpr Duration kMostForWaiters = std::chrono::milliseconds(5);
// A waiter mostly wakes and takes the mutex within 0.1 ms of its release.
constexpr Duration kSpinForWaiters = std::chrono::microseconds(500);
// How long a pass holds the mutex before it lets the getters that wait in.
constexpr Duration kLongestHold = std::chrono::milliseconds(5);
// Longer than the copies of most getters, which take under 0.3 ms in a multiplex of 80 programs; those of
// thousands of programs take milliseconds, long enough to sleep through.
constexpr Duration kSpinForMutex = std::chrono::microseconds(500);

}  // namespace

SharedState::Access::Access(SharedState& shared, Role role, bool spins)
    : shared_(shared), role_(role), spins_(spins), lock_(shared.mutex_, std::defer_lock) {
    if (role == Role::Pass) {
        shared.LetWaitersIn();
    } else {
        shared.waiters_.fetch_add(1, std::memory_order_relaxed);
        if (role == Role::Getter) shared.waitingGetters_.fetch_add(1, std::memory_order_relaxed);
    }
    Take();
    if (role == Role::Getter) shared.waitingGetters_.fetch_sub(1, std::memory_order_relaxed);
    // A command would change what the rest of the pass works on.
    if (role == Role::Command) shared.passEnded_.wait(lock_, [&shared] { return !shared.isPassOpen_; });
    if (role == Role::Pass) {
        since_ = Now();
    } else {
        shared.waiters_.fetch_sub(1, std::memory_order_relaxed);
    }
}

SharedState::Access::~Access() {
    // The lines and the events of a pass that has let the getters in are the pass's to give out.
    if (role_ == Role::Getter && shared_.isPassOpen_) return;
    const bool hadGettersIn = role_ == Role::Pass && std::exchange(shared_.isPassOpen_, false);
    EventLogger& log = shared_.record_.log;
    log.Flush();
    const bool hasNotices = log.HasNotices();
    if (role_ != Role::Getter) shared_.PublishSettings();
    lock_.unlock();
    if (hadGettersIn) shared_.passEnded_.notify_all();
    if (hasNotices) shared_.Deliver();
}

void SharedState::Access::LetGettersIn() {
    if (shared_.waitingGetters_.load(std::memory_order_relaxed) == 0 || Now() - since_ < kLongestHold) return;
    shared_.isPassOpen_ = true;
    shared_.PublishSettings();
    lock_.unlock();
    // Yields rather than spins, so that the getters get in where there are few processors too.
    for (const TimePoint end = Now() + kMostForWaiters;
         shared_.waitingGetters_.load(std::memory_order_relaxed) != 0 && Now() < end;) {
        std::this_thread::yield();
    }
    Take();
    since_ = Now();
}

void SharedState::Access::Take() {
    if (spins_ && SpinFor(kSpinForMutex, [this] { return lock_.try_lock(); })) return;
    lock_.lock();
}

void SharedState::LetWaitersIn() const {
    SpinFor(kSpinForWaiters, [this] { return waiters_.load(std::memory_order_relaxed) == 0; });
}

void SharedState::CopySettings(_QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status) const {
    const std::lock_guard lock(settingsMutex_);
    config = publishedConfig_;
    status = publishedStatus_;
}

void SharedState::PublishSettings() {
    const std::lock_guard lock(settingsMutex_);
    publishedConfig_ = record_.config;
    publishedStatus_ = record_.status;
}

void SharedState::SetPacedByHost(bool paced) {
    const std::lock_guard delivery(deliveryMutex_);
    pacedByHost_ = paced;
}

void SharedState::Deliver() {
    const std::lock_guard delivery(deliveryMutex_);
    delivering_.clear();
    {
        const std::lock_guard lock(mutex_);
        if (!isPassOpen_) record_.log.TakeNotices(delivering_);
    }
    if (host_ == nullptr) return;
    for (const EventLogger::Notice& notice : delivering_) {
        const auto* event = std::get_if<EventLogger::Event>(&notice);
        if (event == nullptr) {
            host_->ShowMessage(std::get<std::string>(notice));
        } else if (pacedByHost_ && event->unit.code == EV_DATA_PARSED) {
            Send(*event);
        } else {
            host_->PostEvent(event->slot, event->unit);
        }
    }
}

void SharedState::Send(const EventLogger::Event& event) {
    std::unique_lock lock(receipts_->mutex);
    const uint64_t number = ++receipts_->sent;
    lock.unlock();
    host_->SendEvent(event.slot, event.unit, [receipts = receipts_, number] {
        const std::lock_guard held(receipts->mutex);
        receipts->handled = std::max(receipts->handled.load(), number);
        receipts->changed.notify_all();
    });
}

void SharedState::AwaitHost(const std::stop_token& stop) {
    // Another thread may be just about to send the last event.
    Deliver();
    std::unique_lock lock(receipts_->mutex);
    const uint64_t sent = receipts_->sent;
    lock.unlock();
    // An analysis that slept meanwhile would wake with cold caches, and run its next pass markedly slower.
    SpinFor(kSpinForHost, [&] {
        return receipts_->handled.load(std::memory_order_acquire) >= sent || stop.stop_requested();
    });
    lock.lock();
    receipts_->changed.wait(lock, stop, [this] { return receipts_->handled == receipts_->sent; });
    receipts_->handled = receipts_->sent;
}

}  // namespace strevan
