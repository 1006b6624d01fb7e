// All that the engine's threads share, the mutex that guards it, and the road from there to the host.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "queldo_control/analysis.h"
#include "queldo_control/include/engine_host.h"
#include "queldo_control/output/alarm_pins.h"

namespace strevan {

struct EngineRecord {
    _QUELDO_CONFIG_t config{};
    _QUELDO_STATUS_t status;
    EventLogger log{config, status};
    AlarmPins pins{log};
    // Of the last run; never null.
    std::unique_ptr<Analysis> analysis = std::make_unique<Analysis>(config, log);
};

class SharedState {
public:
    // Holds the mutex. What was logged meanwhile goes to the host once the mutex is free again.
    class Access {
    public:
        // A pass lets those who wait go first, as the mutex itself is not fair: the analysis, which takes
        // it again at once, could keep a getter waiting for many passes.
        Access(SharedState& shared, bool isPass) : shared_(shared), lock_(shared.mutex_, std::defer_lock) {
            if (isPass) {
                shared.LetWaitersIn();
            } else {
                shared.waiters_.fetch_add(1, std::memory_order_relaxed);
            }
            lock_.lock();
            if (!isPass) shared.waiters_.fetch_sub(1, std::memory_order_relaxed);
        }
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

        EngineRecord* operator->() const { return &shared_.record_; }

    private:
        SharedState& shared_;
        std::unique_lock<std::mutex> lock_;
    };

    // `host` may be null.
    explicit SharedState(EngineHost* host) : host_(host) {}

    Access Lock() { return Access(*this, false); }
    // For the work of a pass.
    Access LockForPass() { return Access(*this, true); }

    // From now on EV_DATA_PARSED is sent, not posted, or the reverse.
    void SetPacedByHost(bool paced);
    // Waits until the host has handled the events that were sent.
    void AwaitHost(const std::stop_token& stop);

private:
    // The host may hold on to it.
    struct Receipts {
        std::mutex mutex;
        std::condition_variable_any changed;
        // Written under `mutex`; `handled` is also read without it, by a wait that spins first.
        uint64_t sent = 0;
        std::atomic<uint64_t> handled = 0;
    };

    void Deliver();
    void Send(const EventLogger::Event& event);
    void LetWaitersIn() const;

    std::mutex mutex_;
    std::atomic<uint32_t> waiters_ = 0;
    EngineRecord record_;

    // Keeps the order of the notices between threads. Taken before `mutex_`.
    std::mutex deliveryMutex_;
    EngineHost* host_;
    std::vector<EventLogger::Notice> delivering_;
    bool pacedByHost_ = false;
    std::shared_ptr<Receipts> receipts_ = std::make_shared<Receipts>();
};

}  // namespace strevan
