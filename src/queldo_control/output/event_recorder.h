// Records a live input around its alarms: the buffers before the first, and those that raise one.
#pragma once

#include <deque>

#include "queldo_control/output/event_logger.h"

namespace strevan {

// Serves one run.
class EventRecorder {
public:
    EventRecorder(const _QUELDO_CONFIG_t& config, EventLogger& log) : config_(config), log_(log) {}

    void Update(ByteSpan buffer, bool alarm);
    // A file that is not complete stays as it is.
    void Stop();

private:
    size_t BuffersBeforeAlarm() const;
    void Keep(ByteSpan buffer);
    std::error_code Begin();

    const _QUELDO_CONFIG_t& config_;
    EventLogger& log_;
    std::deque<Bytes> kept_;
    OutputFile file_;
    size_t alarmedBuffers_ = 0;
    int32_t completedFiles_ = 0;
    bool failed_ = false;
};

}  // namespace strevan
