/*
 * Keeps the latest quiet buffers of a live input in memory and, when an alarm comes, writes them
 * to a new file, followed by the buffers under alarm. A failure sets failed_, which keeps Update
 * from recording more.
 */
#include "queldo_control/output/event_recorder.h"

#include "common/transport_stream.h"
#include "platform/clock.h"
#include "queldo_control/output/stamped_file.h"

namespace strevan {

void EventRecorder::Update(ByteSpan buffer, bool alarm) {
    const _QUELDO_RECORD_Config_t& settings = config_.record;
    if (config_.IsFileInput() || settings.s4_EventRecordEnable != 1 || failed_ ||
        completedFiles_ >= settings.u2_EventRecordMaxFiles) {
        return;
    }
    if (!alarm) return Keep(buffer);

    std::error_code error = file_.IsOpen() ? std::error_code() : Begin();
    if (!error) error = file_.Write(buffer, kPacketSize);
    if (error) {
        log_.TellFileError("event recording", file_, error);
        // If the file could not even be created, the message stands alone, without an event.
        if (file_.IsOpen()) {
            log_.Log(EV_EVENT_RECORD, EventLogger::kHere, completedFiles_ + 1,
                     config_.record.u2_EventRecordMaxFiles, kRecordFailed);
        }
        failed_ = true;
        Stop();
    } else if (++alarmedBuffers_ >= 2 * BuffersBeforeAlarm()) {
        // With a setting of 10, this comes at the 20th buffer under alarm, which follows up to 10
        // kept ones.
        file_.Close();
        ++completedFiles_;
    }
}

void EventRecorder::Stop() {
    file_.Close();
    kept_.clear();
}

size_t EventRecorder::BuffersBeforeAlarm() const {
    return std::clamp<size_t>(config_.record.u1_EventRecordSeconds, 1, 100);
}

void EventRecorder::Keep(ByteSpan buffer) {
    Bytes copy;
    // Takes over the storage of a buffer that drops out, so that a full queue can copy the new one
    // without allocating.
    for (; kept_.size() >= BuffersBeforeAlarm(); kept_.pop_front()) {
        copy = std::move(kept_.front());
    }
    copy.assign(buffer.begin(), buffer.end());
    kept_.push_back(std::move(copy));
}

std::error_code EventRecorder::Begin() {
    std::error_code error = CreateStampedFile(file_, config_.record.sz_EventRecordPath, LocalNow(), ".ts");
    for (; !error && !kept_.empty(); kept_.pop_front()) {
        error = file_.Write(kept_.front(), kPacketSize);
    }
    alarmedBuffers_ = 0;
    if (!error)
        log_.Log(EV_EVENT_RECORD, EventLogger::kHere, completedFiles_ + 1,
                 config_.record.u2_EventRecordMaxFiles);
    return error;
}

}  // namespace strevan
