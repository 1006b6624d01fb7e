#include "queldo_control/monitor/timing_histories.h"

#include "queldo_control/elementary/es_manager.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>

namespace strevan {
namespace {

constexpr int64_t kTicksPerMicrosecond = kPcrHz / 1'000'000;
// Fewer PCRs than this in a pass tell nothing of whether its rate is constant.
constexpr size_t kFewestForAccuracy = 4;
constexpr double kConstantRateSpread = 20;
// ISO/IEC 13818-1, 2.7.2
constexpr double kLongestPcrGap = 100.0 * kTicksPerMs;

bool IsPictureOrSound(uint8_t streamId) {
    // ISO/IEC 13818-1, table 2-22: audio streams 0xC0 to 0xDF, video streams 0xE0 to 0xEF.
    return streamId >= 0xC0 && streamId <= 0xEF;
}

double Median(std::vector<double>& values) {
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::ranges::nth_element(values, middle);
    return *middle;
}

}  // namespace

void TimingHistories::SetPrograms(std::span<const ProgramInfo> programs) {
    // The histories are taken over, not copied: the tables change program by program as their PMTs first
    // arrive. The streams of a program follow one another in the list.
    std::vector<size_t> firstStream(programs_.size() + 1, 0);
    for (const auto& stream : streams_) {
        ++firstStream[stream->program + 1];
    }
    std::partial_sum(firstStream.begin(), firstStream.end(), firstStream.begin());
    // A PAT may list a program twice; the second takes a copy of what the first took over.
    std::vector<size_t> programTakenBy(programs_.size(), SIZE_MAX);
    std::vector<size_t> streamTakenBy(streams_.size(), SIZE_MAX);
    std::vector<std::unique_ptr<Program>> kept;
    std::vector<std::unique_ptr<Stream>> keptStreams;
    kept.reserve(programs.size());
    keptStreams.reserve(streams_.size());
    // The programs timed before, by their PMT, in their order.
    std::unordered_multimap<uint32_t, size_t> byPmt;
    for (size_t i = programs_.size(); i-- > 0;) {
        byPmt.emplace(uint32_t{programs_[i]->info.pmtPid} << 16 | programs_[i]->info.number, i);
    }
    for (const ProgramInfo& program : programs) {
        if (!program.hasPmt) continue;
        const auto oldProgram = [&](size_t i) -> const Program& {
            return programTakenBy[i] == SIZE_MAX ? *programs_[i] : *kept[programTakenBy[i]];
        };
        size_t oldIndex = programs_.size();
        const auto [first, last] = byPmt.equal_range(uint32_t{program.pmtPid} << 16 | program.number);
        for (auto candidate = first; candidate != last; ++candidate) {
            if (candidate->second < oldIndex && IsTimedAlike(oldProgram(candidate->second).info, program))
                oldIndex = candidate->second;
        }
        const bool isKept = oldIndex < programs_.size();
        if (!isKept) {
            kept.push_back(std::make_unique<Program>(Program{program}));
        } else if (programTakenBy[oldIndex] == SIZE_MAX) {
            programTakenBy[oldIndex] = kept.size();
            kept.push_back(std::move(programs_[oldIndex]));
        } else {
            kept.push_back(std::make_unique<Program>(*kept[programTakenBy[oldIndex]]));
        }
        for (const ProgramInfo::Stream& stream : program.streams) {
            size_t oldStream = SIZE_MAX;
            for (size_t i = firstStream[oldIndex]; isKept && i < firstStream[oldIndex + 1]; ++i) {
                const auto& entry =
                    streamTakenBy[i] == SIZE_MAX ? streams_[i] : keptStreams[streamTakenBy[i]];
                if (entry->info.pid == stream.pid) {
                    oldStream = i;
                    break;
                }
            }
            if (oldStream == SIZE_MAX) {
                keptStreams.push_back(std::make_unique<Stream>(Stream{kept.size() - 1, stream}));
                keptStreams.back()->isJudged = stream.isMedia;
            } else if (streamTakenBy[oldStream] == SIZE_MAX) {
                streamTakenBy[oldStream] = keptStreams.size();
                keptStreams.push_back(std::move(streams_[oldStream]));
            } else {
                keptStreams.push_back(std::make_unique<Stream>(*keptStreams[streamTakenBy[oldStream]]));
            }
            keptStreams.back()->program = kept.size() - 1;
        }
    }
    programs_ = std::move(kept);
    streams_ = std::move(keptStreams);
    pcrPrograms_.Build(programs_, [](const auto& program) { return program->info.pcrPid; });
    pidStreams_.Build(streams_, [](const auto& stream) { return stream->info.pid; });
    pcrSlot_.fill(kNoSlot);
    size_t slots = 0;
    for (const auto& program : programs_) {
        const uint16_t pid = program->info.pcrPid;
        if (pid < kPidCount && pcrSlot_[pid] == kNoSlot) pcrSlot_[pid] = static_cast<uint16_t>(slots++);
    }
    pcrSamples_.resize(slots);
    monitor_.SetPrograms(programs);
}

template <typename Entry, typename PidOf>
void TimingHistories::PidIndex::Build(const std::vector<Entry>& entries, PidOf pidOf) {
    // Each PID's count, summed up to where its run ends; filled from the back, each run starts where it
    // should and keeps the order of the list.
    first.fill(0);
    for (const Entry& entry : entries) {
        if (const uint16_t pid = pidOf(entry); pid < kPidCount) ++first[pid];
    }
    for (size_t pid = 1; pid <= kPidCount; ++pid) {
        first[pid] += first[pid - 1];
    }
    indexes.assign(first[kPidCount], 0);
    for (size_t i = entries.size(); i-- > 0;) {
        if (const uint16_t pid = pidOf(entries[i]); pid < kPidCount)
            indexes[--first[pid]] = static_cast<uint32_t>(i);
    }
}

void TimingHistories::Update(const Pass& pass) {
    if (pass.origin.restarts) Restart();
    for (const PacketRecord& packet : pass.landmarks) {
        if (packet.HasPcr()) {
            for (const uint32_t i : pcrPrograms_.Of(packet.pid)) {
                TakePcr(i, pass, packet);
            }
        }
        if (!packet.UnitStart()) continue;
        const std::span<const uint32_t> streams = pidStreams_.Of(packet.pid);
        if (streams.empty()) continue;
        const auto header = ReadPesHeader(packet.Payload());
        if (!header) continue;
        for (const uint32_t i : streams) {
            TakeStamps(i, *header, pass.TimeOf(packet), pass.PositionOf(packet));
        }
    }
    if (!pass.packets.empty()) {
        for (std::vector<PcrSample>& samples : pcrSamples_) {
            samples.clear();
        }
        for (const PcrSample& pcr : pass.pcrs) {
            const uint16_t slot = pcr.pid < kPidCount ? pcrSlot_[pcr.pid] : kNoSlot;
            if (slot == kNoSlot) continue;
            std::vector<PcrSample>& samples = pcrSamples_[slot];
            if (pcr.discontinuity) samples.clear();
            samples.push_back(pcr);
        }
        for (size_t i = 0; i < programs_.size(); ++i) {
            MeasureAccuracy(i, pass);
        }
    }
    CheckAbsence(pass);
}

// A file that begins again: no step or interval reaches across the seam.
void TimingHistories::Restart() {
    for (const auto& program : programs_) {
        program->lastPcr.reset();
        program->lastArrival = {};
        program->raised = 0;
        program->pcrsSinceSeam = 0;
    }
    for (const auto& stream : streams_) {
        stream->lastArrival = {};
        stream->raised = 0;
    }
}

// The step from one PCR to the next needs no time line, so a jump is judged even though it breaks that.
void TimingHistories::TakePcr(size_t index, const Pass& pass, const PacketRecord& packet) {
    Program& program = *programs_[index];
    const int64_t position = pass.PositionOf(packet);
    const StreamTime arrival = pass.TimeOf(packet);
    const uint32_t raised = std::exchange(program.raised, 0);
    program.pcrsSinceSeam = std::min(program.pcrsSinceSeam + 1, 2U);
    if (const auto interval = ElapsedTicks(std::exchange(program.lastArrival, arrival), arrival)) {
        program.repetition.Add(WholeMs(*interval));
        const bool isRaised =
            raised > 0 && *interval <= int64_t{raised + 1} * monitor_.PcrLimitMs() * kTicksPerMs;
        if (!isRaised) monitor_.CheckPcrRepetition(index, *interval, position);
    }
    const int64_t pcr = packet.Pcr();
    if (const auto last = std::exchange(program.lastPcr, pcr)) {
        monitor_.CheckPcrStep(index, SignedTicks(pcr, *last), packet.Discontinuity(), position);
    }
}

void TimingHistories::TakeStamps(size_t index, const PesHeader& header, StreamTime arrival,
                                 int64_t position) {
    Stream& stream = *streams_[index];
    // A stream of the user's list, of unknown kind, is judged by what its PES packets say they carry.
    if (stream.info.streamType == kUserStreamType && IsPictureOrSound(header.streamId))
        stream.isJudged = true;
    if (!header.pts || !stream.isJudged) return;
    const uint32_t raised = std::exchange(stream.raised, 0);
    if (const auto interval = ElapsedTicks(std::exchange(stream.lastArrival, arrival), arrival)) {
        stream.repetition.Add(WholeMs(*interval));
        const bool isRaised =
            raised > 0 && *interval <= int64_t{raised + 1} * monitor_.PtsLimitMs() * kTicksPerMs;
        if (!isRaised) monitor_.CheckPtsRepetition(index, *interval, position);
    }

    const Program& program = *programs_[stream.program];
    const auto sincePcr = ElapsedTicks(program.lastArrival, arrival);
    // As at the start, so after a seam: only once the PCRs have shown an interval.
    if (program.pcrsSinceSeam < 2 || !sincePcr || !program.lastPcr) return;
    const auto leadOf = [pcr = *program.lastPcr, since = *sincePcr](int64_t stamp) {
        return static_cast<int32_t>((SignedTicks(stamp, pcr) - since) / kTicksPerMs);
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

// ETSI TR 101 290, 5.3.2: accuracy is what a PCR strays from the line that a constant rate draws through
// them. Where the rate is not constant, as in a stream without null packets, there is no such line and 2.4 is
// not judged. The line is the one that the middle one of the rates between PCRs of the pass, each taken over
// half of it, draws through the middle one of them. From it the PCRs of a varying rate stray by milliseconds,
// while even badly inaccurate PCRs of a constant rate stray by microseconds: the rate counts as constant
// while most PCRs lie within twenty times the limit of it.
void TimingHistories::MeasureAccuracy(size_t index, const Pass& pass) {
    const uint16_t pcrPid = programs_[index]->info.pcrPid;
    if (pcrPid >= kPidCount) return;
    const std::vector<PcrSample>& samples = pcrSamples_[pcrSlot_[pcrPid]];
    const size_t count = samples.size();
    if (count < kFewestForAccuracy) return;
    // Unwrapped, from the first PCR on; both must rise.
    ticks_.resize(count);
    offsets_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ticks_[i] = static_cast<double>(ForwardTicks(samples.front().value, samples[i].value));
        offsets_[i] = static_cast<double>(samples[i].offset);
        if (i > 0 && (samples[i].offset <= samples[i - 1].offset || ticks_[i] <= ticks_[i - 1])) return;
    }
    // Over half the pass, so that the jitter of single PCRs hardly tilts it.
    const size_t half = count / 2;
    scratch_.resize(count - half);
    for (size_t i = 0; i + half < count; ++i) {
        scratch_[i] = (ticks_[i + half] - ticks_[i]) / (offsets_[i + half] - offsets_[i]);
    }
    const double slope = Median(scratch_);
    // A jump of the time base is no matter of accuracy.
    for (size_t i = 1; i < count; ++i) {
        const double step = ticks_[i] - ticks_[i - 1];
        const double expected = slope * (offsets_[i] - offsets_[i - 1]);
        if (step > kLongestPcrGap && step > 2 * expected) return;
    }
    scratch_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        scratch_[i] = ticks_[i] - slope * offsets_[i];
    }
    const double intercept = Median(scratch_);

    const double limit =
        static_cast<double>(std::max(monitor_.PcrAccuracyLimitNs(), 1)) * kTicksPerMicrosecond / 1000;
    // Ticks early, from the line.
    size_t strays = 0;
    for (size_t i = 0; i < count; ++i) {
        scratch_[i] = slope * offsets_[i] + intercept - ticks_[i];
        if (std::abs(scratch_[i]) > kConstantRateSpread * limit) ++strays;
    }
    if (2 * strays > count) return;

    Program& measured = *programs_[index];
    for (size_t i = 0; i < count; ++i) {
        const double ns = scratch_[i] * 1000 / kTicksPerMicrosecond;
        const auto accuracy = static_cast<int32_t>(std::clamp<double>(std::trunc(ns), -INT32_MAX, INT32_MAX));
        measured.accuracy.Add(accuracy);
        monitor_.CheckPcrAccuracy(index, accuracy, pass.PositionAt(samples[i].offset));
    }
}

// What stays away raises its error while it does, not only when it comes back.
void TimingHistories::CheckAbsence(const Pass& pass) {
    const StreamTime end = pass.EndTime();
    const int64_t position = pass.PositionAt(pass.length);
    for (size_t i = 0; i < programs_.size(); ++i) {
        Program& program = *programs_[i];
        const auto since = ElapsedTicks(program.lastArrival, end);
        if (since && TrMonitor::IsOverdue(*since, monitor_.PcrLimitMs(), program.raised))
            monitor_.CheckPcrRepetition(i, *since, position);
    }
    for (size_t i = 0; i < streams_.size(); ++i) {
        Stream& stream = *streams_[i];
        const auto since = ElapsedTicks(stream.lastArrival, end);
        if (stream.isJudged && since && TrMonitor::IsOverdue(*since, monitor_.PtsLimitMs(), stream.raised))
            monitor_.CheckPtsRepetition(i, *since, position);
    }
}

void TimingHistories::ClearExtremes() {
    for (const auto& program : programs_) {
        program->repetition.ClearExtremes();
        program->accuracy.ClearExtremes();
    }
    for (const auto& stream : streams_) {
        stream->repetition.ClearExtremes();
        stream->lead.ptsPcr.ClearExtremes();
        stream->lead.dtsPcr.ClearExtremes();
    }
}

const TimingHistories::Program* TimingHistories::FindProgram(uint16_t programNumber, uint16_t pcrPid) const {
    const auto found = std::ranges::find_if(programs_, [&](const auto& program) {
        return program->info.number == programNumber && program->info.pcrPid == pcrPid;
    });
    return found != programs_.end() ? found->get() : nullptr;
}

const TimingHistories::Stream* TimingHistories::FindStream(uint16_t programNumber, uint16_t pid) const {
    const auto found = std::ranges::find_if(streams_, [&](const auto& stream) {
        return stream->info.pid == pid && programs_[stream->program]->info.number == programNumber;
    });
    return found != streams_.end() ? found->get() : nullptr;
}

}  // namespace strevan
