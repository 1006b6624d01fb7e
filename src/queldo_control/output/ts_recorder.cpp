/*
 * Records each pass to a time-stamped file while the switch in the settings is 1, and mirrors the
 * time, file name suffix and length into the status. Update drives it all: the first pass with the
 * switch on starts a file, and an error or a reached limit ends it through Stop, which also turns
 * the switch off.
 */
#include "queldo_control/output/ts_recorder.h"

#include "queldo_control/output/stamped_file.h"

namespace strevan {

void TsRecorder::Update(const Pass& pass) {
    if (settings_.s4_TsRecord != 1) return Stop();
    status_.st_RecordNow = LocalNow();
    std::error_code error = recording_ ? std::error_code() : Start();
    if (!error) error = Write(pass);
    status_.s8_RecordLength = static_cast<int64_t>(file_.Size());
    if (error) log_.TellFileError("recording", file_, error);
    // The limits are checked after the write, so the pass that reaches one is still in the file.
    if (error || HasReachedLimit()) Stop(error ? kRecordFailed : kRecordStopped);
}

void TsRecorder::Stop(int32_t reason) {
    settings_.s4_TsRecord = 0;
    // Update calls this on every pass while the switch is off; only the call that ends a recording
    // closes the file and logs.
    if (!std::exchange(recording_, false)) return;
    file_.Close();
    log_.Log(EV_TS_RECORD, EventLogger::kHere, reason);
}

std::error_code TsRecorder::Start() {
    // Set before the file is created, so that if this fails, Stop still has a recording to end and
    // logs kRecordFailed.
    recording_ = true;
    start_ = Now();
    status_.st_RecordStart = status_.st_RecordNow;
    const std::error_code error = CreateStampedFile(file_, settings_.sz_TsRecordPath, status_.st_RecordStart,
                                                    ".ts", &status_.sz_RecordSuffix);
    if (!error) log_.Log(EV_TS_RECORD, EventLogger::kHere, kRecordStarted);
    return error;
}

// One write for each unbroken run of packets.
std::error_code TsRecorder::Write(const Pass& pass) {
    if (pass.stride != kPacketSize) {
        // The packets stand apart, as they do in the file: they are gathered for one write.
        gathered_.clear();
        for (const PacketRecord& packet : pass.packets) {
            gathered_.insert(gathered_.end(), packet.bytes, packet.bytes + kPacketSize);
        }
        return file_.Write(gathered_, kPacketSize);
    }
    const auto hasGap = [](const PacketRecord& a, const PacketRecord& b) {
        return a.bytes + kPacketSize != b.bytes;
    };
    for (auto first = pass.packets.begin(); first != pass.packets.end();) {
        const auto last =
            std::min(std::adjacent_find(first, pass.packets.end(), hasGap), pass.packets.end() - 1);
        if (const auto error = file_.Write({first->bytes, last->bytes + kPacketSize}, kPacketSize)) {
            return error;
        }
        first = last + 1;
    }
    return {};
}

bool TsRecorder::HasReachedLimit() const {
    // The size counts in whole MiB, rounded down: a limit of 100 is met at 104857600 bytes, not
    // before.
    return (settings_.s4_TsRecordSizeLimitOn == 1 && file_.Size() >> 20 >= settings_.u2_TsRecordMaxMiB) ||
           (settings_.s4_TsRecordTimeLimitOn == 1 &&
            Now() - start_ >= std::chrono::minutes(settings_.u1_TsRecordMaxMinutes));
}

}  // namespace strevan
