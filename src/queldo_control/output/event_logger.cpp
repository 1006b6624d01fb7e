#include "queldo_control/output/event_logger.h"

#include <fmt/format.h>

#include "platform/clock.h"

namespace strevan {

void EventLogger::Log(EventCode code, int64_t position, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    if (IsFatal(code) && std::exchange(hadFatal_, true)) return;
    switch (code) {
        case EV_SECTION_CHANGED: sectionChanged_ = true; return;
        case EV_TABLE_VERSION_CHANGED: versionChanged_ = true; return;
        case EV_START: sectionChanged_ = versionChanged_ = false; break;
        case EV_DATA_PARSED:
            if (std::exchange(sectionChanged_, false)) Publish({.code = EV_SECTION_CHANGED});
            if (std::exchange(versionChanged_, false)) Publish({.code = EV_TABLE_VERSION_CHANGED});
            return Publish({.code = code});
        default: break;
    }
    const _EventLogUnit_t unit{
        Stamp(position, config_.IsFileInput() ? LocalTime() : LocalNow()), code, p1, p2, p3, p4};
    file_.Write(unit);
    Publish(unit);
}

void EventLogger::TellFileError(std::string_view what, const OutputFile& file, std::error_code error) {
    Tell(fmt::format("Cannot write the {} {}: {}", what, file.Path().string(), error.message()));
}

void EventLogger::Flush() {
    if (const std::error_code error = file_.Flush()) TellFileError("log", file_.File(), error);
}

void EventLogger::CloseFile() {
    file_.WriteLeftOut();
    Flush();
    file_.Close();
}

void EventLogger::Publish(const _EventLogUnit_t& unit) {
    ring_[nextSlot_] = unit;
    notices_.emplace_back(Event{nextSlot_, unit});
    nextSlot_ = (nextSlot_ + 1) % kRingSize;
}

}  // namespace strevan
