/*
 * Keeps one entry for each PID met and sums entries into groups: one for each program, one for
 * tables, one for the rest. Update drives it all: it takes over new tables, counts the pass's
 * tallies, reports its errors, then sorts and regroups if needed. Every second pass closes an
 * interval, in which EndInterval turns the packet counts into rates and clears them. Since
 * indexOf_ holds positions in entries_, whatever moves entries must index them again before the
 * next lookup.
 */
#include "queldo_control/packets/pid_table.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <ranges>

#include "common/stream_type.h"

namespace strevan {
namespace {

constexpr int kPassesPerInterval = 2;
constexpr uint32_t kLongestAverage = 500;
constexpr size_t kMaxPidsInGroup = 999;

}  // namespace

PidTable::PidTable(const TableContext& context, const TableStage& tables)
    : context_(context), tables_(tables) {
    indexOf_.fill(kNoEntry);
    // Builds the two groups that do not depend on programs, so groups_.back() in Update has an
    // element from the first pass on.
    Regroup();
}

void PidTable::Update(const Pass& pass) {
    if (std::exchange(tablesRevision_, tables_.Revision()) != tables_.Revision()) {
        for (Entry& entry : entries_) {
            entry.shown.property = tables_.Classify(entry.shown.pid);
            // Lets Count mark the PID again under the new tables if it still carries scrambled
            // packets.
            entry.markedScrambled = false;
        }
        groupsAreStale_ = true;
    }
    if (!pass.packets.empty()) {
        context_.monitor.PassPacketChecks();
        interval_.bytes += pass.length;
        const auto ticks = ElapsedTicks(pass.clock->At(pass.start), pass.EndTime());
        // A pass whose ends lie in different epochs has no elapsed time; it adds to bytes but not
        // to timedBytes.
        if (pass.clock->FollowsPcrs() && ticks) {
            interval_.timedBytes += pass.length;
            interval_.timedTicks += static_cast<double>(*ticks);
        }
    }
    // Counting comes first because it creates the entries that Report and CheckScrambledWithoutCat
    // look up without a null check.
    for (const PidTally& tally : pass.tallies) {
        Count(pass, tally);
    }
    for (const PacketRecord& packet : pass.errors) {
        Report(packet, pass.PositionOf(packet));
    }
    if (context_.monitor.AwaitsCat()) CheckScrambledWithoutCat(pass);
    if (!entriesAreSorted_) SortEntries();
    if (groupsAreStale_) Regroup();
    // The last group is the one for the rest, and must be current here, hence after Regroup. The
    // 1000th PID in it triggers the cleaning, which removes only those of unknown kind.
    if (groups_.back().shown.pids.size() > kMaxPidsInGroup) {
        context_.log.Log(EV_UNKNOWN_PIDS_CLEANED);
        DropUnknownPids();
    }
    interval_.nominalTicks += pass.origin.nominalTicks;
    if (++interval_.passes == kPassesPerInterval) EndInterval();
}

void PidTable::Count(const Pass& pass, const PidTally& tally) {
    const PacketRecord& last = *tally.last;
    Entry* known = EntryOf(last.pid);
    Entry& entry = known != nullptr ? *known : AddEntry(last.pid);
    entry.meter.packets += tally.count;
    totalMeter_.packets += tally.count;
    entry.shown.position = pass.PositionOf(last);
    entry.shown.continuityCounter = last.Counter();
    entry.shown.continuityError = last.continuity == Continuity::Broken;
    entry.shown.scrambled = last.Scrambling() != 0;
    // The exchange comes second, so the flag is set only by a scrambled tally, and the units are
    // told once until the tables change.
    if (tally.scrambling != 0 && !std::exchange(entry.markedScrambled, true))
        context_.units.MarkScrambled(last.pid);
}

void PidTable::Report(const PacketRecord& packet, int64_t position) {
    // Returns before the lookup: tallies leave damaged packets out, so their PID may have no
    // entry.
    if (packet.TransportError()) return context_.monitor.ReportTransportError(packet.pid, position);
    ++EntryOf(packet.pid)->shown.continuityErrors;
    context_.monitor.ReportContinuityError(packet.pid, packet.previousCounter, packet.Counter(), position);
}

// Of the streams: the tables have checks of their own for scrambling.
void PidTable::CheckScrambledWithoutCat(const Pass& pass) {
    const auto isStream = [this](uint16_t pid) {
        if (pid == kPatPid || pid == kCatPid || pid == kNullPid) return false;
        const PidKind kind = EntryOf(pid)->shown.property.kind;
        return kind == PidKind::Stream || kind == PidKind::Unknown;
    };
    if (std::ranges::none_of(pass.tallies, [&](const PidTally& tally) {
            return tally.scrambling != 0 && isStream(tally.first->pid);
        })) {
        return;
    }
    const auto isScrambled = [&](const PacketRecord& packet) {
        // The transport error must be tested before isStream, which dereferences the entry of the
        // PID.
        return packet.Scrambling() != 0 && !packet.TransportError() && isStream(packet.pid);
    };
    // Both searches are dereferenced unchecked, as the tallies have shown that a match exists.
    // With a single match, the monitor gets the same packet twice.
    const PacketRecord& first = *std::ranges::find_if(pass.packets, isScrambled);
    const PacketRecord& last = *std::ranges::find_if(std::views::reverse(pass.packets), isScrambled);
    for (const PacketRecord* packet : {&first, &last}) {
        context_.monitor.CheckScrambledWithoutCat(packet->pid, pass.TimeOf(*packet),
                                                  pass.PositionOf(*packet));
    }
}

PidTable::Entry& PidTable::AddEntry(uint16_t pid) {
    // PID 17 added after 256 clears the flag. Lookups work even so, as the index is set at once;
    // only the order waits for SortEntries.
    if (!entries_.empty() && entries_.back().shown.pid > pid) entriesAreSorted_ = false;
    indexOf_[pid] = static_cast<uint16_t>(entries_.size());
    Entry& entry = entries_.emplace_back();
    entry.shown.pid = pid;
    entry.shown.property = tables_.Classify(pid);
    groupsAreStale_ = true;
    return entry;
}

void PidTable::SortEntries() {
    std::ranges::sort(entries_, {}, [](const Entry& entry) { return entry.shown.pid; });
    entriesAreSorted_ = true;
    IndexEntries();
}

void PidTable::IndexEntries() {
    // Clearing first makes dropped PIDs unknown again, instead of leaving them pointing at
    // another's entry.
    indexOf_.fill(kNoEntry);
    for (size_t i = 0; i < entries_.size(); ++i) {
        indexOf_[entries_[i].shown.pid] = static_cast<uint16_t>(i);
    }
}

void PidTable::EndInterval() {
    // A pass without a time line is taken to run at the pace of the other.
    const double ticks = interval_.timedBytes > 0
                             ? interval_.timedTicks * static_cast<double>(interval_.bytes) /
                                   static_cast<double>(interval_.timedBytes)
                             : static_cast<double>(interval_.nominalTicks);
    if (ticks > 0) {
        // Groups come first because Measure zeroes the packets they sum from the entries, and the
        // total comes last because every share is divided by it. A PID in two programs counts in
        // both groups.
        for (Group& group : groups_) {
            for (const uint16_t pid : group.shown.pids) {
                // A program may announce a PID of which no packet has come, and which so has no
                // entry.
                if (const Entry* entry = EntryOf(pid)) group.meter.packets += entry->meter.packets;
            }
            Measure(group.meter, group.shown, ticks);
        }
        for (Entry& entry : entries_) {
            Measure(entry.meter, entry.shown, ticks);
        }
        Measure(totalMeter_, totals_, ticks);
        // Measure gives a share of 0 when no packet came; the total is shown as whole even then.
        totals_.share = BitrateFigures::kWholeShare;
    }
    interval_ = {};
}

void PidTable::Measure(Meter& meter, BitrateFigures& figures, double ticks) const {
    const uint64_t packets = meter.packets;
    const double rate = static_cast<double>(packets * kPacketBits) * kPcrHz / ticks;
    figures.packets = meter.packets;
    // Rounded half away from zero, and held to what the figure can show, as std::round would, but inline.
    figures.bitrate = rate < UINT32_MAX ? static_cast<uint32_t>(NearestWhole(rate)) : UINT32_MAX;
    figures.minimum = std::min(figures.minimum, figures.bitrate);
    figures.maximum = std::max(figures.maximum, figures.bitrate);
    // With three intervals averaging 100, a new rate of 200 gives (300 + 200) / 4 = 125. Once
    // averaged reaches its limit of 500, each new rate weighs 1/501, so the average keeps
    // following the stream.
    figures.average = (uint64_t{figures.average} * meter.averaged + figures.bitrate) / (meter.averaged + 1);
    figures.share =
        totalMeter_.packets != 0 ? packets * BitrateFigures::kWholeShare / totalMeter_.packets : 0;
    // Intervals without any timed bytes do not add weight: while averaged is 0, the next rate
    // simply replaces the average.
    if (interval_.timedBytes > 0) meter.averaged = std::min(meter.averaged + 1, kLongestAverage);
    meter.packets = 0;
}

// A group that stays keeps its figures.
void PidTable::Regroup() {
    std::vector<Group> groups;
    // The first group of each kind and program.
    std::map<std::pair<BitrateGroupKind, uint16_t>, const Group*> old;
    for (const Group& group : groups_) {
        old.emplace(std::pair(group.shown.kind, group.shown.programNumber), &group);
    }
    const auto add = [&](BitrateGroupKind kind, uint16_t programNumber, std::vector<uint16_t> pids) {
        const auto found = old.find({kind, programNumber});
        // The copy brings the meter along, so packets counted before a change of tables stay in
        // the running interval.
        BitrateGroup& group = groups.emplace_back(found != old.end() ? *found->second : Group()).shown;
        group.kind = kind;
        group.programNumber = programNumber;
        std::ranges::sort(pids);
        group.pids.assign(pids.begin(), std::unique(pids.begin(), pids.end()));
    };

    std::bitset<kPidCount> inProgram;
    for (const ProgramInfo& program : tables_.Programs()) {
        std::vector<uint16_t> pids;
        for (const ProgramInfo::Stream& stream : program.streams) {
            // Left out of inProgram too, so such a PID falls to one of the last two groups by its
            // kind.
            if (stream.streamType == StreamType::Scte35) continue;
            pids.push_back(stream.pid);
            inProgram.set(stream.pid);
        }
        add(BitrateGroupKind::Program, program.number, std::move(pids));
    }
    std::vector<uint16_t> tablePids;
    std::vector<uint16_t> otherPids;
    for (const Entry& entry : entries_) {
        const uint16_t pid = entry.shown.pid;
        const PidKind kind = entry.shown.property.kind;
        if (!inProgram[pid])
            (kind == PidKind::Table || kind == PidKind::AtscBase ? tablePids : otherPids).push_back(pid);
    }
    add(BitrateGroupKind::Tables, 0, std::move(tablePids));
    // Has to be added last, since Update finds this group by its place.
    add(BitrateGroupKind::Etc, 0, std::move(otherPids));
    groups_ = std::move(groups);
    groupsAreStale_ = false;
}

void PidTable::DropUnknownPids() {
    // Erasing keeps the order, so indexing is enough and no sort is needed. A dropped PID that
    // comes again starts with fresh figures.
    std::erase_if(entries_, [](const Entry& entry) { return entry.shown.property.kind == PidKind::Unknown; });
    IndexEntries();
    Regroup();
}

void PidTable::ClearAlarms() {
    for (Entry& entry : entries_) {
        entry.shown.continuityErrors = 0;
    }
    DropUnknownPids();
}

void PidTable::CopyTo(TS_BITRATE_Total_u& copy) const {
    // Resizing to the present counts leaves no rows of an earlier copy behind. The rows are in
    // ascending PID, as Update sorts before it returns.
    copy.pids.resize(entries_.size());
    std::ranges::transform(entries_, copy.pids.begin(), &Entry::shown);
    copy.groups.resize(groups_.size());
    std::ranges::transform(groups_, copy.groups.begin(), &Group::shown);
    copy.totals = totals_;
}

}  // namespace strevan
