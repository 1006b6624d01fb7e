#include "queldo_control/monitor/timing_histories.h"

#include "platform/large_pages.h"
#include "queldo_control/elementary/es_manager.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>
#include <ranges>
#include <unordered_map>

namespace strevan {
namespace {

// Backs the pages of `size` bytes from `start`, a page's bound, at once; an older kernel, which cannot,
// backs each at its first touch.
void Populate(void* start, size_t size) {
#ifdef MADV_POPULATE_WRITE
    ::madvise(start, size, MADV_POPULATE_WRITE);
#endif
}

bool IsPictureOrSound(uint8_t streamId) {
    // ISO/IEC 13818-1, table 2-22: audio streams 0xC0 to 0xDF, video streams 0xE0 to 0xEF.
    return streamId >= 0xC0 && streamId <= 0xEF;
}

int64_t TicksOfMs(int32_t ms) {
    return int64_t{ms} * kTicksPerMs;
}

// Where a ring's next value goes.
template <class Ring>
void PrefetchFree(const Ring& ring) {
    __builtin_prefetch(&ring.values[(ring.head + ring.count) % Ring::kCapacity], 1);
}

// As many Adds of `values`, in their order, which are fewer than the ring holds.
template <class Ring, class Value>
void AddAll(Ring& ring, std::span<const Value> values) {
    static_assert(TimingHistories::Measured::kRoom < Ring::kCapacity);
    constexpr size_t kCapacity = Ring::kCapacity;
    if (values.empty()) return;
    // The head lies within the ring, and the values are fewer than it holds: one turn at most.
    const auto turned = [](size_t at) { return at < kCapacity ? at : at - kCapacity; };
    size_t at = turned(size_t{ring.head} + ring.count);
    Value least = ring.minimum;
    Value most = ring.maximum;
    for (const Value value : values) {
        ring.values[at] = value;
        at = at + 1 < kCapacity ? at + 1 : 0;
        least = std::min(least, value);
        most = std::max(most, value);
    }
    ring.minimum = least;
    ring.maximum = most;
    const size_t total = size_t{ring.count} + values.size();
    if (total > kCapacity) ring.head = static_cast<uint32_t>(turned(ring.head + total - kCapacity));
    ring.count = static_cast<uint32_t>(std::min(total, kCapacity));
}

}  // namespace

TimingHistories::BlockMemory::~BlockMemory() {
    for (const Block& block : blocks_) {
        if (block.isMapped) {
            ::munmap(block.start, block.size);
        } else {
            ::operator delete (block.start, std::align_val_t{kAlignment});
        }
    }
}

void* TimingHistories::BlockMemory::Add(size_t size) {
    blocks_.reserve(blocks_.size() + 1);
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (!kMapsOwnMemory || size < kLargePage) {
        void* const start = ::operator new (size, std::align_val_t{kAlignment});
        blocks_.push_back({start, size, false});
        // The whole pages within it.
        const auto address = reinterpret_cast<uintptr_t>(start);
        const size_t before = (page - address % page) % page;
        const size_t whole = size > before ? (size - before) / page * page : 0;
        if (whole > 0) Populate(static_cast<uint8_t*>(start) + before, whole);
        return start;
    }
    // On the bounds of large pages, as the slots are, so that a system that backs all memory with them does
    // so for the histories; it does not ask for them.
    size_t mapped = 0;
    uint8_t* const start = MapOnLargePages(size, mapped);
    blocks_.push_back({start, mapped, true});
    Populate(start, mapped);
    return start;
}

void TimingHistories::SetPrograms(std::span<const ProgramInfo> programs, StreamTime before) {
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
    std::vector<ProgramPtr> kept;
    std::vector<StreamPtr> keptStreams;
    std::vector<StreamWatch> keptWatches;
    kept.reserve(programs.size());
    keptStreams.reserve(streams_.size());
    keptWatches.reserve(streams_.size());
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
            kept.push_back(programBlocks_.Make([&] { return Program{.info = program}; }));
            // ISO/IEC 13818-1, 2.4.4.9: its PCRs are awaited from its PMT on, unless it has none.
            if (program.pcrPid != kNullPid) kept.back()->pcrAbsence.last = program.pmtSince;
        } else if (programTakenBy[oldIndex] == SIZE_MAX) {
            programTakenBy[oldIndex] = kept.size();
            kept.push_back(std::move(programs_[oldIndex]));
        } else {
            kept.push_back(programBlocks_.Make([&] { return Program(*kept[programTakenBy[oldIndex]]); }));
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
                keptStreams.push_back(
                    streamBlocks_.Make([&] { return Stream{.program = kept.size() - 1, .info = stream}; }));
                keptWatches.push_back({.pid = stream.pid, .isJudged = stream.isMedia});
            } else if (streamTakenBy[oldStream] == SIZE_MAX) {
                streamTakenBy[oldStream] = keptStreams.size();
                keptStreams.push_back(std::move(streams_[oldStream]));
                keptWatches.push_back(watches_[oldStream]);
            } else {
                const size_t copied = streamTakenBy[oldStream];
                keptStreams.push_back(streamBlocks_.Make([&] { return Stream(*keptStreams[copied]); }));
                const StreamWatch watch = keptWatches[copied];
                keptWatches.push_back(watch);
            }
            keptStreams.back()->program = kept.size() - 1;
            keptWatches.back().program = static_cast<uint32_t>(kept.size() - 1);
        }
    }
    // What waits for a PCR of a program or a stream that goes is judged by its clock as it stands, while the
    // items stand as they did: a verdict that was due does not go with them.
    const auto oldProgram = [&](size_t i) -> const Program& {
        return programTakenBy[i] == SIZE_MAX ? *programs_[i] : *kept[programTakenBy[i]];
    };
    // The clock of a program before the change is that of the first program on its PCR PID then.
    const auto oldLeader = [&](const Program& program) -> const Program& {
        return oldProgram(program.leader);
    };
    for (const auto& program : programs_) {
        if (!program) continue;
        for (const Stamp& stamp : program->stamps) {
            Judge(stamp, oldLeader(*program));
        }
        program->stamps.clear();
    }
    for (const auto& program : kept) {
        std::erase_if(program->stamps, [&](const Stamp& stamp) {
            const bool goes = streams_[stamp.stream->index] != nullptr;
            if (goes) Judge(stamp, oldLeader(*program));
            return goes;
        });
    }
    // So are the time stamps that came before the change in what is yet to be timed, of the streams that are
    // no longer timed at all: before the PMT in force of a program that keeps its PMT, or before `before` (a
    // PAT's) of one that goes. A stream that is timed anew takes the whole of it.
    std::vector<uint32_t> going;
    for (size_t i = 0; i < streams_.size(); ++i) {
        if (streams_[i] != nullptr && watches_[i].isJudged) going.push_back(static_cast<uint32_t>(i));
    }
    std::vector<StreamTime> cutOff(going.empty() ? 0 : streams_.size());
    std::optional<int64_t> latest;
    std::unordered_map<uint32_t, size_t> byPmtNow;
    if (!going.empty()) {
        for (size_t i = programs.size(); i-- > 0;) {
            if (programs[i].hasPmt) byPmtNow[uint32_t{programs[i].pmtPid} << 16 | programs[i].number] = i;
        }
    }
    for (const uint32_t i : going) {
        const ProgramInfo& old = oldProgram(streams_[i]->program).info;
        const auto found = byPmtNow.find(uint32_t{old.pmtPid} << 16 | old.number);
        const ProgramInfo* current = found != byPmtNow.end() ? &programs[found->second] : nullptr;
        if (current != nullptr && std::ranges::find(current->streams, streams_[i]->info.pid,
                                                    &ProgramInfo::Stream::pid) != current->streams.end())
            continue;
        cutOff[i] = current != nullptr ? current->pmtSince : before;
        if (cutOff[i].epoch == StreamTime::kNoEpoch) continue;
        latest = std::max(latest.value_or(cutOff[i].ticks), cutOff[i].ticks);
    }
    const int64_t until = latest.value_or(0);
    for (const Pass& view : latest ? pending_ : std::span<const Pass>{}) {
        for (const PacketRecord& packet : view.landmarks) {
            const StreamTime time = view.TimeOf(packet);
            if (time.ticks >= until) break;
            if (!packet.UnitStart()) continue;
            for (const uint32_t i : pidStreams_.Of(packet.pid)) {
                if (streams_[i] == nullptr || cutOff[i].epoch == StreamTime::kNoEpoch) continue;
                if (time.ticks >= cutOff[i].ticks) continue;
                const auto header = ReadPesHeader(packet.Payload());
                if (!header || !header->pts) continue;
                Stream& stream = *streams_[i];
                Judge({&stream, view.StreamOffsetOf(packet), view.PositionOf(packet), *header->pts,
                       header->dts.value_or(0), header->dts.has_value()},
                      oldLeader(oldProgram(stream.program)));
            }
        }
    }
    // The time stamps that wait for a stream that goes go too, and so do those of a copy.
    std::vector<const Stream*> gone;
    for (const auto& stream : streams_) {
        if (stream) gone.push_back(stream.get());
    }
    std::ranges::sort(gone);
    programs_ = std::move(kept);
    streams_ = std::move(keptStreams);
    watches_ = std::move(keptWatches);
    for (size_t i = 0; i < streams_.size(); ++i) {
        streams_[i]->index = i;
    }
    for (size_t i = 0; i < programs_.size(); ++i) {
        std::erase_if(programs_[i]->stamps, [&](const Stamp& stamp) {
            return std::ranges::binary_search(gone, stamp.stream) || stamp.stream->program != i;
        });
    }
    listSize_ = programs.size();
    listPlaces_.clear();
    for (size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].hasPmt) listPlaces_.push_back(i);
    }
    isIrregular_ = IsIrregular(programs);
    Relist(0, 0, true);
    monitor_.SetPrograms(programs);
}

