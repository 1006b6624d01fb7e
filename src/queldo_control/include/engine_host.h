// How the engine reaches the program that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "queldo_control/include/events.h"

// Called on any thread, the caller's own included, and in the order of the events. An implementation
// queues the work for its own thread: it neither waits nor calls the engine.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    // `slot` is the event's place in the ring behind GetEventUnit. A burst overwrites that, so keep `event`.
    virtual void PostEvent(uint32_t slot, const _EventLogUnit_t& event) = 0;

    // EV_DATA_PARSED of a file at Max. The analysis waits until `handled` is called or the run is stopped.
    // `handled` may be called on any thread and at any time, even after the engine is gone.
    virtual void SendEvent(uint32_t slot, const _EventLogUnit_t& event, std::function<void()> handled) = 0;

    // For a message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
};
