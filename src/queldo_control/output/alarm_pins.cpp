/*
 * Sets eight pins high at the start, then pulls one of them low for as long as an alarm lasts.
 */
#include "queldo_control/output/alarm_pins.h"

#include "platform/digital_io.h"

namespace strevan {

void AlarmPins::Init() {
    constexpr Pin kPins[] = {{0x0A00, 1, 1}, {0x0A00, 2, 1}, {0x0A00, 4, 1}, {0x0A02, 4, 1},
                             {0x0A02, 5, 0}, {0x0A02, 6, 0}, {0x0A02, 7, 0}, {0x0A05, 3, 0}};
    alarm_ = false;
    for (const Pin& pin : kPins) {
        // The first port that does not open clears enabled_ for good, so the pins after it are
        // left as they are.
        enabled_ = enabled_ && Write(pin, 1);
    }
}

void AlarmPins::SetAlarm(bool alarm) {
    constexpr Pin kAlarmPin{0x0A02, 7, 0};
    // Only a change reaches the pin; while disabled, alarm_ keeps its value.
    if (!enabled_ || std::exchange(alarm_, alarm) == alarm) return;
    if (!Write(kAlarmPin, alarm ? 0 : 1)) log_.Tell("Error!");
}

// Returns whether the port could be opened.
bool AlarmPins::Write(const Pin& pin, int level) {
    const auto port = OpenDigitalPort(pin.device);
    if (!port) return false;
    if (!port->SetDirection(pin.number, pin.direction)) log_.Tell("Error!");
    if (!port->SetLevel(pin.number, level)) log_.Tell("Error!");
    return true;
}

}  // namespace strevan
