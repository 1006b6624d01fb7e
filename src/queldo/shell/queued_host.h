// Carries what the engine reports, from whichever thread, to the thread of the window.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

#include "queldo/tools/prompts.h"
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
        if (alone_) return ::strevan::ShowMessage(nullptr, QString::fromStdString(text));
        queue_.Post([this, text] { onMessage_(QString::fromStdString(text)); });
    }

    // For the window's last moments: what the engine says as it goes, such as a failed save of the
    // settings, is shown at once in a box of its own, as nothing that is queued would reach the window.
    void ShowMessagesAlone() { alone_ = true; }

private:
    std::function<void(const _EventLogUnit_t&)> onEvent_;
    std::function<void(const QString&)> onMessage_;
    TaskQueue queue_;
    std::atomic<bool> alone_ = false;
};

}  // namespace strevan
