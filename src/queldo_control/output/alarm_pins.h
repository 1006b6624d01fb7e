// The alarm output of the digital-I/O block: low while buffers raise errors, else high.
#pragma once

#include "queldo_control/output/event_logger.h"

namespace strevan {

class AlarmPins {
public:
    explicit AlarmPins(EventLogger& log) : log_(log) {}

    // Puts every pin to its direction, and high. If the block cannot be opened it is never tried again.
    void Init();
    void SetAlarm(bool alarm);

private:
    struct Pin {
        uint32_t device;
        int number;
        int direction;
    };

    bool Write(const Pin& pin, int level);

    EventLogger& log_;
    bool enabled_ = true;
    bool alarm_ = false;
};

}  // namespace strevan
