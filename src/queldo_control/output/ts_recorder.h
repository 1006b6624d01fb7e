// Writes the packets that are analysed to a file while the recording switch is on.
#pragma once

#include "platform/clock.h"
#include "queldo_control/output/event_logger.h"
#include "queldo_control/packets/pass.h"

namespace strevan {

class TsRecorder {
public:
    TsRecorder(_QUELDO_RECORD_Config_t& settings, _QUELDO_STATUS_t& status, EventLogger& log)
        : settings_(settings), status_(status), log_(log) {}

    void Update(const Pass& pass);
    // Closes the file and turns the switch off. `reason` is kRecordStopped or kRecordFailed.
    void Stop(int32_t reason = kRecordStopped);

private:
    std::error_code Start();
    std::error_code Write(const Pass& pass);
    bool HasReachedLimit() const;

    _QUELDO_RECORD_Config_t& settings_;
    _QUELDO_STATUS_t& status_;
    EventLogger& log_;
    OutputFile file_;
    Bytes gathered_;
    bool recording_ = false;
    TimePoint start_;
};

}  // namespace strevan
