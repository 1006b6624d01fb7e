#include "queldo_control/analysis.h"

#include "platform/clock.h"

namespace strevan {

Analysis::Analysis(const _QUELDO_CONFIG_t& config, EventLogger& log)
    : monitor(config.tr, log),
      tables({config, log, monitor, units, tableRepetitions, sectionRepetitions}, streams, timing),
      pids({config, log, monitor, units, tableRepetitions, sectionRepetitions}, tables),
      packetizer_(log, monitor) {
    monitor.RequireTables(config.s4_AnalyzeMode);
}

const Pass& Analysis::Packetize(InputSlot& slot) {
    monitor.SetTime(LocalNow());
    // What was left of the last lap does not go with the first bytes of the next.
    if (slot.origin.restarts) leftover_.clear();
    // The packets of a 192-, 204- or 208-byte file are read where they stand while the packetizer keeps
    // step with them; else they are closed up first.
    if (slot.stride != kPacketSize) {
        if (leftover_.empty() && !slot.origin.restarts && packetizer_.IsLocked()) {
            return packetizer_.PacketizeAtStride(slot.Data(), slot.stride, slot.origin);
        }
        slot.CloseUp();
    }
    const ByteSpan buffer = slot.DataAfter(leftover_);
    const Pass& pass = packetizer_.Packetize(buffer, leftover_.size(), slot.origin);
    leftover_.assign(buffer.begin() + pass.length, buffer.end());
    return pass;
}

void Analysis::Examine(const Pass& pass, const std::function<void()>& pause) {
    const auto pauseIfAny = [&pause] {
        if (pause) pause();
    };
    unreferenced_.BeforeTables(pass);
    tables.Update(pass, pause);
    unreferenced_.AfterTables();
    pauseIfAny();
    streams.Update(pass);
    pauseIfAny();
    pids.Update(pass);
    pauseIfAny();
    timing.Update(pass);
    pauseIfAny();
    monitor.CheckAbsence(pass.clock.At(0), pass.EndTime(), pass.PositionAt(pass.length));
}

void Analysis::ClearAlarms() {
    monitor.ClearAlarms();
    sectionRepetitions.ClearExtremes();
    timing.ClearExtremes();
    pids.ClearAlarms();
}

}  // namespace strevan
