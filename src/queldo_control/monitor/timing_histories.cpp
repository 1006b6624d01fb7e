#include "queldo_control/monitor/timing_histories.h"

namespace strevan {

void TimingHistories::SetPrograms(std::span<const ProgramInfo> programs) {
    programs_.clear();
    streams_.clear();
    isStream_.reset();
    for (const ProgramInfo& program : programs) {
        if (!program.hasPmt) continue;
        for (const ProgramInfo::Stream& stream : program.streams) {
            streams_.push_back({programs_.size(), stream.pid});
            isStream_.set(stream.pid);
        }
        programs_.push_back({program.number, program.pcrPid});
    }
    monitor_.SetPrograms(programs);
}

void TimingHistories::Update(const Pass& pass) {
    if (pass.packets.empty()) return;
    for (const PacketRecord& packet : pass.landmarks) {
        for (size_t i = 0; packet.HasPcr() && i < programs_.size(); ++i) {
            if (programs_[i].pid == packet.pid) TakePcr(i, pass, packet);
        }
        if (!packet.UnitStart() || !isStream_[packet.pid]) continue;
        const auto header = ReadPesHeader(packet.Payload());
        for (size_t i = 0; header && i < streams_.size(); ++i) {
            if (streams_[i].pid == packet.pid)
                TakeStamps(i, *header, pass.TimeOf(packet), pass.PositionOf(packet));
        }
    }
    for (size_t i = 0; i < programs_.size(); ++i) {
        MeasureAccuracy(i, pass);
    }
}

// The step from one PCR to the next needs no time line, so a jump is judged even though it breaks that.
void TimingHistories::TakePcr(size_t index, const Pass& pass, const PacketRecord& packet) {
    Program& program = programs_[index];
    const int64_t position = pass.PositionOf(packet);
    const StreamTime arrival = pass.TimeOf(packet);
    if (const auto interval = ElapsedMs(std::exchange(program.lastArrival, arrival), arrival)) {
        program.repetition.Add(*interval);
        monitor_.CheckPcrRepetition(index, *interval, position);
    }
    const int64_t pcr = packet.Pcr();
    if (const auto last = std::exchange(program.lastPcr, pcr)) {
        monitor_.CheckPcrStep(index, ForwardTicks(*last, pcr) / kTicksPerMs, packet.Discontinuity(),
                              position);
    }
}

void TimingHistories::TakeStamps(size_t index, const PesHeader& header, StreamTime arrival,
                                 int64_t position) {
    if (!header.pts) return;
    Stream& stream = streams_[index];
    if (const auto interval = ElapsedMs(std::exchange(stream.lastArrival, arrival), arrival)) {
        stream.repetition.Add(*interval);
        monitor_.CheckPtsRepetition(index, *interval, position);
    }

    const Program& program = programs_[stream.program];
    const auto sincePcr = ElapsedMs(program.lastArrival, arrival);
    if (program.repetition.count == 0 || !sincePcr || !program.lastPcr) return;
    const auto leadOf = [pcr = *program.lastPcr, since = *sincePcr](int64_t stamp) {
        return static_cast<int32_t>(SignedTicks(stamp, pcr) / kTicksPerMs - since);
    };
    const int32_t ptsLead = leadOf(*header.pts);
    const auto dtsLead = header.dts ? std::optional(leadOf(*header.dts)) : std::nullopt;
    stream.lead.ptsPcr.Add(ptsLead);
    if (dtsLead) {
        stream.lead.dtsPcr.Add(*dtsLead);
    } else {
        stream.lead.dtsPcr.Append(_PCR_PTS_HISTORY_REPETITION_t_::kNoDts);
    }
    monitor_.CheckPtsPcr(index, ptsLead, dtsLead, position);
}

void TimingHistories::MeasureAccuracy(size_t index, const Pass& pass) {
    constexpr int64_t kTicksPerMicrosecond = kPcrHz / 1'000'000;
    Program& program = programs_[index];
    if (!pass.timeLine.IsValid()) return program.line.Break();
    if (!program.line.Fit(pass.pcrs, program.pid, pass.length)) return;
    for (const PcrSample& pcr : pass.pcrs) {
        if (pcr.pid != program.pid) continue;
        const int64_t ns =
            SignedTicks(program.line.At(pcr.offset).ticks, pcr.value) * 1000 / kTicksPerMicrosecond;
        const auto accuracy = static_cast<int32_t>(std::clamp<int64_t>(ns, -INT32_MAX, INT32_MAX));
        program.accuracy.Add(accuracy);
        monitor_.CheckPcrAccuracy(index, accuracy, pass.PositionAt(pcr.offset));
    }
}

void TimingHistories::ClearExtremes() {
    for (Program& program : programs_) {
        program.repetition.ClearExtremes();
        program.accuracy.ClearExtremes();
    }
    for (Stream& stream : streams_) {
        stream.repetition.ClearExtremes();
        stream.lead.ptsPcr.ClearExtremes();
        stream.lead.dtsPcr.ClearExtremes();
    }
}

const TimingHistories::Program* TimingHistories::FindProgram(uint16_t programNumber, uint16_t pcrPid) const {
    const auto found = std::ranges::find_if(programs_, [&](const Program& program) {
        return program.number == programNumber && program.pid == pcrPid;
    });
    return found != programs_.end() ? &*found : nullptr;
}

const TimingHistories::Stream* TimingHistories::FindStream(uint16_t programNumber, uint16_t pid) const {
    const auto found = std::ranges::find_if(streams_, [&](const Stream& stream) {
        return stream.pid == pid && programs_[stream.program].number == programNumber;
    });
    return found != streams_.end() ? &*found : nullptr;
}

}  // namespace strevan
