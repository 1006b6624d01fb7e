// All that the engine's threads share, the mutex that guards it, and the road from there to the host.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/clock.h"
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
    // Who takes the mutex, and so what it may do while a pass that has let the getters in waits.
    enum class Role : uint8_t {
        // May change anything: it waits for the end of a pass that has let the getters in.
        Command,
        // Reads the records, and may move the flags of the units to the owner's copy.
        Getter,
        // The work of a pass.
        Pass,
    };

    // Holds the mutex. What was logged meanwhile goes to the host once the mutex is free again.
    class Access {
    public:
        // A pass lets those who wait go first, as the mutex itself is not fair: the analysis, which takes
        // it again at once, could keep a getter waiting for many passes. With `spins` it asks for the mutex
        // for a while before it sleeps: a getter holds it only for a copy.
        Access(SharedState& shared, Role role, bool spins = false);
        ~Access();
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

        EngineRecord* operator->() const { return &shared_.record_; }

        // For a pass, where every record is whole: once it has held the mutex for a while, the getters that
        // wait copy the records as they stand. The pass goes on when they have gone, or after 5 ms.
        void LetGettersIn();

    private:
        void Take();

        SharedState& shared_;
        const Role role_;
        const bool spins_;
        std::unique_lock<std::mutex> lock_;
        // When a pass took the mutex last.
        TimePoint since_{};
    };

    // `host` may be null.
    explicit SharedState(EngineHost* host) : host_(host) {}

    Access Lock() { return {*this, Role::Command}; }
    Access Read() { return {*this, Role::Getter}; }
    // A file at Max is analysed as fast as it can be, and a pass that slept for the mutex would wake later
    // than the getter that held it has gone, with cold caches: it `spins`.
    Access LockForPass(bool spins = false) { return {*this, Role::Pass, spins}; }

    // The settings and the status as the last command or pass left them, or as they stood where the pass
    // let the getters in. It does not wait for a pass.
    void CopySettings(_QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status) const;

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
    // Under `mutex_`.
    void PublishSettings();

    std::mutex mutex_;
    // Those who wait for `mutex_`, commands until a pass that let the getters in has ended.
    std::atomic<uint32_t> waiters_ = 0;
    std::atomic<uint32_t> waitingGetters_ = 0;
    // Under `mutex_`: a pass has let the getters in and is not over yet.
    bool isPassOpen_ = false;
    std::condition_variable passEnded_;
    EngineRecord record_;
    // Taken after `mutex_`.
    mutable std::mutex settingsMutex_;
    _QUELDO_CONFIG_t publishedConfig_ = record_.config;
    _QUELDO_STATUS_t publishedStatus_ = record_.status;

    // Keeps the order of the notices between threads. Taken before `mutex_`.
    std::mutex deliveryMutex_;
    EngineHost* host_;
    std::vector<EventLogger::Notice> delivering_;
    bool pacedByHost_ = false;
    std::shared_ptr<Receipts> receipts_ = std::make_shared<Receipts>();
};

}  // namespace strevan