bool TimingHistories::IsIrregular(std::span<const ProgramInfo> programs) {
    std::vector<uint32_t> keys;
    keys.reserve(programs.size());
    for (const ProgramInfo& program : programs) {
        if (HasRepeatedPids(program)) return true;
        keys.push_back(uint32_t{program.pmtPid} << 16 | program.number);
    }
    std::ranges::sort(keys);
    return std::ranges::adjacent_find(keys) != keys.end();
}

bool TimingHistories::HasRepeatedPids(const ProgramInfo& program) {
    const auto& streams = program.streams;
    for (size_t i = 0; i < streams.size(); ++i) {
        for (size_t k = i + 1; k < streams.size(); ++k) {
            if (streams[k].pid == streams[i].pid) return true;
        }
    }
    return false;
}

void TimingHistories::TakePmts(std::span<const ProgramInfo> programs, std::span<const size_t> changed) {
    // Of the programs whose PMT came, those timed before go on as they stand if they are timed alike; the
    // others were not timed, and where each goes is counted among those that were.
    std::vector<TrMonitor::ProgramAdded> added;
    bool isTaken = !isIrregular_ && programs.size() == listSize_ &&
                   std::ranges::adjacent_find(changed, std::greater_equal{}) == changed.end();
    for (size_t k = 0; isTaken && k < changed.size(); ++k) {
        const size_t i = changed[k];
        const auto at = std::ranges::lower_bound(listPlaces_, i);
        const auto before = static_cast<size_t>(at - listPlaces_.begin());
        if (at != listPlaces_.end() && *at == i) {
            isTaken = IsTimedAlike(programs_[before]->info, programs[i]);
        } else {
            isTaken = programs[i].hasPmt && !HasRepeatedPids(programs[i]);
            added.push_back({i, before + added.size(), 0});
        }
    }
    // Else what SetPrograms does of programs and streams that go, or of copies.
    if (!isTaken) return SetPrograms(programs);
    if (added.empty()) {
        Relist(programs_.size(), streams_.size(), false);
        return monitor_.TakePmts(programs, changed, added);
    }
    // What SetPrograms would make: the programs timed before, and their streams, each with all that waits on
    // it, in their order, and the programs added among them, fresh. Before the first of them all stands.
    const size_t from = added.front().program;
    const auto streamsBefore = [&](size_t program) {
        const auto first = std::ranges::lower_bound(watches_, program, {}, &StreamWatch::program);
        return static_cast<size_t>(first - watches_.begin());
    };
    const size_t fromStream = streamsBefore(from);
    // The programs added, and their streams, are made in the order of the list, where each goes: after the
    // programs timed before it, and their streams, and those added before it.
    freshPrograms_.clear();
    freshStreams_.clear();
    for (size_t k = 0; k < added.size(); ++k) {
        TrMonitor::ProgramAdded& program = added[k];
        const ProgramInfo& info = programs[program.place];
        program.stream = streamsBefore(program.program - k) + freshStreams_.size();
        Program& fresh =
            *freshPrograms_.emplace_back(programBlocks_.Make([&] { return Program{.info = info}; }));
        // ISO/IEC 13818-1, 2.4.4.9: its PCRs are awaited from its PMT on, unless it has none.
        if (info.pcrPid != kNullPid) fresh.pcrAbsence.last = info.pmtSince;
        for (size_t i = 0; i < info.streams.size(); ++i) {
            freshStreams_.push_back(streamBlocks_.Make([&] {
                return Stream{
                    .program = program.program, .index = program.stream + i, .info = info.streams[i]};
            }));
        }
    }
    // The lists grow in place, and are filled from the back: each program and stream from `from` on moves
    // once, by what is added before it, and learns its new place.
    size_t readProgram = programs_.size();
    size_t readStream = streams_.size();
    programs_.resize(programs_.size() + added.size());
    listPlaces_.resize(programs_.size());
    streams_.resize(streams_.size() + freshStreams_.size());
    watches_.resize(streams_.size());
    size_t writeProgram = programs_.size();
    size_t writeStream = streams_.size();
    size_t nextFreshStream = freshStreams_.size();
    // Where each program from `from` on goes.
    std::vector<uint32_t>& moved = movedPrograms_;
    moved.assign(readProgram - from, 0);
    // Among thousands, the streams lie far apart: those some ahead are fetched meanwhile.
    constexpr size_t kAhead = 8;
    const auto moveOld = [&] {
        const size_t old = --readProgram;
        const auto index = static_cast<uint32_t>(--writeProgram);
        moved[old - from] = index;
        for (; readStream > fromStream && watches_[readStream - 1].program == old;) {
            --readStream;
            --writeStream;
            if (readStream >= fromStream + kAhead)
                __builtin_prefetch(&streams_[readStream - kAhead]->index, 1);
            Stream& stream = *(streams_[writeStream] = std::move(streams_[readStream]));
            stream.program = index;
            stream.index = writeStream;
            watches_[writeStream] = watches_[readStream];
            watches_[writeStream].program = index;
        }
        programs_[index] = std::move(programs_[old]);
        listPlaces_[index] = listPlaces_[old];
    };
    for (size_t k = added.size(); k-- > 0;) {
        const TrMonitor::ProgramAdded& program = added[k];
        while (writeProgram > program.program + 1) {
            moveOld();
        }
        const auto index = static_cast<uint32_t>(--writeProgram);
        programs_[index] = std::move(freshPrograms_[k]);
        listPlaces_[index] = program.place;
        for (const ProgramInfo::Stream& stream : std::views::reverse(programs[program.place].streams)) {
            --writeStream;
            streams_[writeStream] = std::move(freshStreams_[--nextFreshStream]);
            watches_[writeStream] = {.program = index, .pid = stream.pid, .isJudged = stream.isMedia};
        }
    }
    // The programs whose time stamps wait, and their leaders, by their new indexes.
    const auto index = [&](uint32_t i) { return i < from ? i : moved[i - from]; };
    for (uint32_t& leader : stampedLeaders_) {
        leader = index(leader);
        for (uint32_t& stamped : programs_[leader]->stamped) {
            stamped = index(stamped);
        }
    }
    Relist(from, fromStream, false);
    monitor_.TakePmts(programs, changed, added);
}

