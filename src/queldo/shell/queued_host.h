// Carries what the engine reports, from whichever thread, to the thread of the window.
#pragma once

#include <QString>
#include <functional>

#include "queldo/tools/task_queue.h"
#include "queldo_control/include/engine_host.h"

namespace strevan {

class QueuedHost final : public EngineHost {
public:
    QueuedHost(std::function<void(const _EventLogUnit_t&)> onEvent,
               std::function<void(const QString&)> onMessage)
        : onEvent_(std::move(onEvent)), onMessage_(std::move(onMessage)) {}

    void PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& event) override {
        queue_.Post([this, event] { onEvent_(event); });
    }

    void SendEvent(uint32_t /*slot*/, const _EventLogUnit_t& event, std::function<void()> handled) override {
        queue_.Post([this, event, handled = std::move(handled)] {
            onEvent_(event);
            handled();
        });
    }

    void ShowMessage(const std::string& text) override {
        queue_.Post([this, text] { onMessage_(QString::fromStdString(text)); });
    }

private:
    std::function<void(const _EventLogUnit_t&)> onEvent_;
    std::function<void(const QString&)> onMessage_;
    TaskQueue queue_;
};

}  // namespace strevan
