#include "queldo_control/analysis.h"

#include "platform/clock.h"

namespace strevan {

Analysis::Analysis(const _QUELDO_CONFIG_t& config, EventLogger& log)
    : monitor(config.tr, log),
      tables({config, log, monitor, units, tableRepetitions, sectionRepetitions}, streams, timing),
      pids({config, log, monitor, units, tableRepetitions, sectionRepetitions}, tables),
      packetizer_(log, monitor),
      isFile_(config.IsFileInput()) {
    monitor.RequireTables(config.s4_AnalyzeMode);
    monitor.SetClock(packetizer_.Clock());
    timing.SetClock(packetizer_.Clock());
}

const Pass& Analysis::Packetize(InputSlot& slot) {
    monitor.SetTime(LocalNow());
    // What was left of the last lap does not go with the first bytes of the next, and what waited for a PCR
    // of that lap is timed as it stands.
    if (slot.origin.restarts) {
        leftover_.clear();
        if (waitingCount_ > 0) {
            packetizer_.ReleaseTime();
            TakeViews(nullptr, 0);
            JudgeTables();
            JudgeTimes(true);
        }
        timing.EndInput();
    }
    endsInput_ = slot.endsInput;
    if (endsInput_) packetizer_.EndInput();
    // The packets of a 192-, 204- or 208-byte file are read where they stand while the packetizer keeps
    // step with them; else they are closed up first.
    if (slot.stride != kPacketSize) {
        if (leftover_.empty() && !slot.origin.restarts && packetizer_.IsLocked()) {
            return packetizer_.PacketizeAtStride(slot.Data(), slot.stride, slot.origin);
        }
        slot.CloseUp();
    }
    const ByteSpan buffer = slot.DataAfter(leftover_);
    const Pass& pass = packetizer_.Packetize(buffer, leftover_.size(), slot.origin, slot.found);
    leftover_.assign(buffer.begin() + pass.length, buffer.end());
    return pass;
}

void Analysis::Examine(const Pass& pass, const std::function<void()>& pause) {
    const auto pauseIfAny = [&pause] {
        if (pause) pause();
    };
    const int64_t horizon = pass.clock->Horizon();
    // Nothing of this pass has its time yet.
    const bool waits = horizon < pass.start;
    const auto isTimed = [&](const PacketRecord& packet) { return pass.StreamOffsetOf(packet) <= horizon; };
    const size_t untimed =
        waits
            ? 0
            : static_cast<size_t>(std::ranges::partition_point(pass.packets, isTimed) - pass.packets.begin());
    if (!waits) TakeViews(&pass, untimed);
    JudgeTables(pause);
    pauseIfAny();
    streams.Update(pass);
    pauseIfAny();
    pids.Update(pass);
    pauseIfAny();
    JudgeTimes(!waits);
    if (endsInput_) timing.EndInput();
    // What has stayed away beyond its limit as a file ends: the stream ends there, not a live input's.
    if (endsInput_ && isFile_ && !waits) {
        const StreamTime now = packetizer_.Clock().At(end_);
        timing.CheckAbsenceAtEnd(now, end_);
        monitor.CheckAbsenceAtEnd(now, end_);
    }
    CopyWaiting();
    if (waits ? pass.length > 0 : untimed < pass.packets.size()) Wait(pass, untimed);
}

// What waited, and the packets of `pass` before `untimed`.
void Analysis::TakeViews(const Pass* pass, size_t untimed) {
    views_.clear();
    for (size_t i = 0; i < waitingCount_; ++i) {
        views_.push_back(waiting_[i].view);
    }
    waitingCount_ = 0;
    end_ = views_.empty() ? 0 : views_.back().start + views_.back().length;
    if (pass == nullptr) return;
    Pass& head = views_.emplace_back(*pass);
    end_ = pass->start + pass->length;
    if (untimed == pass->packets.size()) return;
    const uint8_t* const first = pass->packets[untimed].bytes;
    head.packets = pass->packets.first(untimed);
    const auto isTimed = [first](const PacketRecord& packet) { return packet.bytes < first; };
    head.landmarks = pass->landmarks.first(static_cast<size_t>(
        std::ranges::partition_point(pass->landmarks, isTimed) - pass->landmarks.begin()));
    head.length = pass->OffsetOf(pass->packets[untimed]);
    end_ = pass->clock->Horizon();
}

void Analysis::JudgeTables(const std::function<void()>& pause) {
    timing.Expect(views_);
    for (const Pass& view : views_) {
        monitor.Observe(view.clock->At(view.start));
        unreferenced_.Take(view, pause);
    }
}

void Analysis::JudgeTimes(bool advanced) {
    timing.Expect({});
    for (const Pass& view : views_) {
        timing.Update(view);
    }
    views_.clear();
    if (!advanced) return;
    const StreamTime now = packetizer_.Clock().At(end_);
    timing.CheckAbsence(now, end_);
    monitor.CheckAbsence(now, end_);
}

void Analysis::Wait(const Pass& pass, size_t first) {
    if (waitingCount_ == waiting_.size()) waiting_.emplace_back();
    Waiting& waiting = waiting_[waitingCount_++];
    const uint8_t* from = first < pass.packets.size() ? pass.packets[first].bytes : pass.buffer;
    waiting.isCopied = false;
    waiting.packets.assign(pass.packets.begin() + static_cast<ptrdiff_t>(first), pass.packets.end());
    const auto kept = std::ranges::lower_bound(pass.landmarks, from, {}, &PacketRecord::bytes);
    waiting.landmarks.assign(kept, pass.landmarks.end());

    const int64_t offset =
        pass.stride == kPacketSize ? from - pass.buffer : (from - pass.buffer) / pass.stride * kPacketSize;
    Pass& view = waiting.view;
    view = pass;
    view.buffer = from;
    view.origin.position = pass.PositionAt(offset);
    view.origin.restarts = false;
    view.start = pass.start + offset;
    view.length = pass.length - offset;
    view.packets = waiting.packets;
    view.landmarks = waiting.landmarks;
    view.tallies = {};
    view.errors = {};
    view.pcrs = {};
}

void Analysis::CopyWaiting() {
    for (size_t i = 0; i < waitingCount_; ++i) {
        Waiting& waiting = waiting_[i];
        if (waiting.isCopied) continue;
        Pass& view = waiting.view;
        const int64_t bytesToEnd =
            view.stride == kPacketSize ? view.length : view.length / kPacketSize * view.stride;
        waiting.bytes.assign(view.buffer, view.buffer + bytesToEnd);
        const ptrdiff_t shift = waiting.bytes.data() - view.buffer;
        for (std::vector<PacketRecord>* records : {&waiting.packets, &waiting.landmarks}) {
            for (PacketRecord& packet : *records) {
                packet.bytes += shift;
            }
        }
        view.buffer = waiting.bytes.data();
        waiting.isCopied = true;
    }
}

void Analysis::ClearAlarms() {
    monitor.ClearAlarms();
    sectionRepetitions.ClearExtremes();
    timing.ClearExtremes();
    pids.ClearAlarms();
}

}  // namespace strevan