void TimingHistories::Relist(size_t from, size_t fromStream, bool fromStamps) {
    // The programs lie far apart: those some ahead are fetched, what is read of them first, and then what
    // is written.
    constexpr size_t kAhead = 8;
    pcrPids_.resize(from);
    for (size_t i = from; i < programs_.size(); ++i) {
        if (i + kAhead < programs_.size()) __builtin_prefetch(&programs_[i + kAhead]->info.pcrPid);
        pcrPids_.push_back(programs_[i]->info.pcrPid);
    }
    pcrPrograms_.Build(pcrPids_, [](uint16_t pid) { return pid; });
    // The leader of a program is the first on its PCR PID: before `from`, one that stood before it already.
    std::erase_if(leaders_, [&](uint32_t i) { return i >= from; });
    std::erase_if(clocked_, [&](uint32_t i) { return i >= from; });
    for (size_t i = from; i < programs_.size(); ++i) {
        if (i + kAhead < programs_.size()) {
            const Program& later = *programs_[i + kAhead];
            __builtin_prefetch(&later.leader, 1);
            __builtin_prefetch(&later.lead);
            __builtin_prefetch(&later.clock);
        }
        Program& program = *programs_[i];
        const std::span<const uint32_t> sharing = pcrPrograms_.Of(pcrPids_[i]);
        program.leader = sharing.empty() ? static_cast<uint32_t>(i) : sharing.front();
        const bool isLeader = program.leader == i;
        if (isLeader) {
            program.lead.Begin();
            leaders_.push_back(static_cast<uint32_t>(i));
        }
        if (isLeader || program.clock.HasPcr()) clocked_.push_back(static_cast<uint32_t>(i));
    }
    for (size_t i = fromStream; i < watches_.size(); ++i) {
        watches_[i].leader = programs_[watches_[i].program]->leader;
    }
    // The programs whose time stamps wait are judged in the order of the list from now on, on the clock of
    // their leader: found from their stamps, or from the lists of the leaders, which hold each of them.
    std::vector<uint32_t> stamped;
    if (fromStamps) {
        for (const auto& program : programs_) {
            program->stamped.clear();
            program->isListedStamped = false;
        }
        for (size_t i = 0; i < programs_.size(); ++i) {
            if (!programs_[i]->stamps.empty()) stamped.push_back(static_cast<uint32_t>(i));
        }
    } else {
        for (const uint32_t i : stampedLeaders_) {
            Program& leader = *programs_[i];
            stamped.insert(stamped.end(), leader.stamped.begin(), leader.stamped.end());
            leader.stamped.clear();
            leader.isListedStamped = false;
        }
        std::ranges::sort(stamped);
    }
    stampedLeaders_.clear();
    for (const uint32_t i : stamped) {
        Program& leader = LeaderOf(*programs_[i]);
        if (!std::exchange(leader.isListedStamped, true)) stampedLeaders_.push_back(programs_[i]->leader);
        leader.stamped.push_back(i);
    }
    ++programsChanged_;
    pidStreams_.Build(watches_, [](const StreamWatch& watch) { return watch.pid; });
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

// The programs of a multiplex send their PCRs in turn, and a round of them is more than the cache keeps: the
// lines that a PCR looks at first are fetched some PCRs ahead, for the first program that it times; its line,
// which lies apart, half as far ahead, from the program fetched then.
inline void TimingHistories::FetchAhead(std::span<const PcrSample> pcrs, size_t next) const {
    constexpr size_t kAhead = 8;
    constexpr size_t kLeadAhead = kAhead / 2;
    if (next + kLeadAhead >= pcrs.size()) return;
    if (next + kAhead < pcrs.size()) {
        const std::span<const uint32_t> programs = pcrPrograms_.Of(pcrs[next + kAhead].pid);
        if (!programs.empty()) {
            const Program& later = *programs_[programs.front()];
            __builtin_prefetch(&later.clock, 1);
            __builtin_prefetch(&later.pcrAbsence, 1);
            __builtin_prefetch(&later.lead, 1);
        }
    }
    const std::span<const uint32_t> programs = pcrPrograms_.Of(pcrs[next + kLeadAhead].pid);
    if (programs.empty()) return;
    if (const Lead* lead = programs_[programs.front()]->lead.Get()) __builtin_prefetch(&lead->line, 1);
}

// A PES header is taken into its stream and its program, which among thousands of programs were last looked
// at some time ago. For the unit starts some landmarks ahead, where their streams are kept is fetched; half
// as far ahead, those streams; and a quarter, from the streams fetched then, their watches and programs.
inline void TimingHistories::FetchStreamsAhead(std::span<const PacketRecord> landmarks, size_t next) const {
    constexpr size_t kFarAhead = 96;
    constexpr size_t kAhead = kFarAhead / 2;
    constexpr size_t kNearAhead = kAhead / 2;
    const auto streamsAt = [&](size_t ahead) {
        if (next + ahead >= landmarks.size()) return std::span<const uint32_t>();
        const PacketRecord& later = landmarks[next + ahead];
        return later.UnitStart() ? pidStreams_.Of(later.pid) : std::span<const uint32_t>();
    };
    for (const uint32_t i : streamsAt(kFarAhead)) {
        __builtin_prefetch(&streams_[i]);
    }
    for (const uint32_t i : streamsAt(kAhead)) {
        __builtin_prefetch(&streams_[i]->index);
    }
    for (const uint32_t i : streamsAt(kNearAhead)) {
        const Stream& stream = *streams_[i];
        __builtin_prefetch(&watches_[stream.index]);
        const Program& program = *programs_[stream.program];
        __builtin_prefetch(&program.leader);
        __builtin_prefetch(reinterpret_cast<const char*>(&program.stamps + 1) - 1, 1);
    }
}

void TimingHistories::Update(const Pass& pass) {
    if (pass.origin.restarts) Restart();
    // The packetizer read the PCRs of the pass, in the order of its landmarks, and their packets are seldom
    // in the cache any more; those of the packets that waited are read again.
    size_t nextPcr = 0;
    const std::span<const PacketRecord> landmarks = pass.landmarks;
    // A few streams stay in the cache.
    constexpr size_t kStreamsKept = 256;
    const bool fetchStreams = streams_.size() > kStreamsKept;
    for (size_t k = 0; k < landmarks.size(); ++k) {
        const PacketRecord& packet = landmarks[k];
        if (fetchStreams) FetchStreamsAhead(landmarks, k);
        if (packet.HasPcr()) {
            FetchAhead(pass.pcrs, nextPcr);
            const PcrSample* read = nextPcr < pass.pcrs.size() ? &pass.pcrs[nextPcr++] : nullptr;
            const std::span<const uint32_t> programs = pcrPrograms_.Of(packet.pid);
            if (!programs.empty()) {
                // Where and when it came is the same for each program that it times.
                const int64_t offset = pass.OffsetOf(packet);
                const int64_t at = pass.start + offset;
                const int64_t value = read != nullptr && read->offset == offset ? read->value : packet.Pcr();
                const PcrSample pcr{at, value, packet.pid, packet.Discontinuity()};
                const StreamTime time = pass.clock->At(at);
                TakePcr(programs, pcr, time, pass.PositionAt(offset));
            }
        }
        if (!packet.UnitStart()) continue;
        const std::span<const uint32_t> streams = pidStreams_.Of(packet.pid);
        if (streams.empty()) continue;
        const auto header = ReadPesHeader(packet.Payload());
        if (!header) continue;
        for (const uint32_t i : streams) {
            TakeStamps(*streams_[i], *header, pass, packet);
        }
    }
    Settle();
}

void TimingHistories::Settle() {
    // The rings of the programs lie far apart, and were last written a pass ago: where their ends are was
    // fetched at the first PCR of each program, and while one program is settled, where the values of one a
    // few after it go is fetched.
    constexpr size_t kAhead = 3;
    for (size_t k = 0; k < unsettled_.size(); ++k) {
        if (k + kAhead < unsettled_.size()) {
            const Program& later = *programs_[unsettled_[k + kAhead]];
            PrefetchFree(later.lead->repetition);
            PrefetchFree(later.lead->accuracy);
        }
        Settle(*programs_[unsettled_[k]]);
    }
    unsettled_.clear();
}

void TimingHistories::Settle(Program& program) {
    Measured& measured = program.measured;
    Lead& lead = *program.lead;
    AddAll(lead.repetition, std::span<const uint32_t>(measured.intervalsMs).first(measured.intervals));
    AddAll(lead.accuracy, std::span<const int32_t>(measured.accuraciesNs).first(measured.accuracies));
    measured.intervals = measured.accuracies = 0;
}

// A file that begins again: no step or interval reaches across the seam.
void TimingHistories::Restart() {
    for (const auto& program : programs_) {
        program->clock.Restart();
        program->pcrAbsence = {};
        // A line that was never used stands as restarted.
        if (program->lead) program->lead->line.Restart();
        program->stamps.clear();
        program->stamped.clear();
    }
    for (StreamWatch& watch : watches_) {
        watch.absence = {};
    }
}

// ETSI TR 101 290, 5.2.2: the PCRs repeat on their own values, which a jump of the time base, or the end of a
// long outage, leaves for the stream's time line.
void TimingHistories::TakePcr(std::span<const uint32_t> programs, const PcrSample& pcr, StreamTime time,
                              int64_t position) {
    const size_t index = programs.front();
    Program& program = *programs_[index];
    const int64_t at = pcr.offset;
    // Seldom due: the limit is looked at here, and what is due raised apart.
    const int64_t limit = TicksOfMs(monitor_.PcrLimitMs());
    if (program.pcrAbsence.last.epoch != StreamTime::kNoEpoch && limit > 0 &&
        program.pcrAbsence.NextDue(limit) < time.ticks)
        RaisePcrsDue(index, time.ticks, at);
    // Field by field: the time is not built on the stack to be read back whole.
    const Absence absence = program.pcrAbsence;
    program.pcrAbsence.last = time;
    program.pcrAbsence.raised = 0;
    if (!program.clock.HasPcr()) {
        program.clock.Take(pcr, at, time);
        program.lead->line.Begin(at, position);
        // Since the PMT, as any absence.
        const auto since = ElapsedTicks(absence.last, time);
        if (since && (absence.raised == 0 || absence.IsLate(*since, limit))) {
            for (const uint32_t i : programs) {
                monitor_.CheckPcrRepetition(i, *since, position);
            }
        }
        return;
    }
    // The time stamps that waited too long are timed at the last rate.
    const StreamTime lastTime = program.clock.LastPcrTime();
    const auto waited = ElapsedTicks(lastTime, time);
    if (!program.clock.IsReleased() && (!waited || *waited > ProgramClock::kLongestWait)) {
        program.clock.Release();
        JudgeStampsOn(program);
    }
    const PcrStep step = program.clock.Take(pcr, at, time);
    // Across a jump, the time of the bytes between, never the difference of two time bases.
    const int64_t interval = step.elapsed;
    Measured& measured = program.measured;
    if (measured.IsEmpty()) {
        unsettled_.push_back(static_cast<uint32_t>(index));
        // The histories take it at the end of the pass, from rings that lie far apart: where their ends are
        // is fetched now, so that the settling finds it and fetches only the free places.
        __builtin_prefetch(&program.lead->repetition.head, 1);
        __builtin_prefetch(&program.lead->accuracy.head, 1);
    }
    if (measured.intervals == Measured::kRoom || measured.accuracies == Measured::kRoom) Settle(program);
    measured.intervalsMs[measured.intervals++] = WholeMs(interval);
    // Every program on the PID is judged alike; once all have passed, a PCR that passes is only counted.
    const uint64_t forgotten = monitor_.PcrPassesForgotten();
    const bool checksRepetition = absence.raised == 0 || absence.IsLate(interval, limit);
    const bool stepsPass = (!checksRepetition || monitor_.PcrRepetitionPasses(interval)) &&
                           !step.beginsStandstill &&
                           (step.standsStill || monitor_.PcrStepPasses(step.ticks, pcr.discontinuity));
    if (stepsPass && program.stepsPassed == forgotten) {
        monitor_.PassPcrSummary();
    } else {
        for (const uint32_t i : programs) {
            if (checksRepetition) monitor_.CheckPcrRepetition(i, interval, position);
            // A PCR that stands still is one discontinuity, at its first.
            if (step.beginsStandstill) {
                monitor_.RaisePcrStandstill(i, step.ticks, position);
            } else if (!step.standsStill) {
                monitor_.CheckPcrStep(i, step.ticks, pcr.discontinuity, position);
            }
        }
        if (stepsPass && checksRepetition) program.stepsPassed = forgotten;
    }
    JudgeStampsOn(program);
    PcrAccuracy::Verdicts verdicts;
    program.lead->line.Take(at, position, step.ticks, step.isContinuous && !pcr.discontinuity,
                            monitor_.PcrAccuracyLimitNs(), verdicts);
    TakeAccuracies(programs, verdicts);
}

// A PCR may be judged some PCRs after it came, once the line through it is known: each at its own place.
void TimingHistories::TakeAccuracies(std::span<const uint32_t> programs,
                                     const PcrAccuracy::Verdicts& verdicts) {
    const size_t index = programs.front();
    Program& program = *programs_[index];
    Measured& measured = program.measured;
    const uint64_t forgotten = monitor_.PcrPassesForgotten();
    for (const PcrAccuracy::Verdict& verdict : verdicts.Span()) {
        if (measured.IsEmpty()) unsettled_.push_back(static_cast<uint32_t>(index));
        if (measured.accuracies == Measured::kRoom) Settle(program);
        measured.accuraciesNs[measured.accuracies++] = verdict.accuracyNs;
        const bool passes = monitor_.PcrAccuracyPasses(verdict.accuracyNs);
        if (passes && program.accuracyPassed == forgotten) {
            monitor_.PassPcrAccuracySummary();
            continue;
        }
        for (const uint32_t i : programs) {
            monitor_.CheckPcrAccuracy(i, verdict.accuracyNs, verdict.position);
        }
        if (passes) program.accuracyPassed = forgotten;
    }
}

void TimingHistories::JudgeStampsOn(Program& leader) {
    // Among thousands of programs, what a time stamp is judged into (its stream's watch, rings and item of
    // the monitor) lies far apart, and has left the cache since it came. The stamps are taken out of their
    // programs, whose lines are fetched some programs ahead, into the order in which they are judged; what
    // those some stamps ahead need is fetched a stage at a time, each stage reading only what the stage
    // before fetched.
    std::vector<Judging>& order = judging_;
    order.clear();
    constexpr size_t kProgramAhead = 8;
    constexpr size_t kProgramStampsAhead = kProgramAhead / 2;
    const std::span<const uint32_t> stamped = leader.stamped;
    for (size_t k = 0; k < stamped.size(); ++k) {
        if (k + kProgramAhead < stamped.size())
            __builtin_prefetch(&programs_[stamped[k + kProgramAhead]]->stamps);
        if (k + kProgramStampsAhead < stamped.size())
            __builtin_prefetch(programs_[stamped[k + kProgramStampsAhead]]->stamps.data());
        Program& program = *programs_[stamped[k]];
        const Program& clock = LeaderOf(program);
        for (const Stamp& stamp : program.stamps) {
            order.push_back({stamp, &clock});
        }
        program.stamps.clear();
    }
    leader.stamped.clear();
    constexpr size_t kStreamAhead = 16;
    constexpr size_t kEndsAhead = 8;
    const size_t count = order.size();
    for (size_t k = 0; k < count; ++k) {
        if (k + kStreamAhead < count) {
            const Stream& stream = *order[k + kStreamAhead].stamp.stream;
            __builtin_prefetch(&stream.index);
            __builtin_prefetch(&stream.repetition.head, 1);
            __builtin_prefetch(&stream.lead.ptsPcr.head, 1);
        }
        if (k + kEndsAhead < count) {
            const Stream& stream = *order[k + kEndsAhead].stamp.stream;
            __builtin_prefetch(&watches_[stream.index], 1);
            PrefetchFree(stream.repetition);
            PrefetchFree(stream.lead.ptsPcr);
            PrefetchFree(stream.lead.dtsPcr);
            monitor_.FetchPtsStream(stream.index);
        }
        Judge(order[k].stamp, *order[k].clock);
    }
}

void TimingHistories::TakeStamps(Stream& stream, const PesHeader& header, const Pass& pass,
                                 const PacketRecord& packet) {
    // A stream of the user's list, of unknown kind, is judged by what its PES packets say they carry.
    StreamWatch& watch = watches_[stream.index];
    if (stream.info.streamType == kUserStreamType && IsPictureOrSound(header.streamId)) watch.isJudged = true;
    if (!header.pts || !watch.isJudged) return;
    Program& program = *programs_[stream.program];
    Program& leader = LeaderOf(program);
    const int64_t at = pass.StreamOffsetOf(packet);
    const int64_t position = pass.PositionOf(packet);
    // A program without PCRs is timed by the stream's time line, and has no PTS-PCR.
    if (!leader.clock.HasPcr() || leader.clock.IsReleased()) {
        Judge({&stream, at, position, *header.pts, header.dts.value_or(0), header.dts.has_value()}, leader);
    } else {
        if (program.stamps.empty()) {
            if (!std::exchange(leader.isListedStamped, true)) stampedLeaders_.push_back(program.leader);
            leader.stamped.push_back(static_cast<uint32_t>(stream.program));
        }
        // Made in its place: a stamp built on the stack and copied would be read back before its stores
        // had left, behind those of the cold lines before them.
        program.stamps.emplace_back(&stream, at, position, *header.pts, header.dts.value_or(0),
                                    header.dts.has_value());
        // It is judged at the next PCR of its program, into histories that lie far apart: the ends of their
        // rings are fetched meanwhile.
        __builtin_prefetch(&stream.repetition.head, 1);
        __builtin_prefetch(&stream.lead.ptsPcr.head, 1);
        __builtin_prefetch(&stream.lead.dtsPcr.head, 1);
    }
}

void TimingHistories::Judge(const Stamp& stamp, const Program& program) {
    Stream& stream = *stamp.stream;
    StreamWatch& watch = watches_[stream.index];
    const ProgramClock& clock = program.clock;
    const bool onProgramClock = clock.HasPcr();
    const ProgramClock::Reading reading =
        onProgramClock ? clock.ReadingAt(stamp.at) : ProgramClock::Reading{};
    const StreamTime time = onProgramClock ? StreamTime{reading.ticks, clock.Epoch()} : clock_->At(stamp.at);
    if (std::exchange(watch.onProgramClock, onProgramClock) != onProgramClock) watch.absence = {};
    std::optional<int64_t> interval;
    if (watch.absence.last.epoch == time.epoch && time.epoch != StreamTime::kNoEpoch) {
        RaiseStampsDue(stream.index, program, time.ticks, stamp.at);
        interval = ElapsedTicks(watch.absence.last, time);
    }
    // Field by field: an Absence built on the stack and read back whole would wait for the stores before it.
    const Absence absence = watch.absence;
    watch.absence.last = time;
    watch.absence.raised = 0;
    if (interval) {
        stream.repetition.Add(WholeMs(*interval));
        if (absence.raised == 0 || absence.IsLate(*interval, TicksOfMs(monitor_.PtsLimitMs())))
            monitor_.CheckPtsRepetition(stream.index, *interval, stamp.position);
    }

    // By the program's system clock at the packet: once the PCRs have shown an interval.
    if (!onProgramClock || !clock.IsMeasured()) return;
    const int64_t value = reading.value;
    // Judged in ticks, kept in whole ms.
    const int64_t ptsLead = SignedTicks(stamp.pts, value);
    const auto dtsLead = stamp.hasDts ? std::optional(SignedTicks(stamp.dts, value)) : std::nullopt;
    const auto ms = [](int64_t ticks) { return static_cast<int32_t>(ticks / kTicksPerMs); };
    stream.lead.ptsPcr.Add(ms(ptsLead));
    if (dtsLead) {
        stream.lead.dtsPcr.Add(ms(*dtsLead));
    } else {
        stream.lead.dtsPcr.Append(_PCR_PTS_HISTORY_REPETITION_t_::kNoDts);
    }
    monitor_.CheckPtsPcr(stream.index, ptsLead, dtsLead, stamp.position);
}

void TimingHistories::RaisePcrsDue(size_t index, int64_t now, int64_t end) {
    Program& leader = *programs_[index];
    leader.pcrAbsence.RaiseDue(TicksOfMs(monitor_.PcrLimitMs()), now, [&](int64_t elapsed, int64_t due) {
        const int64_t position = monitor_.PositionAt(due, end);
        for (const uint32_t i : pcrPrograms_.Of(leader.info.pcrPid)) {
            monitor_.CheckPcrRepetition(i, elapsed, position);
        }
    });
}

void TimingHistories::RaiseStampsDue(size_t stream, const Program& program, int64_t now, int64_t end) {
    StreamWatch& watch = watches_[stream];
    watch.absence.RaiseDue(TicksOfMs(monitor_.PtsLimitMs()), now, [&](int64_t elapsed, int64_t due) {
        const int64_t at = watch.onProgramClock && program.clock.HasPcr()
                               ? program.clock.FirstOffsetAt(due, end)
                               : clock_->FirstOffsetAt(due, end);
        monitor_.CheckPtsRepetition(stream, elapsed, clock_->PositionAt(at));
    });
}

// What stays away raises its error while it does, not only when it comes back.
void TimingHistories::CheckAbsence(StreamTime now, int64_t end) {
    for (const uint32_t i : leaders_) {
        Program& program = *programs_[i];
        if (program.pcrAbsence.last.epoch == now.epoch) RaisePcrsDue(i, now.ticks, end);
        if (!program.clock.HasPcr() || program.clock.IsReleased()) continue;
        const auto waited = ElapsedTicks(program.clock.LastPcrTime(), now);
        if (!waited || *waited > ProgramClock::kLongestWait) {
            program.clock.Release();
            JudgeStampsOn(program);
        }
    }
    // The streams of pictures or sound whose time stamps are due, each by the time of its program's clock, or
    // of the stream's time line: those that are not raise nothing.
    const int64_t limit = TicksOfMs(monitor_.PtsLimitMs());
    dueStreams_.clear();
    for (size_t i = 0; limit > 0 && i < watches_.size(); ++i) {
        const StreamWatch& watch = watches_[i];
        if (!watch.isJudged || watch.absence.last.epoch == StreamTime::kNoEpoch) continue;
        const ProgramClock& clock = programs_[watch.leader]->clock;
        int64_t until = now.ticks;
        if (!watch.onProgramClock || !clock.HasPcr()) {
            if (watch.absence.last.epoch != now.epoch) continue;
        } else {
            if (watch.absence.last.epoch != clock.Epoch()) continue;
            until = clock.IsReleased() ? clock.TicksAt(end) : clock.LastTicks();
        }
        if (watch.absence.NextDue(limit) < until) dueStreams_.push_back({static_cast<uint32_t>(i), until});
    }
    // Most streams that stay away are raised again each pass, and the monitor's item of each lies far from
    // the rest: those of the streams a few ahead are fetched.
    constexpr size_t kAhead = 4;
    for (size_t k = 0; k < dueStreams_.size(); ++k) {
        if (k + kAhead < dueStreams_.size()) monitor_.FetchPtsStream(dueStreams_[k + kAhead].stream);
        const DueStream due = dueStreams_[k];
        RaiseStampsDue(due.stream, *programs_[watches_[due.stream].leader], due.until, end);
    }
    for (const uint32_t i : clocked_) {
        if (programs_[i]->clock.HasPcr()) programs_[i]->clock.Prune();
    }
}

void TimingHistories::EndInput() {
    for (size_t i = 0; i < programs_.size(); ++i) {
        Program& program = *programs_[i];
        if (program.leader != i) continue;
        PcrAccuracy::Verdicts verdicts;
        program.lead->line.Finish(verdicts);
        TakeAccuracies(pcrPrograms_.Of(program.info.pcrPid), verdicts);
    }
    Settle();
    for (size_t i = 0; i < programs_.size(); ++i) {
        Program& program = *programs_[i];
        if (program.leader != i || !program.clock.HasPcr() || program.clock.IsReleased()) continue;
        program.clock.Release();
        JudgeStampsOn(program);
    }
}

void TimingHistories::CheckAbsenceAtEnd(StreamTime now, int64_t end) {
    if (now.epoch == StreamTime::kNoEpoch) return;
    CheckAbsence(now, end);
    // Past its last PCR a stream has no time of its own, only a guess from its bytes, which at a varying rate
    // may be off by more than the 40 ms that PCRs may stay away: their absence is not judged there.
    const int64_t position = clock_->PositionAt(end);
    const int64_t ptsLimit = TicksOfMs(monitor_.PtsLimitMs());
    for (size_t i = 0; i < watches_.size(); ++i) {
        StreamWatch& watch = watches_[i];
        if (!watch.isJudged) continue;
        const ProgramClock& clock = LeaderOf(*programs_[watch.program]).clock;
        const auto raise = [&](int64_t elapsed) { monitor_.CheckPtsRepetition(i, elapsed, position); };
        if (!watch.onProgramClock || !clock.HasPcr()) {
            if (watch.absence.last.epoch == now.epoch) watch.absence.RaiseAtEnd(ptsLimit, now.ticks, raise);
        } else if (watch.absence.last.epoch == clock.Epoch()) {
            watch.absence.RaiseAtEnd(ptsLimit, clock.IsReleased() ? clock.TicksAt(end) : clock.LastTicks(),
                                     raise);
        }
    }
}

void TimingHistories::ClearExtremes() {
    Settle();
    for (const auto& program : programs_) {
        if (!program->lead) continue;
        program->lead->repetition.ClearExtremes();
        program->lead->accuracy.ClearExtremes();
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
    // Its PCR histories are those of the programs that share its PCR PID.
    return found != programs_.end() ? &LeaderOf(**found) : nullptr;
}

const TimingHistories::Stream* TimingHistories::FindStream(uint16_t programNumber, uint16_t pid) const {
    const auto found = std::ranges::find_if(streams_, [&](const auto& stream) {
        return stream->info.pid == pid && programs_[stream->program]->info.number == programNumber;
    });
    return found != streams_.end() ? found->get() : nullptr;
}

}  // namespace strevan
